#include "imeswitch/logic/quarnet_controller.h"

#include <utility>

namespace imeswitch {
namespace {

constexpr std::wstring_view kLineBreak = L"\r\n";

const std::wstring kIntroduction =
    L"「以前のバージョンのMicrosoft IMEを使う」設定が手間であり、また、Windows "
    L"Updateの状況によっては設定できないこともあるために作りました。基本は左側で設定します。"
    L"左側で設定できないときには右側の「強制」設定をするといいと思います。"
    L"右側の「強制」設定はWindows 10 Homeでは有効ではないと思います。";

const std::wstring kNotConfiguredCaption = L"未構成です。設定できません。";
const std::wstring kNotConfiguredLine =
    L"「以前のバージョンのMicrosoft IMEを使う」の設定は未構成です。設定できません。"
    L"Windows 10 Proの場合、右側の「強制」設定をおすすめします。";
const std::wstring kOnCaption = L"適切です\u3000オン（右側）のままにすることをおすすめします";
const std::wstring kOffCaption = L"不適切です\u3000オン（右側）にすることをおすすめします";

const std::wstring kSwitchStoredOnLine = L"左側：オンに設定しました";
const std::wstring kSwitchStoredOffLine = L"左側：オフに設定しました";
const std::wstring kPolicyRemovedLine = L"右側：未構成にしました";
const std::wstring kPolicyUnreadableLine = L"すでに未構成となってます";
const std::wstring kPolicyEnabledLine = L"右側：有効（旧バージョンを強制)にしました";
const std::wstring kPolicyDisabledLine = L"右側：無効（新バージョンを強制）にしました";

bool EndsWithLineBreak(std::wstring_view text) {
  return text.size() >= kLineBreak.size() &&
         text.substr(text.size() - kLineBreak.size()) == kLineBreak;
}

}  // namespace

QuarnetController::QuarnetController(QuarnetView& view, ImeSettings settings)
    : view_(view), settings_(std::move(settings)) {}

void QuarnetController::FormCreate() {
  IsStartup = true;
  view_.SetMemoText(kIntroduction);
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
        break;
    }
  } else if (view_.IsPolicyChoiceChecked(PolicyChoice::Enabled)) {
    if (settings_.SetPolicyValue(1)) view_.AddMemoLine(kPolicyEnabledLine);
  } else {  // rbDisabled, or no choice checked at all
    if (settings_.SetPolicyValue(0)) view_.AddMemoLine(kPolicyDisabledLine);
  }
}

std::wstring AppendMemoLine(std::wstring text, std::wstring_view line) {
  if (text.empty() || EndsWithLineBreak(text)) return text.append(line).append(kLineBreak);
  return text.append(kLineBreak).append(line);
}

}  // namespace imeswitch
