#include "chooser/logic/apply_setting.h"

#include <optional>

#include "common/logic/app_title.h"

namespace chooser {
namespace {

// A temporary file that is removed unless it has been handed over.
class TemporaryFile {
 public:
  TemporaryFile(FileSystem& files, const std::wstring& folder)
      : files_(files), path_(files.MakeTemporaryFile(folder)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (owned_) RemoveQuietly();
  }

  const std::wstring& Path() const { return path_; }
  void Release() { owned_ = false; }

 private:
  // Runs while an earlier failure is on its way to the caller; that failure is the one
  // worth reporting, so a failed removal is dropped here on purpose.
  void RemoveQuietly() noexcept {
    try {
      files_.Remove(path_);
    } catch (...) {
    }
  }

  FileSystem& files_;
  std::wstring path_;
  bool owned_ = true;
};

ShellRequest RemapperStart(const std::wstring& program) {
  return ShellRequest{L"open", program, std::nullopt, std::nullopt, kShowNormal};
}

// Starts the remapper when it is there; the window closes only after a successful start.
void StartRemapper(const std::wstring& programFolder, ChooserView& view, FileSystem& files,
                   Shell& shell, ChooserDialogs& dialogs) {
  const std::wstring program = programFolder + kRemapperProgram;
  if (!files.FileExists(program)) {
    dialogs.ShowMessage(NotFoundMessage(program));
    return;
  }
  if (shell.Execute(RemapperStart(program)) <= kLastShellFailure) {
    dialogs.ShowLaunchFailure();
    return;
  }
  view.Close();
}

}  // namespace

std::wstring NotFoundMessage(const std::wstring& path) {
  return kErrorHead + path + kNotFoundTail + L"\r\n" + kReinstallAdvice1 + L"\r\n" +
         kReinstallAdvice2;
}

std::wstring CopyErrorMessage(const std::wstring& source, const std::wstring& target) {
  return kCopyErrorHead + source + L" " + target + L"\r\n" + kPermissionAdvice + L"\r\n" +
         kManualCopyAdvice;
}

void CopyOverAtomically(FileSystem& files, const std::wstring& source, const std::wstring& target) {
  TemporaryFile copy(files, common::FolderOf(target));
  files.Copy(source, copy.Path());
  files.Replace(target, copy.Path());
  copy.Release();  // it now is the target
}

void ApplySetting(const std::wstring& programFolder, ChooserView& view, FileSystem& files,
                  Shell& shell, ChooserDialogs& dialogs) {
  const std::wstring settingFolder = programFolder + kSettingFolder;
  const std::wstring chosen = settingFolder + view.FileNameCaption();
  const std::wstring active = settingFolder + kActiveSettingFile;
  if (!files.FileExists(chosen)) {
    dialogs.ShowMessage(NotFoundMessage(chosen));
    return;
  }
  // Every failure from the copy on, the remapper's start and the close included, is
  // reported as the copy error that names both files.
  try {
    CopyOverAtomically(files, chosen, active);
    view.SetPrompt(kSuccessPrompt);
    StartRemapper(programFolder, view, files, shell, dialogs);
  } catch (...) {
    dialogs.ShowMessage(CopyErrorMessage(chosen, active));
  }
}

}  // namespace chooser
