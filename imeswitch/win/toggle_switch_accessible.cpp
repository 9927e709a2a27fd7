#include "imeswitch/win/toggle_switch_accessible.h"

#include <oleacc.h>

#include <memory>
#include <new>

#include "common/win/accessible.h"
#include "imeswitch/logic/quarnet_texts.h"

namespace imeswitch {
namespace {

bool IsOn(HWND toggle) { return SendMessageW(toggle, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The system knows the switch's own window class only as a client area (ROLE_SYSTEM_CLIENT, no
// check state, no default action): what a check box says differently is answered here from the
// window itself.
class ToggleSwitchDifferences final : public common::AccessibleDifferences {
 public:
  ToggleSwitchDifferences(HWND toggle, const wchar_t* name) : toggle_(toggle), name_(name) {}

  std::optional<LONG> Role() const override { return ROLE_SYSTEM_CHECKBUTTON; }
  // The window's own states (focusable while enabled, focused, unavailable, invisible) as the
  // standard object gives them, and checked when on.
  std::optional<LONG> State(LONG standard) const override {
    return IsOn(toggle_) ? standard | STATE_SYSTEM_CHECKED : standard;
  }
  std::optional<std::wstring> Name() const override {
    if (name_ == nullptr) return std::nullopt;
    return std::wstring(name_);
  }
  std::optional<std::wstring> DefaultAction() const override {
    return IsOn(toggle_) ? kToggleTurnOffAction : kToggleTurnOnAction;
  }
  // As a check box's: a posted click, which runs once the tool's call has returned.
  bool DoDefaultAction() override {
    PostMessageW(toggle_, BM_CLICK, 0, 0);
    return true;
  }

 private:
  HWND toggle_;
  const wchar_t* name_;
};

}  // namespace

LRESULT AnswerToggleAccessibilityRequest(HWND toggle, WPARAM wParam, const wchar_t* name) noexcept {
  std::unique_ptr<common::AccessibleDifferences> differences(new (std::nothrow) ToggleSwitchDifferences(toggle, name));
  return common::AnswerAccessibilityRequest(toggle, wParam, std::move(differences));
}

}  // namespace imeswitch
