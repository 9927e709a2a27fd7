#include "imeswitch/logic/quarnet_controller.h"

#include <utility>

#include "imeswitch/logic/quarnet_texts.h"

namespace imeswitch {
namespace {

constexpr std::wstring_view kLineBreak = L"\r\n";

bool EndsWithLineBreak(std::wstring_view text) {
  return text.size() >= kLineBreak.size() &&
         text.substr(text.size() - kLineBreak.size()) == kLineBreak;
}

}  // namespace

QuarnetController::QuarnetController(QuarnetView& view, ImeSettings settings,
                                     std::wstring accountLine)
    : view_(view), settings_(std::move(settings)), accountLine_(std::move(accountLine)) {}

void QuarnetController::FormCreate() {
  IsStartup = true;
  view_.SetMemoText(kIntroduction);
  if (!accountLine_.empty()) view_.AddMemoLine(accountLine_);
  UpdateState();
}

void QuarnetController::UpdateState() {
  const std::int32_t switchValue = settings_.ReadSwitchValue();
  if (switchValue == kNotConfigured) ShowSwitchNotConfigured();
  if (view_.IsSwitchEnabled()) {
    const bool on = switchValue != 0;
    // Flipping the switch runs tgsQuarnetClick, with its own refresh, before this goes on.
    view_.SetSwitchOn(on);
    ShowRecommendation(on);
  }
  ShowPolicy(settings_.ReadPolicyValue());
}

void QuarnetController::tgsQuarnetClick() {
  if (IsStartup) return;
  const bool on = view_.IsSwitchOn();
  // A failed write throws from here and leaves caption, log and window as they are.
  switch (settings_.StoreSwitchValue(on)) {
    case SwitchStoreResult::NotConfigured:
      ShowSwitchNotConfigured();
      break;
    case SwitchStoreResult::Stored:
      view_.AddMemoLine(on ? kSwitchStoredOnLine : kSwitchStoredOffLine);
      ShowRecommendation(on);
      break;
  }
  UpdateState();
}

void QuarnetController::btSetClick() {
  ApplyPolicyChoice();
  UpdateState();
}

void QuarnetController::Timer1Timer() {
  IsStartup = false;
  view_.StopTimer();
}

void QuarnetController::ShowSwitchNotConfigured() {
  view_.DisableSwitch();
  view_.SetRecommendationCaption(kNotConfiguredCaption);
  view_.AddMemoLine(kNotConfiguredLine);
}

void QuarnetController::ShowRecommendation(bool switchOn) {
  view_.SetRecommendationCaption(switchOn ? kOnCaption : kOffCaption);
  view_.SetRecommendationColour(switchOn ? kLime : kRed);
}

void QuarnetController::ShowPolicy(std::int32_t policy) {
  switch (policy) {
    case kNotConfigured:
      view_.CheckPolicyChoice(PolicyChoice::NotConfigured);
      break;
    case 0:
      view_.CheckPolicyChoice(PolicyChoice::Disabled);
      break;
    case 1:
      view_.CheckPolicyChoice(PolicyChoice::Enabled);
      break;
    default:  // a value of no choice leaves the radio buttons as they are
      break;
  }
}

void QuarnetController::ApplyPolicyChoice() {
  if (view_.IsPolicyChoiceChecked(PolicyChoice::NotConfigured)) {
    switch (settings_.ClearPolicyValue()) {
      case PolicyClearResult::Removed:
        view_.AddMemoLine(kPolicyRemovedLine);
        break;
      case PolicyClearResult::Unreadable:
        view_.AddMemoLine(kPolicyUnreadableLine);
        break;
      case PolicyClearResult::NothingToRemove:
      case PolicyClearResult::RemovalFailed:  // the refresh shows the value still there
        break;
    }
  } else if (view_.IsPolicyChoiceChecked(PolicyChoice::Enabled)) {
    if (settings_.SetPolicyValue(1)) view_.AddMemoLine(kPolicyEnabledLine);
  } else {  // rbDisabled, or no choice checked at all
    if (settings_.SetPolicyValue(0)) view_.AddMemoLine(kPolicyDisabledLine);
  }
}

std::wstring MemoLineAddition(bool atLineStart, std::wstring_view line) {
  std::wstring addition;
  if (atLineStart) return addition.append(line).append(kLineBreak);
  return addition.append(kLineBreak).append(line);
}

std::wstring AppendMemoLine(std::wstring text, std::wstring_view line) {
  const bool atLineStart = text.empty() || EndsWithLineBreak(text);
  return text.append(MemoLineAddition(atLineStart, line));
}

}  // namespace imeswitch
