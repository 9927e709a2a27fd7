#include "common/win/main_window.h"

#include "common/logic/failure_texts.h"
#include "common/win/app_info.h"
#include "common/win/failure_text.h"
#include "common/win/message_box.h"

namespace common {

namespace {

constexpr wchar_t kFontFace[] = L"Tahoma";

BOOL CALLBACK TellOfNewSystemColours(HWND child, LPARAM) {
  SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

void RegisterWindowClass(const wchar_t* className, WNDPROC windowProc) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON");
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);
}

}  // namespace

MainWindow::MainWindow(const WindowDesign& design, Scaler scale)
    : design_(design), scale_(scale), fonts_(kFontFace, scale) {}

MainWindow::~MainWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

bool MainWindow::Create() {
  RegisterWindowClass(design_.className, WindowProc);
  constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
  RECT frame{0, 0, scale_(design_.clientSize.cx), scale_(design_.clientSize.cy)};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  creationFailure_.reset();
  HWND window = CreateWindowExW(0, design_.className, design_.caption, kStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window) {
    ShowCreationFailure(creationFailure_.value_or(GetLastError()));
    return false;
  }
  RunHandler([this] { FormCreate(); });
  return true;
}

// An exception must not unwind through the system's frames that called this procedure: the
// i686 build unwinds by DWARF tables, which end the program on the spot at the first frame
// without them.
LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                        LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  try {
    result = self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    if (message == WM_CREATE) {
      self->creationFailure_ = SystemErrorOfCurrentFailure();
      return -1;  // CreateWindowExW then destroys the window and fails
    }
    self->ShowCurrentFailure();
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  return result;
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        ClickFocusedPushButton();
      } else {
        OnCommand(LOWORD(wParam), HIWORD(wParam));
      }
      return 0;
    case WM_ACTIVATE:
      DefWindowProcW(hwnd_, message, wParam, lParam);  // the focus to the window, then on
      OnActivate(wParam);
      return 0;
    case WM_NEXTDLGCTL:
      OnNextDialogControl(wParam, lParam);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (!controls_) break;  // a control asking while the others are still being made
      return reinterpret_cast<LRESULT>(
          controls_->ColourControl(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETHIGHCONTRAST) Repaint();
      return 0;
    case WM_SYSCOLORCHANGE:
      OnSystemColoursChanged();
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);  // the program ends with its window
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void MainWindow::OnCreate() {
  controls_ = std::make_unique<ControlLayout>(hwnd_, design_.controls, scale_, fonts_, design_.fontHeight);
  CompleteControls();
}

