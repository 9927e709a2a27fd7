// The stand-ins of the logic tests held to the contracts of what they stand for: the in-memory
// INI file and file system to the adapters', the fake view to the chooser window's.
#include <optional>

#include "tests/native/chooser_fakes.h"
#include "tests/native/chooser_view_contract.h"
#include "tests/native/file_system_contract.h"
#include "tests/native/ini_store_contract.h"

namespace chooser::contract {
namespace {

class FakeIniEnvironment {
 public:
  std::unique_ptr<IniStore> Open() { return fakes::FactoryFor(file_)(SavedChoicesPath(fakes::kProgramFolder)); }
  void Plant(const std::vector<IniEntry>& entries) {
    file_.exists = true;
    file_.values.clear();
    for (const IniEntry& entry : entries) file_.values[{entry.section, entry.key}] = entry.value;
  }
  void MakeUnwritable() { file_.readOnly = true; }
  bool Exists() const { return file_.exists; }
  std::string Contents() const {
    std::string contents;
    for (const auto& [where, value] : file_.values) {
      contents += Narrow(where.first + L"/" + where.second + L"=" + value + L"\n");
    }
    return contents;
  }

 private:
  static std::string Narrow(const std::wstring& text) { return {text.begin(), text.end()}; }

  fakes::FakeIniFile file_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, IniStoreContract, FakeIniEnvironment);

class FakeFilesEnvironment {
 public:
  FakeFilesEnvironment() { files_.folders = {kFolder}; }

  FileSystem& files() { return files_; }
  std::wstring Folder() const { return kFolder; }
  void PlantFile(const std::wstring& path, const std::string& bytes) { files_.files[path] = bytes; }
  void PlantFolder(const std::wstring& path) { files_.folders.insert(path + L"\\"); }
  void MakeReadOnly(const std::wstring& path) { files_.readOnly.insert(path); }
  bool IsReadOnly(const std::wstring& path) const { return files_.readOnly.contains(path); }
  bool PlantLink(const std::wstring& path, const std::wstring& target) {
    files_.links[path] = target;
    return true;
  }
  void Hold(const std::wstring& path, Sharing sharing) {
    files_.held[path] = sharing == Sharing::ReadingAndWriting;
  }
  void LetGo() { files_.held.clear(); }
  std::optional<std::string> Contents(const std::wstring& path) const {
    const auto found = files_.files.find(path);
    if (found == files_.files.end()) return std::nullopt;
    return found->second;
  }
  std::vector<std::wstring> FileNames() const {
    std::vector<std::wstring> names;
    for (const auto& [path, bytes] : files_.files) {
      if (common::FolderOf(path) == kFolder) names.push_back(path.substr(kFolder.size()));
    }
    return names;
  }

 private:
  const std::wstring kFolder = fakes::kProgramFolder + kSettingFolder;
  fakes::FakeFileSystem files_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, FileSystemContract, FakeFilesEnvironment);

// The logic tests open the fake view with the name of the selection they stand for, and stand
// for the user's choice by giving it the new name.
class FakeViewEnvironment {
 public:
  void Open(const Selection& saved) {
    selection_ = saved;
    view_.emplace(log_, SettingFileName(saved));
  }
  ChooserView& view() { return *view_; }
  void Choose(int group, int choice) {
    selection_[group - 1] = choice;
    view_->caption = SettingFileName(selection_);
  }
  std::wstring Prompt() const { return view_->prompt; }
  bool IsOpen() const { return view_->closes == 0; }

 private:
  fakes::EventLog log_;
  Selection selection_ = kFirstChoices;
  std::optional<fakes::FakeView> view_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, ChooserViewContract, FakeViewEnvironment);

}  // namespace
}  // namespace chooser::contract
