#pragma once
#include <windows.h>

#include "common/win/layout.h"

namespace common {

// The base of the programs' top-level windows: `this` travels through CreateWindowExW and
// each message reaches HandleMessage. It also gives the window a dialog's keyboard
// behaviour: the focus returns where it was on reactivation and goes to the first tab stop
// on the first activation; RunMessageLoop supplies Tab, arrows and mnemonics.
class MainWindow {
 public:
  // A window still open when its object goes is destroyed with it.
  virtual ~MainWindow();
  HWND Handle() const { return hwnd_; }

  // A key press in the window that the window moves the focus for itself, before the dialog
  // keyboard interface sees it; true when it took the key. RunMessageLoop asks.
  virtual bool TakeNavigationKey(const MSG& keyDown) noexcept;

 protected:
  // Registers the window class with the program's icon MAINICON and creates the window,
  // hidden, with the designed client area scaled.
  HWND CreateTopLevel(const wchar_t* className, const wchar_t* caption, SIZE designClientSize,
                      Scaler scale);
  // May throw: an exception never leaves WindowProc. One that ends WM_CREATE fails the
  // window's creation; one from any other message ends the message loop with exit code
  // kFailureExitCode.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void OnActivate(WPARAM wParam);
  void OnNextDialogControl(WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  HWND lastFocus_ = nullptr;
};

// The exit code of a program whose window could not be made or met an error that nothing
// handled.
constexpr int kFailureExitCode = 1;

// The message loop with the dialog keyboard interface for `window`; returns the exit code.
// Only Tab and Shift+Tab move the focus through the tab order; Ctrl+Tab does nothing. Neither
// window has a cancel command: Escape does nothing in it.
int RunMessageLoop(HWND window);

// The show command the program was started with, as the window's first show takes it:
// maximised, minimised without activation, or normal.
int InitialShowCommand(int startShowCommand);

}  // namespace common
