// The in-memory Quarnet view of the logic tests, held to the QuarnetView contract.
#include "tests/native/quarnet_view_contract.h"

#include "tests/native/fake_quarnet_view.h"

namespace imeswitch::contract {
namespace {

class FakeQuarnetWindow {
 public:
  FakeQuarnetWindow() {
    view_.onSwitchClick = [this] { heard_.push_back(view_.switchOn); };
  }
  FakeQuarnetWindow(const FakeQuarnetWindow&) = delete;
  FakeQuarnetWindow& operator=(const FakeQuarnetWindow&) = delete;

  bool Ready() const { return true; }
  QuarnetView& View() { return view_; }
  void UserTogglesTheSwitch() { view_.UserToggles(); }
  void UserChecks(PolicyChoice choice) { view_.UserChecks(choice); }
  std::vector<bool> SwitchClicksHeard() const { return heard_; }
  std::wstring Memo() const { return view_.memo; }
  std::wstring Recommendation() const { return view_.caption; }

 private:
  fakes::FakeQuarnetView view_;
  std::vector<bool> heard_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, QuarnetViewContract, FakeQuarnetWindow);

}  // namespace
}  // namespace imeswitch::contract
