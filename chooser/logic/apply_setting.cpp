#include "chooser/logic/apply_setting.h"

#include <optional>

#include "chooser/logic/file_retries.h"
#include "common/logic/app_title.h"

namespace chooser {
namespace {

// Put-back attempts: one failing write or removal does not leave setting.ini damaged.
constexpr int kPutBackAttempts = 3;

// A temporary file that is removed unless it has been handed over.
class TemporaryFile {
 public:
  TemporaryFile(FileSystem& files, const std::wstring& folder)
      : files_(files), path_(files.MakeTemporaryFile(folder)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (owned_) RemoveQuietly(files_, path_);
  }

  const std::wstring& Path() const { return path_; }
  void Release() { owned_ = false; }

 private:
  FileSystem& files_;
  std::wstring path_;
  bool owned_ = true;
};

// The copy through a temporary file and one replace. False, with `target` as it was, when no
// temporary file can be made or the replace keeps failing; a failure of the copy itself, of
// making it writable or of flushing it is thrown. A scanner that opens the fresh temporary
// file meets the same patience as one that opens setting.ini.
bool ReplaceThroughTemporaryFile(FileSystem& files, const std::wstring& source,
                                 const std::wstring& target) {
  std::optional<TemporaryFile> copy;
  try {
    copy.emplace(files, common::FolderOf(target));
  } catch (const FileSystemError&) {
    return false;
  }
  WhileHeld(files, [&] { files.Copy(source, copy->Path()); });
  files.MakeWritable(copy->Path());
  // A rename puts no data on the disk: flushed first, setting.ini cannot turn out empty or
  // short after a power cut.
  WhileHeld(files, [&] { files.Flush(copy->Path()); });
  try {
    WhileHeld(files, [&] { files.Replace(target, copy->Path()); });
  } catch (const FileSystemError&) {
    return false;
  }
  copy->Release();  // it now is the target
  return true;
}

// Puts `target` back as it was before a copy over it failed: `previous` written back (after
// the read-only attribute that a copy of a read-only file brings is cleared, and in a new file
// when the failed copy removed it), or the file removed when there was none. A target found as it was is left alone, its attributes too; one
// that cannot be looked at is not touched either. Tried again after a pause while it fails.
// Runs while that failure is on its way to be reported, so a put-back that keeps failing is
// given up without a report, on purpose.
void PutBack(FileSystem& files, const std::wstring& target,
             const std::optional<std::string>& previous) noexcept {
  try {
    Retrying<FileSystemError>(files, kPutBackAttempts, [&] {
      const std::optional<std::string> found = ReadIfPresent(files, target);
      if (found == previous) return;
      if (previous) {
        if (found) files.MakeWritable(target);
        files.Write(target, *previous);
      } else {
        files.Remove(target);
      }
    });
  } catch (...) {
  }
}

// The copy over `target` itself, where no replace can happen. The setting files are a few
// kilobytes, so the previous content is simply kept in memory.
void CopyInPlace(FileSystem& files, const std::wstring& source, const std::wstring& target) {
  const std::optional<std::string> previous = ReadIfPresent(files, target);
  try {
    files.Copy(source, target);
    files.MakeWritable(target);
  } catch (...) {
    PutBack(files, target, previous);
    throw;
  }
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
  if (!ReplaceThroughTemporaryFile(files, source, target)) CopyInPlace(files, source, target);
}

void ApplySetting(const std::wstring& programFolder, const LocalTime& now, ChooserView& view,
                  FileSystem& files, Shell& shell, ChooserDialogs& dialogs) {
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
    KeepCustomisedSetting(files, active, now);
    CopyOverAtomically(files, chosen, active);
    view.SetPrompt(kSuccessPrompt);
    StartRemapper(programFolder, view, files, shell, dialogs);
  } catch (...) {
    dialogs.ShowMessage(CopyErrorMessage(chosen, active));
  }
}

}  // namespace chooser
