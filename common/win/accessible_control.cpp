#include "common/win/accessible_control.h"

#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <new>
#include <string>

#include "common/logic/failure.h"
#include "common/win/accessible.h"
#include "common/win/system_functions.h"

namespace common {
namespace {

constexpr UINT_PTR kDesignSubclass = 0x6164;  // "ad"

bool IsLink(const ControlRow& row) { return row.kind == ControlKind::Label && row.clickable; }

// The standard object of a Static is static text, named after its text; of an Edit, editable
// text named after the label before it, if any.
class DesignedDifferences final : public AccessibleDifferences {
 public:
  DesignedDifferences(HWND control, const ControlRow& row) : control_(control), row_(row) {}

  std::optional<LONG> Role() const override {
    if (!IsLink(row_)) return std::nullopt;
    return ROLE_SYSTEM_LINK;
  }
  std::optional<LONG> State(LONG standard) const override {
    if (!IsLink(row_)) return std::nullopt;
    return (standard & ~STATE_SYSTEM_READONLY) | STATE_SYSTEM_LINKED;
  }
  std::optional<std::wstring> Name() const override {
    if (!row_.accessibleName) return std::nullopt;
    return std::wstring(row_.accessibleName);
  }
  std::optional<std::wstring> DefaultAction() const override {
    if (!IsLink(row_)) return std::nullopt;
    return std::wstring(row_.action);
  }
  // Posted, as a link's own action is, so that it runs once the tool's call has returned.
  bool DoDefaultAction() override {
    if (!IsLink(row_)) return false;
    PostMessageW(GetParent(control_), WM_COMMAND, MAKEWPARAM(row_.id, STN_CLICKED),
                 reinterpret_cast<LPARAM>(control_));
    return true;
  }

 private:
  HWND control_;
  const ControlRow& row_;
};

LRESULT CALLBACK AnswerForDesign(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR row) noexcept {
  if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
    std::unique_ptr<AccessibleDifferences> differences(
        new (std::nothrow) DesignedDifferences(control, *reinterpret_cast<const ControlRow*>(row)));
    if (const LRESULT answer = AnswerAccessibilityRequest(control, wParam, std::move(differences))) {
      return answer;
    }
  }
  if (message == WM_NCDESTROY) comctl::RemoveWindowSubclass(control, AnswerForDesign, kDesignSubclass);
  return comctl::DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

bool NeedsAccessibleDesign(const ControlRow& row) { return row.accessibleName != nullptr || IsLink(row); }

void AnswerAsDesigned(HWND control, const ControlRow& row) {
  if (!comctl::SetWindowSubclass(control, AnswerForDesign, kDesignSubclass, reinterpret_cast<DWORD_PTR>(&row))) {
    throw Failure("SetWindowSubclass");
  }
}

}  // namespace common
