#pragma once
#include <string>

#include "chooser/logic/chooser_ports.h"
#include "chooser/logic/chooser_texts.h"
#include "common/logic/failure.h"

// The chooser's main action (button "反映/Nimbra起動(&S)"): put the chosen ready-made setting
// file in place as user\setting.ini and start the remapper Nimbra.exe.
namespace chooser {

// The remapper's files, below the program folder.
inline constexpr wchar_t kSettingFolder[] = L"user\\";
inline constexpr wchar_t kActiveSettingFile[] = L"setting.ini";
inline constexpr wchar_t kRemapperProgram[] = L"Nimbra.exe";

// Raised by FileSystem operations that fail.
class FileSystemError : public common::SystemFailure {
 public:
  using SystemFailure::SystemFailure;
};

// Raised when another program holds a file open in a way that refuses the operation: a
// virus scanner or an indexer, say, that lets go again in a moment.
class FileHeldError : public FileSystemError {
 public:
  using FileSystemError::FileSystemError;
};

// The few file operations the action needs. Every failure is an exception.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // True only for an existing file, links followed: false for a folder, a missing file or
  // folder, a dangling link or a link to a folder; true while another program holds the file.
  virtual bool FileExists(const std::wstring& path) const = 0;
  // Creates a new, empty file with a unique name inside `folder` and returns its full path.
  virtual std::wstring MakeTemporaryFile(const std::wstring& folder) = 0;
  // Copies `source` byte for byte to `target`, overwriting a target that exists. The copy
  // takes the attributes of `source`, read-only included, as the system's copy does.
  virtual void Copy(const std::wstring& source, const std::wstring& target) = 0;
  // Clears the read-only attribute of the file `path`.
  virtual void MakeWritable(const std::wstring& path) = 0;
  // Writes the data of the file `path` through to the disk.
  virtual void Flush(const std::wstring& path) = 0;
  // The whole content of the file `path`.
  virtual std::string Read(const std::wstring& path) = 0;
  // Makes `bytes` the whole content of the file `path`, in place, creating it if it is
  // missing; refuses a read-only file.
  virtual void Write(const std::wstring& path, const std::string& bytes) = 0;
  // Puts `replacement` in the place of `target` in one step, with the security descriptor
  // that `target` had; `replacement` is gone afterwards. Works when `target` does not exist
  // yet; fails for a read-only target and leaves `target` as it was on every failure. Throws
  // FileHeldError while another program holds either file open.
  virtual void Replace(const std::wstring& target, const std::wstring& replacement) = 0;
  // Deletes the file `path`.
  virtual void Remove(const std::wstring& path) = 0;
  // Waits a moment before a failed operation is tried again, for another program (a virus
  // scanner, say) to let go of a file.
  virtual void WaitBeforeRetry() = 0;
};

// "エラー：<path>がみつかりません" and two lines of reinstall advice.
std::wstring NotFoundMessage(const std::wstring& path);

// "エラー：Copy <source> <target>" and two lines of advice on write permission.
std::wstring CopyErrorMessage(const std::wstring& source, const std::wstring& target);

// Replaces `target` by a copy of `source` so that it is either wholly the new file or left
// as it was. The copy goes to a temporary file in the target's folder, made writable and
// flushed to the disk, which one Replace swaps in; while another program holds a file, the
// replace is tried again a few times after a pause. Where no temporary file can be made there,
// or the replace keeps failing, it copies over `target` in place instead, having kept the
// previous content, which it writes back when that copy fails part-way (a missing target is
// removed again). A failure of the copy in place, of the copy into the temporary file or of
// reading the previous content is rethrown. The new `target` is never read-only. The
// temporary file never outlives the call unless it cannot be removed even when tried again.
void CopyOverAtomically(FileSystem& files, const std::wstring& source, const std::wstring& target);

// The click on "反映/Nimbra起動(&S)". `programFolder` ends with its separator. Outcomes:
// - the chosen file is missing: the not-found message for it, nothing else changes;
// - the copy fails: the copy-error message, user\setting.ini left as it was;
// - Nimbra.exe is missing: setting.ini replaced, success prompt, the not-found message for it;
// - otherwise setting.ini replaced, success prompt, Nimbra.exe started and the window closed,
//   or, when the start fails, the initial prompt again, the launch-failure box and the window
//   left open.
void ApplySetting(const std::wstring& programFolder, ChooserView& view, FileSystem& files,
                  Shell& shell, ChooserDialogs& dialogs);

}  // namespace chooser
