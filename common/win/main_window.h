#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "common/win/layout.h"

namespace common {

// The base of the programs' top-level windows: `this` travels through CreateWindowExW and
// each message reaches HandleMessage. It also gives the window a dialog's keyboard
// behaviour: the focus returns where it was on reactivation and goes to the first tab stop
// on the first activation; RunMessageLoop supplies Tab, arrows and mnemonics.
//
// No failure ends the program once its window is made: one that a handler lets through is
// shown in the failure box, the system's error box owned by the window and captioned with
// ApplicationTitle(), and the program goes on.
class MainWindow {
 public:
  // A window still open when its object goes is destroyed with it.
  virtual ~MainWindow();
  HWND Handle() const { return hwnd_; }

  // A key press in the window that the window moves the focus for itself, before the dialog
  // keyboard interface sees it; true when it took the key. RunMessageLoop asks.
  virtual bool TakeNavigationKey(const MSG& keyDown) noexcept;

  // The caption of the program's boxes: by default the title that the program file's name
  // gives (ProgramDefaultTitle).
  virtual std::wstring ApplicationTitle() const;

 protected:
  // Registers the window class with the program's icon MAINICON and creates the window,
  // hidden, with the designed client area scaled. When the window cannot be made, a box says
  // so (the program is about to end) and the result is null.
  HWND CreateTopLevel(const wchar_t* className, const wchar_t* caption, SIZE designClientSize,
                      Scaler scale);
  // May throw: an exception never leaves WindowProc. One that ends WM_CREATE fails the
  // window's creation; one from any other message is shown in the failure box, and the
  // message counts as handled, with the result 0.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Runs a handler outside WindowProc as WindowProc runs HandleMessage: a failure that leaves
  // it is shown in the failure box, and the caller goes on.
  template <typename Handler>
  void RunHandler(const Handler& handler) noexcept {
    try {
      handler();
    } catch (...) {
      ShowCurrentFailure();
    }
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void OnActivate(WPARAM wParam);
  void OnNextDialogControl(WPARAM wParam, LPARAM lParam);
  // The failure box for the exception being handled; call only inside a catch block.
  void ShowCurrentFailure() noexcept;
  void ShowCreationFailure(DWORD systemError) noexcept;

  HWND hwnd_ = nullptr;
  HWND lastFocus_ = nullptr;
  // The system error of the failure that ended WM_CREATE (0 for none known), once one has.
  std::optional<DWORD> creationFailure_;
  bool showingFailure_ = false;  // a failure box is open
};

// The message loop with the dialog keyboard interface for `window`; returns the exit code.
// Only Tab and Shift+Tab move the focus through the tab order; Ctrl+Tab does nothing. Neither
// window has a cancel command: Escape does nothing in it.
int RunMessageLoop(HWND window);

// The show command the program was started with, as the window's first show takes it:
// maximised, minimised without activation, or normal.
int InitialShowCommand(int startShowCommand);

}  // namespace common
