#pragma once
#include <memory>
#include <string>

#include "chooser/logic/saved_choices.h"

namespace chooser {

// An INI file read and written through the Windows profile functions.
class ProfileIniStore : public IniStore {
 public:
  explicit ProfileIniStore(std::wstring path);

  // Matches IniStoreFactory: records the path, touches no file.
  static std::unique_ptr<IniStore> Open(const std::wstring& path);

  std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                          const std::wstring& defaultValue) const override;
  void WriteString(const std::wstring& section, const std::wstring& key,
                   const std::wstring& value) override;

 private:
  std::wstring path_;
};

}  // namespace chooser