// The controls' colours are chosen as they are drawn (ControlLayout::ColourControl).
void MainWindow::Repaint() {
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Only top-level windows hear of new system colours; the common controls among their children
// need to as well.
void MainWindow::OnSystemColoursChanged() {
  EnumChildWindows(hwnd_, TellOfNewSystemColours, 0);
  Repaint();
}

void MainWindow::OnClose() {
  RunHandler([this] { FormClose(); });
  DestroyWindow(hwnd_);
}

// Enter sends IDOK, the command of a dialog's default button; as in a dialog, a focused push
// button is clicked instead.
void MainWindow::ClickFocusedPushButton() {
  HWND focus = GetFocus();
  constexpr LRESULT kPushButton = DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;
  if (focus && IsChild(hwnd_, focus) && (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & kPushButton)) {
    OnCommand(GetDlgCtrlID(focus), BN_CLICKED);
  }
}

bool MainWindow::TakeNavigationKey(const MSG&) noexcept { return false; }

std::wstring MainWindow::ApplicationTitle() const { return ProgramDefaultTitle(); }

namespace {

// The system's error box, owned by `owner` and captioned with the window's application title,
// saying makeText(). Where memory is too short for the texts: `fallback` under the system's own
// caption.
template <typename MakeText>
void ShowFailureBox(const MainWindow& window, HWND owner, const wchar_t* fallback,
                    const MakeText& makeText) noexcept {
  try {
    ShowErrorBox(owner, window.ApplicationTitle(), makeText());
  } catch (...) {
    MessageBoxW(owner, fallback, nullptr, MB_OK | MB_ICONERROR);
  }
}

}  // namespace

// The box runs a message loop of its own, inside the handler that failed, and the messages it
// handles may fail in turn: one box at a time, so that failures do not pile boxes up.
void MainWindow::ShowCurrentFailure() noexcept {
  if (showingFailure_) return;
  showingFailure_ = true;
  ShowFailureBox(*this, hwnd_, kUnexpectedFailureText,
                 [] { return TextOfCurrentFailure(kUnexpectedFailureText); });
  showingFailure_ = false;
}

// Windows destroys a window whose WM_CREATE failed with WM_DESTROY, where the programs' windows
// ask the message loop to end; the box's own loop would take that request and close at once.
void MainWindow::ShowCreationFailure(DWORD systemError) noexcept {
  MSG quit;
  PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  ShowFailureBox(*this, nullptr, kWindowCreationFailureText,
                 [systemError] { return FailureText(kWindowCreationFailureText, systemError); });
}

void MainWindow::OnActivate(WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
    return;
  }
  if (HIWORD(wParam)) return;  // minimised
  const bool canReturn = lastFocus_ && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_) && IsWindowVisible(lastFocus_);
  HWND target = canReturn ? lastFocus_ : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (target) SetFocus(target);
}

// What a dialog does with WM_NEXTDLGCTL, which controls such as a multi-line edit send.
void MainWindow::OnNextDialogControl(WPARAM wParam, LPARAM lParam) {
  HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                               : GetNextDlgTabItem(hwnd_, GetFocus(), wParam != 0);
  if (target) SetFocus(target);
}

namespace {

bool IsTab(const MSG& msg) { return msg.message == WM_KEYDOWN && msg.wParam == VK_TAB; }

bool IsEscape(const MSG& msg) { return msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE; }

bool IsPlainTab(const MSG& msg) {
  return IsTab(msg) && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
}

// Tab moves the focus, also out of a multi-line edit, which would otherwise keep the key.
void MoveFocusByTab(HWND window) {
  const bool backwards = GetKeyState(VK_SHIFT) < 0;
  HWND focus = GetFocus();
  HWND next = GetNextDlgTabItem(window, focus && IsChild(window, focus) ? focus : nullptr, backwards);
  if (next) SetFocus(next);
}

}  // namespace

int RunMessageLoop(MainWindow& window) {
  const HWND top = window.Handle();
  MSG msg;
  BOOL got = FALSE;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    if (IsWindow(top) && (msg.hwnd == top || IsChild(top, msg.hwnd))) {
      // The dialog manager would hand Escape to a multi-line edit in dialog mode, which then
      // posts WM_CLOSE to its parent. The message boxes have loops of their own.
      if (IsEscape(msg)) continue;
      if (msg.message == WM_KEYDOWN && window.TakeNavigationKey(msg)) continue;
      if (IsPlainTab(msg)) {
        MoveFocusByTab(top);
        continue;
      }
      // The dialog manager would move the focus on Ctrl+Tab as on Tab.
      if (IsTab(msg) || (msg.message == WM_CHAR && msg.wParam == L'\t')) continue;
      if (IsDialogMessageW(top, &msg)) continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return got == 0 ? static_cast<int>(msg.wParam) : kMessageLoopFailureExitCode;
}

int InitialShowCommand(int startShowCommand) {
  switch (startShowCommand) {
    case SW_SHOWMAXIMIZED: return SW_SHOWMAXIMIZED;
    case SW_SHOWMINNOACTIVE: return SW_SHOWMINNOACTIVE;
    default: return SW_SHOWNORMAL;
  }
}

}  // namespace common
