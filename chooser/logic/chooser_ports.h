#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The chooser's view of the outside world: its window, the file system, the shell and its
// message boxes. The Win32 adapters live in chooser/win; the unit tests use fakes.
namespace chooser {

// What the chooser's actions read from and do to its own window.
class ChooserView {
 public:
  virtual ~ChooserView() = default;
  virtual std::wstring FileNameCaption() const = 0;      // caption of lbFileName
  virtual void SetPrompt(const std::wstring& text) = 0;  // caption of lbPrompt
  virtual void Close() = 0;                              // the window's close operation
};

// Reports to the user, owned by the chooser's window.
class ChooserDialogs {
 public:
  virtual ~ChooserDialogs() = default;
  // The application's message box: the text, one OK button, the application title.
  virtual void ShowMessage(const std::wstring& text) = 0;
  // The system box "起動に失敗しました", caption "エラー", error icon.
  virtual void ShowLaunchFailure() = 0;
};

// One ShellExecuteW call; the owner window is the chooser's and is supplied by the adapter.
// An empty optional stands for a null pointer, an empty string for "".
struct ShellRequest {
  std::wstring verb;
  std::wstring file;
  std::optional<std::wstring> parameters;
  std::optional<std::wstring> directory;
  int showCommand = 1;
  bool operator==(const ShellRequest&) const = default;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // ShellExecuteW's result as an unsigned number: 32 or less means failure.
  virtual std::uintptr_t Execute(const ShellRequest& request) = 0;
};

constexpr int kShowNormal = 1;  // SW_SHOWNORMAL
constexpr int kShow = 5;        // SW_SHOW
constexpr std::uintptr_t kLastShellFailure = 32;

}  // namespace chooser
