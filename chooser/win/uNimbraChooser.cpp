#include "chooser/win/uNimbraChooser.h"

#include <algorithm>

#include "chooser/logic/apply_setting.h"
#include "chooser/logic/help_launch.h"
#include "chooser/logic/saved_choices.h"
#include "chooser/win/chooser_adapters.h"
#include "chooser/win/chooser_layout.h"
#include "common/win/app_info.h"

namespace chooser {

TfChooser* fChooser = nullptr;

namespace {

constexpr const wchar_t* kClassName = L"TfChooser";

// The full path of the saved choices file.
std::wstring IniFileName;

// The fragments of the latest recomputation, one per option group.
std::wstring Opt1, Opt2, Opt3, Opt4, Opt5, Opt6, Opt7;

// The window scales only when the reported density is above the designed 96.
common::Scaler WindowScaler() {
  return common::Scaler(std::max(common::ScreenDpi(), kDesignDpi), kDesignDpi);
}

struct RadioPosition {
  int group;
  int choice;
};

bool IsRadio(int id) { return id >= kRbOpt1_1 && id <= kRbOpt7_2; }

RadioPosition PositionOf(int radioId) {
  for (int group = kGroupCount; group >= 1; --group) {
    if (radioId >= RadioId(group, 1)) return {group, radioId - RadioId(group, 1) + 1};
  }
  return {1, 1};
}

}  // namespace

TfChooser::TfChooser() : fonts_(L"Tahoma", WindowScaler()) {}

TfChooser::~TfChooser() {
  if (fChooser == this) fChooser = nullptr;
}

bool TfChooser::Create() {
  fChooser = this;
  if (!CreateTopLevel(kClassName, kWindowCaption, kDesignClientSize, WindowScaler())) return false;
  // FormCreate guards the restore itself; what else can fail there (memory) ends the program.
  try {
    FormCreate();
  } catch (...) {
    return false;
  }
  return true;
}

void TfChooser::CreateControls() {
  controls_ = std::make_unique<common::ControlLayout>(Handle(), ChooserControls(), WindowScaler(),
                                                      fonts_, kWindowFontHeight);
  // The first choice of every group starts checked. Checking an automatic radio button takes
  // the tab stop from the others of its group, but before any choice has changed each of
  // them is a tab stop.
  for (int group = 1; group <= kGroupCount; ++group) {
    SendMessageW((*controls_)[RadioId(group, 1)], BM_SETCHECK, BST_CHECKED, 0);
  }
  for (int id = kRbOpt1_1; id <= kRbOpt7_2; ++id) {
    HWND radio = (*controls_)[id];
    SetWindowLongPtrW(radio, GWL_STYLE, GetWindowLongPtrW(radio, GWL_STYLE) | WS_TABSTOP);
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
      FormClose();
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

// A radio button reports clicks that did not change it (a click on the checked one, the
// focus arriving from the keyboard); only a newly checked choice runs its handler.
void TfChooser::OnRadioClicked(int id) {
  const RadioPosition at = PositionOf(id);
  if (!IsChecked(id) || clickedSelection_[at.group - 1] == at.choice) return;
  clickedSelection_[at.group - 1] = at.choice;
  FireClick(id);
}

void TfChooser::SelectChoice(int group, int choice) {
  if (IsChecked(RadioId(group, choice))) return;
  for (int other = 1; other <= kChoiceCounts[group - 1]; ++other) {
    SendMessageW((*controls_)[RadioId(group, other)], BM_SETCHECK,
                 other == choice ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  clickedSelection_[group - 1] = choice;
  FireClick(RadioId(group, choice));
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
  const Selection selection = CheckedSelection();
  Opt1 = FragmentOf(1, selection[0]);
  Opt2 = FragmentOf(2, selection[1]);
  Opt3 = FragmentOf(3, selection[2]);
  Opt4 = FragmentOf(4, selection[3]);
  Opt5 = FragmentOf(5, selection[4]);
  Opt6 = FragmentOf(6, 1);  // the right-hand position never changes the name
  Opt7 = FragmentOf(7, selection[6]);
  controls_->SetLabelText(kLbFileName, Opt1 + Opt2 + Opt3 + Opt4 + Opt5 + Opt6 + Opt7 + L".ini");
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
  RestoreSelection(IniFileName, ProfileIniStore::Open,
                   [this](int group, int choice) { SelectChoice(group, choice); });
  rbChanged();
}

void TfChooser::FormClose() { SaveSelection(IniFileName, ProfileIniStore::Open, CheckedSelection()); }

void TfChooser::btStartClick() {
  Win32FileSystem files;
  Win32Shell shell(Handle());
  Win32ChooserDialogs dialogs(Handle());
  ApplySetting(common::ProgramFolder(), *this, files, shell, dialogs);
}

void TfChooser::Button1Click() {
  Win32Shell shell(Handle());
  Win32ChooserDialogs dialogs(Handle());
  StartImeSwitch(common::ProgramFolder(), shell, dialogs);
}

void TfChooser::lbOrzClick() {
  Win32Shell shell(Handle());
  Win32ChooserDialogs dialogs(Handle());
  OpenHelpPage(shell, dialogs);
}

std::wstring TfChooser::FileNameCaption() const {
  return common::WindowText((*controls_)[kLbFileName]);
}

void TfChooser::SetPrompt(const std::wstring& text) { controls_->SetLabelText(kLbPrompt, text); }

void TfChooser::Close() { SendMessageW(Handle(), WM_CLOSE, 0, 0); }

}  // namespace chooser
