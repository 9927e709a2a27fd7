#include "chooser/logic/apply_setting.h"

#include <optional>

#include "common/logic/app_title.h"

namespace chooser {
namespace {

constexpr int kRemovalAttempts = 3;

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
  // Runs after a failure, which is the one worth reporting, or before the copy in place: a
  // removal that fails after a few attempts is given up without a report, on purpose.
  void RemoveQuietly() noexcept {
    for (int attempt = 1; attempt <= kRemovalAttempts; ++attempt) {
      try {
        if (attempt > 1) files_.WaitBeforeRetry();
        files_.Remove(path_);
        return;
      } catch (...) {
      }
    }
  }

  FileSystem& files_;
  std::wstring path_;
  bool owned_ = true;
};

// The copy through a temporary file and one replace. False, with `target` as it was, when no
// temporary file can be made or the replace fails; a failure of the copy itself is thrown.
bool ReplaceThroughTemporaryFile(FileSystem& files, const std::wstring& source,
                                 const std::wstring& target) {
  std::optional<TemporaryFile> copy;
  try {
    copy.emplace(files, common::FolderOf(target));
  } catch (const FileSystemError&) {
    return false;
  }
  files.Copy(source, copy->Path());
  try {
    files.Replace(target, copy->Path());
  } catch (const FileSystemError&) {
    return false;
  }
  copy->Release();  // it now is the target
  return true;
}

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
    view.SetPrompt(kInitialPrompt);  // the window stays: the program is not ending after all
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
  if (!ReplaceThroughTemporaryFile(files, source, target)) files.Copy(source, target);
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
