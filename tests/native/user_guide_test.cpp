// The Japanese user guide quotes every text that the two programs show, each in an indented
// block of its own (four spaces, after a blank line), character for character and line for
// line; a line of a program's text too wide for the guide's 80 columns goes on in the guide's
// next line, indented by two more spaces. These tests hold the guide to the programs' own
// texts in both directions: a changed text cannot leave the guide behind, and the guide quotes
// nothing that the programs do not show. Paths, the help address and an account appear in the
// guide as placeholders in 〈 〉, which the tests pass to the programs' own message builders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "chooser/logic/apply_setting.h"
#include "chooser/logic/chooser_texts.h"
#include "chooser/logic/help_launch.h"
#include "common/logic/app_title.h"
#include "common/logic/failure_texts.h"
#include "imeswitch/logic/ime_settings.h"
#include "imeswitch/logic/quarnet_texts.h"
#include "common/logic/ascii_text.h"

namespace {

const std::wstring kFolder = L"〈フォルダー〉\\";
const std::wstring kChosenFile = kFolder + L"user\\〈設定ファイル名〉";
const std::wstring kActiveFile = kFolder + L"user\\setting.ini";
const std::wstring kRemapper = kFolder + L"Nimbra.exe";
const std::wstring kHelpAddress = L"〈説明ページのアドレス〉";
const std::wstring kAccount = L"〈PC 名〉\\〈ユーザー名〉";
const std::wstring kRunAsAccount = L"〈PC 名〉\\〈管理者のユーザー名〉";

struct ShownText {
  const char* what;
  std::wstring text;
};

// Every text either program shows, as it shows it.
std::vector<ShownText> ShownTexts() {
  using namespace chooser;
  using namespace imeswitch;
  return {
      {"chooser: prompt at start", kInitialPrompt},
      {"chooser: prompt after applying", kSuccessPrompt},
      {"chooser: chosen setting file missing", NotFoundMessage(kChosenFile)},
      {"chooser: Nimbra.exe missing", NotFoundMessage(kRemapper)},
      {"chooser: copy failed", CopyErrorMessage(kChosenFile, kActiveFile)},
      {"chooser: explanation before the help page", HelpExplanation(kHelpAddress)},
      {"chooser: help page not opened", OpenFailureMessage(kHelpAddress)},
      {"chooser: start failed", kLaunchFailureText},
      {"quarnet: introduction", kIntroduction},
      {"quarnet: another account's settings", OtherAccountLine(kAccount)},
      {"quarnet: the own account's settings instead", RunAsAccountLine(kAccount, kRunAsAccount)},
      {"quarnet: switch not configured, caption", kNotConfiguredCaption},
      {"quarnet: switch on, caption", kOnCaption},
      {"quarnet: switch off, caption", kOffCaption},
      {"quarnet: switch not configured, log", kNotConfiguredLine},
      {"quarnet: switch stored on", kSwitchStoredOnLine},
      {"quarnet: switch stored off", kSwitchStoredOffLine},
      {"quarnet: policy removed", kPolicyRemovedLine},
      {"quarnet: policy unreadable", kPolicyUnreadableLine},
      {"quarnet: policy enabled", kPolicyEnabledLine},
      {"quarnet: policy disabled", kPolicyDisabledLine},
      // The failure box adds a full stop to the registry error's message.
      {"quarnet: switch write failed", FailedWriteMessage(kSwitchValueName) + L"."},
      {"quarnet: no search for DLLs restricted to System32", kUnsafeDllSearchMessage},
      {"both: unexpected failure", common::kUnexpectedFailureText},
      {"both: window not made", common::kWindowCreationFailureText},
  };
}

// The captions of the message boxes, which the guide names in 「」.
std::vector<ShownText> BoxCaptions() {
  return {
      {"chooser's messages", common::DefaultApplicationTitle(L"NimbraChooser.exe", common::AsciiLowerCase)},
      {"chooser's start failure", chooser::kLaunchFailureCaption},
      {"quarnet's boxes", imeswitch::kApplicationTitle},
  };
}

void AppendCodePoint(std::wstring& out, std::uint32_t c) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (c >> 10));
      out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
      return;
    }
  }
  out += static_cast<wchar_t>(c);
}

// Decodes well-formed UTF-8, which is all the guide holds.
std::wstring FromUtf8(std::string_view bytes) {
  std::wstring out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < bytes.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    }
    AppendCodePoint(out, c);
    i += length;
  }
  return out;
}

std::wstring ReadGuide() {
  std::ifstream file(std::filesystem::path(NIMBRA_USER_GUIDE), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return FromUtf8(bytes);
}

// The lines of a text, without their line ends (LF or CRLF).
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

struct QuotedBlock {
  int line;  // 1-based, in the guide
  std::wstring text;
};

// Each run of lines indented by four spaces that follows a blank line, the indent removed and
// the lines joined with CRLF, as the programs break their messages; a line indented by six
// spaces goes on the line before it, joined with nothing between them.
std::vector<QuotedBlock> QuotedBlocks(const std::wstring& guide) {
  constexpr std::wstring_view kIndent = L"    ";
  constexpr std::wstring_view kContinued = L"      ";
  std::vector<QuotedBlock> blocks;
  bool inBlock = false;
  bool afterBlank = true;
  int number = 0;
  for (const std::wstring& line : Lines(guide)) {
    ++number;
    const bool indented = line.starts_with(kIndent);
    if (indented && inBlock) {
      blocks.back().text += line.starts_with(kContinued) ? line.substr(kContinued.size())
                                                         : L"\r\n" + line.substr(kIndent.size());
    } else if (indented && afterBlank) {
      blocks.push_back({number, line.substr(kIndent.size())});
      inBlock = true;
    } else {
      inBlock = false;
    }
    afterBlank = line.empty();
  }
  return blocks;
}

bool IsQuoted(const std::vector<QuotedBlock>& blocks, const std::wstring& text) {
  return std::any_of(blocks.begin(), blocks.end(),
                     [&](const QuotedBlock& block) { return block.text == text; });
}

bool IsShown(const std::wstring& text) {
  const std::vector<ShownText> shown = ShownTexts();
  return std::any_of(shown.begin(), shown.end(),
                     [&](const ShownText& candidate) { return candidate.text == text; });
}

class UserGuide : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(guide_.empty()) << "cannot read docs/user-guide-ja.md"; }

  const std::wstring guide_ = ReadGuide();
  const std::vector<QuotedBlock> quoted_ = QuotedBlocks(guide_);
};

TEST_F(UserGuide, QuotesEveryTextTheProgramsShow) {
  for (const ShownText& shown : ShownTexts()) {
    EXPECT_TRUE(IsQuoted(quoted_, shown.text)) << "not quoted as shown: " << shown.what;
  }
}

TEST_F(UserGuide, QuotesNothingTheProgramsDoNotShow) {
  for (const QuotedBlock& block : quoted_) {
    EXPECT_TRUE(IsShown(block.text))
        << "the block at line " << block.line << " of the guide is no text of the programs";
  }
}

TEST_F(UserGuide, NamesTheCaptionsOfTheMessageBoxes) {
  for (const ShownText& caption : BoxCaptions()) {
    EXPECT_TRUE(guide_.find(L"「" + caption.text + L"」") != std::wstring::npos)
        << "caption not named: " << caption.what;
  }
}

}  // namespace
