#pragma once
// The Quarnet window as the controller sees it, in memory, for the logic tests. It keeps the
// QuarnetView contract (quarnet_view_contract.h), which holds it and the real window alike.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imeswitch/logic/quarnet_controller.h"

namespace imeswitch::fakes {

// Like the toggle switch, the switch fires its click event (onSwitchClick) when it is set to the
// other state, from code or by the user, after the state has changed.
class FakeQuarnetView final : public QuarnetView {
 public:
  static constexpr wchar_t kDesignCaption[] = L"(the design caption)";

  std::function<void()> onSwitchClick = [] {};

  bool switchOn = false;
  bool switchEnabled = true;
  std::wstring caption = kDesignCaption;
  std::optional<RgbColour> colour;
  std::wstring memo;
  std::vector<std::wstring> addedLines;
  std::optional<PolicyChoice> checkedChoice;
  bool timerRunning = true;
  int switchClicks = 0;

  // The user's toggle: ignored while disabled, else flips and fires the click event.
  void UserToggles() {
    if (!switchEnabled) return;
    switchOn = !switchOn;
    FireSwitchClick();
  }
  void UserChecks(PolicyChoice choice) { checkedChoice = choice; }

  bool IsSwitchOn() const override { return switchOn; }
  void SetSwitchOn(bool on) override {
    if (on == switchOn) return;
    switchOn = on;
    FireSwitchClick();
  }
  bool IsSwitchEnabled() const override { return switchEnabled; }
  void DisableSwitch() override { switchEnabled = false; }
  void SetRecommendationCaption(const std::wstring& text) override { caption = text; }
  void SetRecommendationColour(RgbColour c) override { colour = c; }
  void SetMemoText(const std::wstring& text) override { memo = text; }
  void AddMemoLine(const std::wstring& line) override {
    addedLines.push_back(line);
    memo = AppendMemoLine(memo, line);
  }
  bool IsPolicyChoiceChecked(PolicyChoice choice) const override { return checkedChoice == choice; }
  void CheckPolicyChoice(PolicyChoice choice) override { checkedChoice = choice; }
  void StopTimer() override { timerRunning = false; }

 private:
  void FireSwitchClick() {
    ++switchClicks;
    onSwitchClick();
  }
};

}  // namespace imeswitch::fakes
