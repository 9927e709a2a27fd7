#pragma once
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

// What a control of ours shows accessibility tools: the system's standard object for its window
// (CreateStdAccessibleObject), with only what the control says differently about itself. As
// Microsoft's MSAA reference describes each control kind, so the tools meet our controls as they
// meet the native ones of that kind.
namespace common {

// What a control says of itself where the standard object would say something else. Each answer
// left empty, and every question about children, the standard object answers.
class AccessibleDifferences {
 public:
  virtual ~AccessibleDifferences() = default;
  // ROLE_SYSTEM_*.
  virtual std::optional<LONG> Role() const { return std::nullopt; }
  // STATE_SYSTEM_*, given the standard object's.
  virtual std::optional<LONG> State(LONG standard) const {
    static_cast<void>(standard);
    return std::nullopt;
  }
  virtual std::optional<std::wstring> Name() const { return std::nullopt; }
  virtual std::optional<std::wstring> DefaultAction() const { return std::nullopt; }
  // Does the default action, as a native control of the kind does it (most post a message to
  // themselves, so that the action runs after the tool's call has returned); false: the standard
  // object's is done instead.
  virtual bool DoDefaultAction() { return false; }
};

// The answer to WM_GETOBJECT (`wParam`) for the client object (OBJID_CLIENT) of `control`: the
// standard object with `differences`; 0, which leaves the message to the default handling,
// without differences or when the object cannot be made.
LRESULT AnswerAccessibilityRequest(HWND control, WPARAM wParam,
                                   std::unique_ptr<AccessibleDifferences> differences) noexcept;

}  // namespace common
