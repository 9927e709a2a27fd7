#include "imeswitch/win/uQuarnet.h"

#include <exception>
#include <string_view>
#include <utility>

#include "common/logic/failure.h"
#include "common/win/message_box.h"
#include "common/win/system_functions.h"
#include "imeswitch/win/quarnet_layout.h"
#include "imeswitch/win/toggle_switch.h"
#include "imeswitch/win/win32_accounts.h"
#include "imeswitch/win/win32_registry.h"

namespace imeswitch {

TfQuarnet* fQuarnet = nullptr;

namespace {

constexpr const wchar_t* kClassName = L"TfQuarnet";
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT kTimer1IntervalMs = 300;

// The window scales from its design density to the one Windows reports, up or down.
common::Scaler WindowScaler() { return common::Scaler(common::ScreenDpi(), kDesignDpi); }

int RadioIdOf(PolicyChoice choice) {
  switch (choice) {
    case PolicyChoice::NotConfigured: return kRbNotConfigured;
    case PolicyChoice::Enabled: return kRbEnabled;
    default: return kRbDisabled;
  }
}

// An empty memo, or one whose text ends with a line break, has an empty last line. (A line
// that word wrap ends is never empty.)
bool MemoEndsAtLineStart(HWND memo) {
  const LRESULT lastLine = SendMessageW(memo, EM_GETLINECOUNT, 0, 0) - 1;
  const LRESULT lastLineStart = SendMessageW(memo, EM_LINEINDEX, lastLine, 0);
  return SendMessageW(memo, EM_LINELENGTH, lastLineStart, 0) == 0;
}

RECT ChildRect(HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

TfQuarnet::TfQuarnet() : TfQuarnet(SessionUsersHive(Win32AccountProbe())) {}

TfQuarnet::TfQuarnet(const SettingsHive& hive)
    : TfQuarnet(Win32RegistryAccessorFactory(hive), hive.accountName) {}

TfQuarnet::TfQuarnet(RegistryAccessorFactory registry, std::wstring otherAccount)
    : fonts_(L"Tahoma", WindowScaler()),
      controller_(*this, ImeSettings(std::move(registry)), std::move(otherAccount)) {}

TfQuarnet::~TfQuarnet() {
  if (fQuarnet == this) fQuarnet = nullptr;
}

bool TfQuarnet::Create() {
  fQuarnet = this;
  if (!CreateTopLevel(kClassName, kWindowCaption, kDesignClientSize, WindowScaler())) return false;
  SetTimer(Handle(), kTimer1, kTimer1IntervalMs, nullptr);
  // Dispatch reports what FormCreate raises; anything else ends the program.
  try {
    Dispatch([this] { controller_.FormCreate(); });
  } catch (...) {
    return false;
  }
  return true;
}

void TfQuarnet::CreateControls() {
  const common::Scaler scale = WindowScaler();
  controls_ = std::make_unique<common::ControlLayout>(Handle(), QuarnetControls(), scale, fonts_,
                                                      kWindowFontHeight);
  const RECT bounds{scale(kSwitchBounds.left), scale(kSwitchBounds.top),
                    scale(kSwitchBounds.right), scale(kSwitchBounds.bottom)};
  switch_ = CreateToggleSwitch(Handle(), kTgsQuarnet, bounds, scale(kSwitchTrack.cx),
                               scale(kSwitchTrack.cy), fonts_.Get(kSwitchFontHeight));
  if (!switch_) throw common::Failure("the toggle switch could not be created");
  // The switch is the first tab stop.
  SetWindowPos(switch_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // The log is never trimmed, and the user may type into it: no limit to its length (an edit
  // control takes about 30,000 characters by default).
  SendMessageW((*controls_)[kMmMemo], EM_SETLIMITTEXT, 0, 0);

  RECT client;
  GetClientRect(Handle(), &client);
  const RECT memo = ChildRect((*controls_)[kMmMemo]);
  memoMargins_ = {0, 0, client.right - memo.right, client.bottom - memo.bottom};
}

LRESULT TfQuarnet::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateControls();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kTimer1) Dispatch([this] { controller_.Timer1Timer(); });
      return 0;
    case WM_SIZE:
      FollowWindowSize();
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (!controls_) break;  // a control asking while the others are still being made
      return reinterpret_cast<LRESULT>(
          ColourControl(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return MainWindow::HandleMessage(message, wParam, lParam);
}

void TfQuarnet::OnCommand(int id, int notification) {
  if (notification != BN_CLICKED) return;
  switch (id) {
    case kTgsQuarnet: Dispatch([this] { controller_.tgsQuarnetClick(); }); return;
    case kBtSet: Dispatch([this] { controller_.btSetClick(); }); return;
    case IDOK:  // Enter on the focused button clicks it, as in a dialog
      if (GetFocus() == (*controls_)[kBtSet]) Dispatch([this] { controller_.btSetClick(); });
      return;
    default: return;
  }
}

void TfQuarnet::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const RegistryError& error) {
    common::ShowErrorBox(Handle(), kWindowCaption, error.Message() + L".");
  } catch (const std::exception& error) {
    const std::string_view what = error.what();
    common::ShowErrorBox(Handle(), kWindowCaption, std::wstring(what.begin(), what.end()) + L".");
  }
}

// Only the memo follows the window's size; the rest keep their places.
void TfQuarnet::FollowWindowSize() {
  if (!controls_) return;
  HWND memo = (*controls_)[kMmMemo];
  RECT client;
  GetClientRect(Handle(), &client);
  const RECT rect = ChildRect(memo);
  SetWindowPos(memo, nullptr, 0, 0, client.right - memoMargins_.right - rect.left,
               client.bottom - memoMargins_.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER);
}

// lbOsusume shows its background colour only where visual styles are off; a themed label
// is transparent.
HBRUSH TfQuarnet::ColourControl(HDC dc, HWND control) {
  HBRUSH brush = controls_->ColourControl(dc, control);
  if (control == (*controls_)[kLbOsusume] && recommendationBrush_ && !common::uxtheme::IsAppThemed()) {
    SetBkColor(dc, recommendationColour_);
    return recommendationBrush_.get();
  }
  return brush;
}

bool TfQuarnet::IsSwitchOn() const { return IsToggleOn(switch_); }

void TfQuarnet::SetSwitchOn(bool on) {
  if (IsToggleOn(switch_) == on) return;
  SetToggleOn(switch_, on);
  controller_.tgsQuarnetClick();  // a switch set from code fires its click event
}

bool TfQuarnet::IsSwitchEnabled() const { return IsWindowEnabled(switch_); }

void TfQuarnet::DisableSwitch() { EnableWindow(switch_, FALSE); }

void TfQuarnet::SetRecommendationCaption(const std::wstring& caption) {
  controls_->SetLabelText(kLbOsusume, caption);
}

void TfQuarnet::SetRecommendationColour(RgbColour colour) {
  recommendationColour_ = RGB(colour.red, colour.green, colour.blue);
  recommendationBrush_.reset(CreateSolidBrush(recommendationColour_));
  InvalidateRect((*controls_)[kLbOsusume], nullptr, TRUE);
}

void TfQuarnet::SetMemoText(const std::wstring& text) {
  SetWindowTextW((*controls_)[kMmMemo], text.c_str());
}

// The line goes in at the end, as a replaced empty selection there: it costs the same however
// long the log has grown, and what the user typed stays as it is.
void TfQuarnet::AddMemoLine(const std::wstring& line) {
  HWND memo = (*controls_)[kMmMemo];
  const int end = GetWindowTextLengthW(memo);
  const std::wstring addition = MemoLineAddition(MemoEndsAtLineStart(memo), line);
  SendMessageW(memo, EM_SETSEL, end, end);
  SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(addition.c_str()));
  SendMessageW(memo, EM_SCROLLCARET, 0, 0);
}

bool TfQuarnet::IsPolicyChoiceChecked(PolicyChoice choice) const {
  return SendMessageW((*controls_)[RadioIdOf(choice)], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TfQuarnet::CheckPolicyChoice(PolicyChoice choice) {
  CheckRadioButton(Handle(), kRbNotConfigured, kRbDisabled, RadioIdOf(choice));
}

void TfQuarnet::StopTimer() { KillTimer(Handle(), kTimer1); }

}  // namespace imeswitch
