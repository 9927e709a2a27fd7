#include "chooser/win/chooser_keyboard.h"

#include <commctrl.h>

#include <array>
#include <span>

#include "chooser/win/chooser_layout.h"
#include "common/logic/failure.h"
#include "common/win/system_functions.h"

namespace chooser {
namespace {

constexpr UINT_PTR kFocusArrivalsSubclass = 0x6661;  // "fa"

bool CanTakeFocus(HWND control) { return IsWindowVisible(control) && IsWindowEnabled(control); }

// From `current` in `ring`, the next control forward or back that can take the focus.
HWND NextInRing(const common::ControlLayout& controls, std::span<const int> ring, int current,
                bool forward) {
  const int count = static_cast<int>(ring.size());
  int at = 0;
  while (at < count && ring[at] != current) ++at;
  if (at == count) return nullptr;
  for (int step = 1; step < count; ++step) {
    const int index = forward ? (at + step) % count : (at - step + count) % count;
    HWND candidate = controls[ring[index]];
    if (CanTakeFocus(candidate)) return candidate;
  }
  return nullptr;
}

const common::ControlRow* FirstRadioIn(int groupBoxId) {
  for (const common::ControlRow& row : ChooserControls()) {
    if (row.parentId == groupBoxId && IsRadio(row.id)) return &row;
  }
  return nullptr;
}

LRESULT CALLBACK CountFocusArrivals(HWND radio, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR arriving) noexcept {
  if (message == WM_SETFOCUS) {
    int& count = *reinterpret_cast<int*>(arriving);
    ++count;
    const LRESULT result = common::comctl::DefSubclassProc(radio, message, wParam, lParam);
    --count;
    return result;
  }
  if (message == WM_NCDESTROY) {
    common::comctl::RemoveWindowSubclass(radio, CountFocusArrivals, kFocusArrivalsSubclass);
  }
  return common::comctl::DefSubclassProc(radio, message, wParam, lParam);
}

}  // namespace

HWND ArrowTarget(const common::ControlLayout& controls, HWND focused, bool forward) noexcept {
  const int id = GetDlgCtrlID(focused);
  if (!IsRadio(id)) return NextInRing(controls, kWindowTabOrder, id, forward);
  const RadioPosition at = PositionOf(id);
  std::array<int, 3> group{};
  const int choices = kChoiceCounts[at.group - 1];
  for (int choice = 1; choice <= choices; ++choice) group[choice - 1] = RadioId(at.group, choice);
  return NextInRing(controls, std::span<const int>(group.data(), choices), id, forward);
}

HWND TabTargetFromGroupBox(HWND window, const common::ControlLayout& controls, HWND focused,
                           bool backward) noexcept {
  const common::ControlRow* first = FirstRadioIn(GetDlgCtrlID(focused));
  if (!first) return nullptr;
  HWND anchor = controls[first->id];
  if (backward) return GetNextDlgTabItem(window, anchor, TRUE);
  // The first tab stop from the anchor on, the anchor itself included.
  return GetNextDlgTabItem(window, GetWindow(anchor, GW_HWNDPREV), FALSE);
}

void WatchFocusArrivals(HWND radio, int& arriving) {
  if (!common::comctl::SetWindowSubclass(radio, CountFocusArrivals, kFocusArrivalsSubclass,
                                         reinterpret_cast<DWORD_PTR>(&arriving))) {
    throw common::Failure("SetWindowSubclass");
  }
}

}  // namespace chooser
