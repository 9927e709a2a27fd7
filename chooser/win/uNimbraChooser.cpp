#include "chooser/win/uNimbraChooser.h"

#include <algorithm>
#include <utility>

#include "chooser/logic/apply_setting.h"
#include "chooser/logic/help_launch.h"
#include "chooser/logic/saved_choices.h"
#include "chooser/win/chooser_adapters.h"
#include "chooser/win/chooser_keyboard.h"
#include "chooser/win/chooser_layout.h"
#include "common/win/app_info.h"

namespace chooser {

TfChooser* fChooser = nullptr;

namespace {

constexpr const wchar_t* kClassName = L"TfChooser";

// The full path of the saved choices file.
std::wstring IniFileName;

// The window scales only when the reported density is above the designed 96.
common::Scaler WindowScaler() {
  return common::Scaler(std::max(common::ScreenDpi(), kDesignDpi), kDesignDpi);
}

bool IsGroupBox(int id) { return id >= kGbOyayubi && id <= kGroupBox4; }

ChooserPorts Win32Ports() {
  return {ProfileIniStore::Open,
          [](HWND owner) -> std::unique_ptr<Shell> { return std::make_unique<Win32Shell>(owner); }};
}

}  // namespace

TfChooser::TfChooser() : TfChooser(Win32Ports()) {}

TfChooser::TfChooser(ChooserPorts ports)
    : ports_(std::move(ports)), fonts_(L"Tahoma", WindowScaler()) {}

TfChooser::~TfChooser() {
  if (fChooser == this) fChooser = nullptr;
}

bool TfChooser::Create() {
  fChooser = this;
  if (!CreateTopLevel(kClassName, kWindowCaption, kDesignClientSize, WindowScaler())) return false;
  RunHandler([this] { FormCreate(); });  // a failure is shown; the window opens
  return true;
}

void TfChooser::CreateControls() {
  controls_ = std::make_unique<common::ControlLayout>(Handle(), ChooserControls(), WindowScaler(),
                                                      fonts_, kWindowFontHeight);
  for (int id = kRbOpt1_1; id <= kRbOpt7_2; ++id) WatchFocusArrivals((*controls_)[id], focusArrivals_);
  // The first choice of every group starts checked. Each radio button is a tab stop from its
  // creation; BM_SETCHECK makes the one it checks a tab stop and takes it from one it
  // unchecks, so the tab stops follow each button's own changes.
  for (int group = 1; group <= kGroupCount; ++group) {
    SendMessageW((*controls_)[RadioId(group, 1)], BM_SETCHECK, BST_CHECKED, 0);
  }
  tooltips_ = std::make_unique<common::Tooltips>(Handle());
  for (const Hint& hint : ChooserHints()) tooltips_->Add((*controls_)[hint.controlId], hint.text);
}

LRESULT TfChooser::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateControls();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (!controls_) break;  // a control asking while the others are still being made
      return reinterpret_cast<LRESULT>(
          controls_->ColourControl(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_CLOSE:
      RunHandler([this] { FormClose(); });  // a failure is shown; the window closes
      DestroyWindow(Handle());
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return MainWindow::HandleMessage(message, wParam, lParam);
}

void TfChooser::OnCommand(int id, int notification) {
  if (IsRadio(id)) {
    if (notification == BN_CLICKED) OnRadioClicked(id);
    return;
  }
  switch (id) {
    case IDOK: {  // Enter: a focused push button is clicked, as in a dialog
      HWND focus = GetFocus();
      const int focusId = GetDlgCtrlID(focus);
      if (focusId == kBtStart || focusId == kBtEnd || focusId == kButton1) OnCommand(focusId, BN_CLICKED);
      return;
    }
    case kBtStart: btStartClick(); return;
    case kBtEnd: btEndClick(); return;
    case kButton1: Button1Click(); return;
    case kLabel5:
    case kLabel8:
    case kLbOrz:
      if (notification == STN_CLICKED) lbOrzClick();
      return;
    default: return;
  }
}

// A click, or Space, on a radio button selects its choice; the report that comes with the
// focus arriving on an unchecked one selects nothing.
void TfChooser::OnRadioClicked(int id) {
  if (focusArrivals_ > 0) return;
  const RadioPosition at = PositionOf(id);
  SelectChoice(at.group, at.choice);
}

// Only buttons whose state really changes get BM_SETCHECK, which also sets their tab stop.
void TfChooser::SelectChoice(int group, int choice) {
  const int chosen = RadioId(group, choice);
  if (IsChecked(chosen)) return;
  for (int other = 1; other <= kChoiceCounts[group - 1]; ++other) {
    const int id = RadioId(group, other);
    if (id != chosen && IsChecked(id)) SendMessageW((*controls_)[id], BM_SETCHECK, BST_UNCHECKED, 0);
  }
  SendMessageW((*controls_)[chosen], BM_SETCHECK, BST_CHECKED, 0);
  FireClick(chosen);
}

bool TfChooser::TakeNavigationKey(const MSG& keyDown) noexcept {
  HWND focus = GetFocus();
  if (!controls_ || !focus || !IsChild(Handle(), focus)) return false;
  switch (keyDown.wParam) {
    case VK_LEFT:
    case VK_UP:
      MoveFocusByArrow(focus, false);
      return true;
    case VK_RIGHT:
    case VK_DOWN:
      MoveFocusByArrow(focus, true);
      return true;
    case VK_TAB: {
      if (GetKeyState(VK_CONTROL) < 0 || !IsGroupBox(GetDlgCtrlID(focus))) return false;
      HWND next = TabTargetFromGroupBox(Handle(), *controls_, focus, GetKeyState(VK_SHIFT) < 0);
      if (next) SetFocus(next);
      return true;
    }
    default:
      return false;
  }
}

// Landing on an unchecked radio button selects it, as a click on it would.
void TfChooser::MoveFocusByArrow(HWND focus, bool forward) noexcept {
  HWND target = ArrowTarget(*controls_, focus, forward);
  if (!target) return;
  SetFocus(target);
  if (IsRadio(GetDlgCtrlID(target)) && SendMessageW(target, BM_GETCHECK, 0, 0) != BST_CHECKED) {
    SendMessageW(target, BM_CLICK, 0, 0);
  }
}

void TfChooser::FireClick(int id) {
  switch (id) {
    case kRbOpt1_1: rbOpt1_1Click(); break;
    case kRbOpt1_2: rbOpt1_2Click(); break;
    case kRbOpt2_1: rbOpt2_1Click(); break;
    case kRbOpt2_2: rbOpt2_2Click(); break;
    case kRbOpt3_1: rbOpt3_1Click(); break;
    case kRbOpt3_2: rbOpt3_2Click(); break;
    case kRbOpt4_1: rbOpt4_1Click(); break;
    case kRbOpt4_2: rbOpt4_2Click(); break;
    case kRbOpt5_1: rbOpt5_1Click(); break;
    case kRbOpt5_2:
    case kRbOpt5_3: rbOpt5_2Click(); break;
    case kRbOpt6_1: rbOpt6_1Click(); break;
    case kRbOpt6_2: rbOpt6_2Click(); break;
    case kRbOpt7_1: rbOpt7_1Click(); break;
    case kRbOpt7_2: rbOpt7_2Click(); break;
    default: break;
  }
}

bool TfChooser::IsChecked(int id) const {
  return SendMessageW((*controls_)[id], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The choice of a group is its first checked button; with none checked, its last.
Selection TfChooser::CheckedSelection() const {
  Selection selection{};
  for (int group = 1; group <= kGroupCount; ++group) {
    int choice = 1;
    while (choice < kChoiceCounts[group - 1] && !IsChecked(RadioId(group, choice))) ++choice;
    selection[group - 1] = choice;
  }
  return selection;
}

void TfChooser::rbChanged() {
  controls_->SetLabelText(kLbFileName, SettingFileName(CheckedSelection()));
}

void TfChooser::rbOpt1_1Click() { rbChanged(); }
void TfChooser::rbOpt1_2Click() { rbChanged(); }
void TfChooser::rbOpt2_1Click() { rbChanged(); }
void TfChooser::rbOpt2_2Click() { rbChanged(); }
void TfChooser::rbOpt3_1Click() { rbChanged(); }
void TfChooser::rbOpt3_2Click() { rbChanged(); }
void TfChooser::rbOpt4_1Click() { rbChanged(); }
void TfChooser::rbOpt4_2Click() { rbChanged(); }
void TfChooser::rbOpt5_1Click() { rbChanged(); }
void TfChooser::rbOpt5_2Click() { rbChanged(); }
void TfChooser::rbOpt6_1Click() { rbChanged(); }
void TfChooser::rbOpt6_2Click() {}  // the hidden second position leaves the name as it is
void TfChooser::rbOpt7_1Click() { rbChanged(); }
void TfChooser::rbOpt7_2Click() { rbChanged(); }

void TfChooser::btEndClick() { Close(); }

void TfChooser::FormCreate() {
  IniFileName = SavedChoicesPath(common::ProgramFolder());
  RestoreSelection(IniFileName, ports_.savedChoices,
                   [this](int group, int choice) { SelectChoice(group, choice); });
  rbChanged();
}

void TfChooser::FormClose() { SaveSelection(IniFileName, ports_.savedChoices, CheckedSelection()); }

void TfChooser::btStartClick() {
  Win32FileSystem files;
  const std::unique_ptr<Shell> shell = ports_.shell(Handle());
  Win32ChooserDialogs dialogs(Handle());
  ApplySetting(common::ProgramFolder(), *this, files, *shell, dialogs);
}

void TfChooser::Button1Click() {
  const std::unique_ptr<Shell> shell = ports_.shell(Handle());
  Win32ChooserDialogs dialogs(Handle());
  StartImeSwitch(common::ProgramFolder(), *shell, dialogs);
}

void TfChooser::lbOrzClick() {
  const std::unique_ptr<Shell> shell = ports_.shell(Handle());
  Win32ChooserDialogs dialogs(Handle());
  OpenHelpPage(*shell, dialogs);
}

std::wstring TfChooser::FileNameCaption() const {
  return common::WindowText((*controls_)[kLbFileName]);
}

void TfChooser::SetPrompt(const std::wstring& text) { controls_->SetLabelText(kLbPrompt, text); }

void TfChooser::Close() { SendMessageW(Handle(), WM_CLOSE, 0, 0); }

}  // namespace chooser
