#include "chooser/logic/help_launch.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chooser_fakes.h"

namespace chooser {
namespace {

using testing::EventLog;
using testing::FakeDialogs;
using testing::FakeShell;

// Shell results on both sides of the success limit; the largest stands for a "negative"
// handle, which counts as success because the result is compared without sign.
const std::vector<std::pair<std::uintptr_t, bool>> kShellResults{
    {0, false}, {2, false}, {32, false}, {33, true}, {~std::uintptr_t{0}, true}};

std::wstring ExpectedExplanation(const std::wstring& address) {
  return L"ノートパソコンなどで「変換」キーを押しやすくするために、\r\n"
         L"右手で使う２３個のキーを１列右にずらす設定方法があります。\r\n"
         L"そのために、ChangeKeyという非常駐型の無料ソフトウェアを使う方法を推奨しています。\r\n"
         L"[OK] をクリックすると、\r\n" +
         address +
         L"\r\nの説明ページを開きます。この説明ページに記載のように設定することをおすすめします。";
}

std::wstring ExpectedOpenFailure(const std::wstring& address) {
  return address + L" を開けませんでした。接続を確認してください。";
}

TEST(HelpPage, AddressIsHttpsOnTheBuildHostWithTheFixedPath) {
  const std::wstring address = HelpPageAddress();
  const std::wstring scheme = L"https://";
  const std::wstring path = L"/kb/setting/orz";
  ASSERT_GT(address.size(), scheme.size() + path.size());
  EXPECT_EQ(address.substr(0, scheme.size()), scheme);
  EXPECT_EQ(address.substr(address.size() - path.size()), path);
  const std::wstring host =
      address.substr(scheme.size(), address.size() - scheme.size() - path.size());
  EXPECT_EQ(host.find_first_of(L"/?#"), std::wstring::npos) << host;
}

TEST(HelpPage, ExplanationThenShellOpensTheAddress) {
  EventLog log;
  FakeDialogs dialogs(log);
  FakeShell shell(log);
  OpenHelpPage(shell, dialogs);

  const std::wstring address = HelpPageAddress();
  EXPECT_EQ(log, (EventLog{L"message", L"shell"}));
  EXPECT_EQ(dialogs.messages, std::vector<std::wstring>{ExpectedExplanation(address)});
  EXPECT_EQ(shell.requests, (std::vector<ShellRequest>{{L"open", address, L"", L"", 1}}));
  EXPECT_EQ(dialogs.launchFailures, 0);
}

TEST(HelpPage, FailedOpenIsReportedOnceAfterTheExplanation) {
  const std::wstring address = HelpPageAddress();
  for (const auto& [result, opened] : kShellResults) {
    SCOPED_TRACE(result);
    EventLog log;
    FakeDialogs dialogs(log);
    FakeShell shell(log);
    shell.result = result;
    OpenHelpPage(shell, dialogs);

    std::vector<std::wstring> expected{ExpectedExplanation(address)};
    if (!opened) expected.push_back(ExpectedOpenFailure(address));
    EXPECT_EQ(dialogs.messages, expected);
  }
}

TEST(HelpPage, FailureOnTheWayToTheShellGivesOneOpenFailureMessage) {
  const std::wstring address = HelpPageAddress();
  {
    SCOPED_TRACE("the explanation box fails");
    EventLog log;
    FakeDialogs dialogs(log);
    FakeShell shell(log);
    dialogs.failingMessages = 1;
    OpenHelpPage(shell, dialogs);

    EXPECT_TRUE(shell.requests.empty());
    EXPECT_EQ(dialogs.messages, (std::vector<std::wstring>{ExpectedExplanation(address),
                                                           ExpectedOpenFailure(address)}));
  }
  {
    SCOPED_TRACE("the shell call fails");
    EventLog log;
    FakeDialogs dialogs(log);
    FakeShell shell(log);
    shell.fail = true;
    OpenHelpPage(shell, dialogs);

    EXPECT_EQ(dialogs.messages, (std::vector<std::wstring>{ExpectedExplanation(address),
                                                           ExpectedOpenFailure(address)}));
  }
}

class ImeSwitchTest : public ::testing::TestWithParam<std::wstring> {};

TEST_P(ImeSwitchTest, StartsQuarnetByItsFullPathAndReportsAFailedStart) {
  for (const auto& [result, started] : kShellResults) {
    SCOPED_TRACE(result);
    EventLog log;
    FakeDialogs dialogs(log);
    FakeShell shell(log);
    shell.result = result;
    StartImeSwitch(GetParam(), shell, dialogs);

    EXPECT_EQ(
        shell.requests,
        (std::vector<ShellRequest>{{L"open", GetParam() + L"Quarnet.exe", L"", std::nullopt, 5}}));
    EXPECT_EQ(dialogs.launchFailures, started ? 0 : 1);
    EXPECT_TRUE(dialogs.messages.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(ProgramFolders, ImeSwitchTest,
                         ::testing::Values(L"C:\\Tools\\",
                                           L"C:\\Program Files\\親指 シフト 設定\\"),
                         [](const ::testing::TestParamInfo<std::wstring>& info) {
                           return info.index == 0 ? "Plain" : "SpacesAndJapanese";
                         });

}  // namespace
}  // namespace chooser
