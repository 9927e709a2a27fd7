#include "chooser/logic/help_launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/chooser_fakes.h"

namespace chooser {
namespace {

using fakes::EventLog;

// One click's boxes and shell.
struct Click {
  EventLog log;
  fakes::FakeDialogs dialogs{log};
  fakes::FakeShell shell{log};
};

const std::wstring kAddress = HelpPageAddress();

TEST(HelpPage, TheExplanationComesFirstThenTheShellOpensTheAddress) {
  Click click;
  OpenHelpPage(click.shell, click.dialogs);

  EXPECT_EQ(click.log, (EventLog{L"message", L"shell"}));
  EXPECT_EQ(click.dialogs.messages, std::vector<std::wstring>{HelpExplanation(kAddress)});
  EXPECT_EQ(click.shell.requests, (std::vector<ShellRequest>{{L"open", kAddress, L"", L"", 1}}));
  EXPECT_EQ(click.dialogs.launchFailures, 0);
}

TEST(HelpPage, AFailedOpenIsReportedOnceAfterTheExplanation) {
  for (const auto& [result, opened] : fakes::kShellOutcomes) {
    SCOPED_TRACE(result);
    Click click;
    click.shell.result = result;
    OpenHelpPage(click.shell, click.dialogs);

    std::vector<std::wstring> expected{HelpExplanation(kAddress)};
    if (!opened) expected.push_back(OpenFailureMessage(kAddress));
    EXPECT_EQ(click.dialogs.messages, expected);
  }
}

TEST(HelpPage, AFailureOnTheWayToTheShellGivesTheOpenFailureMessageOnce) {
  struct Case {
    const char* name;
    bool explanationFails = false;
    bool shellFails = false;
    bool shellAsked;
  };
  const Case cases[] = {
      {.name = "the explanation box fails", .explanationFails = true, .shellAsked = false},
      {.name = "the shell call fails", .shellFails = true, .shellAsked = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click click;
    click.dialogs.failingMessages = c.explanationFails ? 1 : 0;
    click.shell.fail = c.shellFails;
    OpenHelpPage(click.shell, click.dialogs);

    EXPECT_EQ(click.shell.requests.size(), c.shellAsked ? 1u : 0u);
    EXPECT_EQ(click.dialogs.messages,
              (std::vector<std::wstring>{HelpExplanation(kAddress), OpenFailureMessage(kAddress)}));
  }
}

TEST(ImeSwitch, StartsQuarnetFromTheProgramFolderAndReportsAFailedStart) {
  for (const auto& [result, started] : fakes::kShellOutcomes) {
    SCOPED_TRACE(result);
    Click click;
    click.shell.result = result;
    StartImeSwitch(fakes::kProgramFolder, click.shell, click.dialogs);

    EXPECT_EQ(click.shell.requests,
              (std::vector<ShellRequest>{{L"open", fakes::kProgramFolder + kImeSwitchProgram, L"", std::nullopt, 5}}));
    EXPECT_EQ(click.dialogs.launchFailures, started ? 0 : 1);
    EXPECT_TRUE(click.dialogs.messages.empty());
  }
}

}  // namespace
}  // namespace chooser
