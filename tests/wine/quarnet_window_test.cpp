// Quarnet's window against the real registry of the prefix: what it shows at start, its size
// and layout, the switch and the policy button with their log lines, the re-entrant flip of the
// switch, a per-user value that disappears, and the error box of a failed write.
// A test runs only where neither IME setting exists yet (a throw-away Wine prefix) and removes
// every key it made, from the first one that was missing.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "accessibility.h"
#include "driver.h"
#include "imeswitch/win/quarnet_layout.h"

namespace quarnet_tests {
namespace {

using namespace driver;
using namespace imeswitch;  // the control ids
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// ---- The two settings ------------------------------------------------------------------

constexpr wchar_t kSwitchKey[] =
    L"Software\\Microsoft\\Input\\TSF\\Tsf3Override\\{03b5835f-f03c-411b-9ce2-aa23e1171e36}";
constexpr wchar_t kSwitchValue[] = L"NoTsf3Override2";
constexpr wchar_t kPolicyKey[] = L"Software\\Policies\\Microsoft\\InputMethod\\Settings\\JPN";
constexpr wchar_t kPolicyValue[] = L"ConfigureImeVersion";

// What a setting holds in the registry, as a test plants it and reads it back.
struct Stored {
  enum class Kind { NoKey, NoValue, Dword, String, Other } kind = Kind::NoKey;
  DWORD number = 0;
  std::wstring text;
  bool operator==(const Stored&) const = default;
};
Stored NoKey() { return {}; }
Stored NoValue() { return {Stored::Kind::NoValue, 0, {}}; }
Stored Dword(DWORD number) { return {Stored::Kind::Dword, number, {}}; }
Stored String(std::wstring text) { return {Stored::Kind::String, 0, std::move(text)}; }

void PrintTo(const Stored& s, std::ostream* out) {
  switch (s.kind) {
    case Stored::Kind::NoKey: *out << "no key"; return;
    case Stored::Kind::NoValue: *out << "key without the value"; return;
    case Stored::Kind::Dword: *out << "REG_DWORD " << s.number; return;
    case Stored::Kind::String: *out << "REG_SZ \"" << ToUtf8(s.text) << "\""; return;
    case Stored::Kind::Other: *out << "a value of type " << s.number; return;
  }
}

bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The first key of `path`, from the root down, that does not exist; empty when all do.
std::wstring FirstMissingKey(const std::wstring& path) {
  for (size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
    const std::wstring prefix = path.substr(0, end);
    if (!KeyExists(prefix)) return prefix;
    if (end == std::wstring::npos) return {};
  }
}

Stored Read(const wchar_t* keyPath, const wchar_t* name) {
  if (!KeyExists(keyPath)) return NoKey();
  DWORD type = REG_NONE;
  BYTE data[256] = {};
  DWORD size = sizeof data;
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, keyPath, name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size);
  if (status == ERROR_FILE_NOT_FOUND) return NoValue();
  if (status != ERROR_SUCCESS) return {Stored::Kind::Other, static_cast<DWORD>(status), {}};
  if (type == REG_DWORD && size == sizeof(DWORD)) return Dword(*reinterpret_cast<DWORD*>(data));
  if (type == REG_SZ) return String(reinterpret_cast<const wchar_t*>(data));
  return {Stored::Kind::Other, type, {}};
}

// Makes the setting hold exactly `what`, the key created or removed as needed.
void Plant(const wchar_t* keyPath, const wchar_t* name, const Stored& what) {
  if (what.kind == Stored::Kind::NoKey) {
    RegDeleteTreeW(HKEY_CURRENT_USER, keyPath);
    ASSERT_FALSE(KeyExists(keyPath));
    return;
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  LSTATUS status = ERROR_SUCCESS;
  if (what.kind == Stored::Kind::NoValue) {
    RegDeleteValueW(key, name);
  } else if (what.kind == Stored::Kind::Dword) {
    status = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&what.number),
                            sizeof what.number);
  } else {
    status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(what.text.c_str()),
                            static_cast<DWORD>((what.text.size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
  ASSERT_EQ(status, ERROR_SUCCESS);
  ASSERT_EQ(Read(keyPath, name), what);
}

// ---- The texts the window shows ---------------------------------------------------------

const std::wstring kIntroduction =
    L"「以前のバージョンのMicrosoft IMEを使う」設定が手間であり、また、Windows Updateの状況によっては"
    L"設定できないこともあるために作りました。基本は左側で設定します。左側で設定できないときには右側の"
    L"「強制」設定をするといいと思います。右側の「強制」設定はWindows 10 Homeでは有効ではないと思います。";
const std::wstring kNotConfiguredCaption = L"未構成です。設定できません。";
const std::wstring kOnCaption = L"適切です\u3000オン（右側）のままにすることをおすすめします";
const std::wstring kOffCaption = L"不適切です\u3000オン（右側）にすることをおすすめします";

const std::wstring kNotConfiguredLine =
    L"「以前のバージョンのMicrosoft IMEを使う」の設定は未構成です。設定できません。"
    L"Windows 10 Proの場合、右側の「強制」設定をおすすめします。";
const std::wstring kSwitchOnLine = L"左側：オンに設定しました";
const std::wstring kSwitchOffLine = L"左側：オフに設定しました";
const std::wstring kPolicyRemovedLine = L"右側：未構成にしました";
const std::wstring kPolicyUnreadableLine = L"すでに未構成となってます";
const std::wstring kPolicyEnabledLine = L"右側：有効（旧バージョンを強制)にしました";
const std::wstring kPolicyDisabledLine = L"右側：無効（新バージョンを強制）にしました";

// The memo after the introduction and these log lines, each added as the memo's next line.
std::wstring Memo(const std::vector<std::wstring>& lines) {
  std::wstring text = kIntroduction;
  for (const std::wstring& line : lines) text += L"\r\n" + line;
  return text;
}

// ---- The fixture -----------------------------------------------------------------------

// The radio buttons of the policy group; 0 stands for none.
constexpr int kRadios[] = {kRbNotConfigured, kRbEnabled, kRbDisabled};
constexpr int kNoRadio = 0;

// The start-up phase ends with the first tick of a 300 ms timer that starts before the window
// shows; this much after the window showed it is surely over.
constexpr milliseconds kAfterStartUp{800};

class QuarnetWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* path : {kSwitchKey, kPolicyKey}) {
      std::wstring missing = FirstMissingKey(path);
      if (missing.empty()) GTEST_SKIP() << "a real IME setting exists here; left alone";
      madeKeys_.push_back(std::move(missing));
    }
    ASSERT_TRUE(CopyFile(DistDir() + L"Quarnet.exe", exe_));
  }
  void TearDown() override {
    program_.reset();  // ends the program first: nothing writes while the keys go
    for (const std::wstring& key : madeKeys_) RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  }

  static void PlantSwitch(const Stored& what) { Plant(kSwitchKey, kSwitchValue, what); }
  static void PlantPolicy(const Stored& what) { Plant(kPolicyKey, kPolicyValue, what); }
  static Stored SwitchValue() { return Read(kSwitchKey, kSwitchValue); }
  static Stored PolicyValue() { return Read(kPolicyKey, kPolicyValue); }

  // Starts Quarnet (ending one that runs) and waits for its window.
  void Start() {
    program_.reset();
    program_.emplace(Program::Start(exe_));
    window_ = program_->MainWindow(L"TfQuarnet");
    shownAt_ = Clock::now();
    ASSERT_NE(window_, nullptr) << "no Quarnet window";
  }
  void WaitForStartUpToEnd() const { std::this_thread::sleep_until(shownAt_ + kAfterStartUp); }

  HWND Control(int id) const { return FindChildById(window_, id); }
  HWND Switch() const { return Control(kTgsQuarnet); }
  bool SwitchOn() const { return IsChecked(Switch()); }
  bool SwitchEnabled() const { return IsWindowEnabled(Switch()) != FALSE; }
  std::wstring Recommendation() const { return Text(Control(kLbOsusume)); }
  std::wstring MemoText() const { return Text(Control(kMmMemo)); }
  int CheckedRadio() const {
    int checked = kNoRadio;
    for (int radio : kRadios) {
      if (!IsChecked(Control(radio))) continue;
      EXPECT_EQ(checked, kNoRadio) << "two radio buttons checked: " << checked << ", " << radio;
      checked = radio;
    }
    return checked;
  }

  // Expects the switch to show this state through its check state and its caption.
  void ExpectSwitch(bool on, bool enabled) const {
    EXPECT_EQ(SwitchOn(), on) << "BM_GETCHECK";
    EXPECT_EQ(Text(Switch()), on ? L"オン" : L"オフ");
    EXPECT_EQ(SwitchEnabled(), enabled);
  }

  // Waits until the memo holds `expected`, then checks it (so a mismatch prints both).
  void ExpectMemoBecomes(const std::wstring& expected) const {
    WaitUntil([&] { return MemoText() == expected; }, 5000);
    EXPECT_EQ(MemoText(), expected) << ToUtf8(MemoText());
  }

  // Returns once Quarnet has handled everything posted to it so far (clicks by Click and
  // MouseClick): a selection posted to the memo after them shows only once those are done.
  void HandledSoFar() {
    HWND memo = Control(kMmMemo);
    mark_ = mark_ % 50 + 1;
    PostMessageW(memo, EM_SETSEL, mark_, mark_ + 1);
    const auto expected = static_cast<LRESULT>(MAKELONG(mark_, mark_ + 1));
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(memo, EM_GETSEL, 0, 0) == expected; }, 5000))
        << "Quarnet does not handle its messages";
  }

  TempFolder folder_{L"quarnet テスト"};
  std::wstring exe_ = folder_.Sub(L"Quarnet.exe");
  std::optional<Program> program_;
  HWND window_ = nullptr;
  Clock::time_point shownAt_;

 private:
  std::vector<std::wstring> madeKeys_;
  int mark_ = 0;
};

// ---- Start states ----------------------------------------------------------------------

struct SwitchStart {
  const char* name;
  Stored planted;
  bool enabled;
  bool on;
  const std::wstring* caption;
};
struct PolicyStart {
  const char* name;
  Stored planted;
  int checked;
};

const SwitchStart kSwitchStarts[] = {
    {"SwitchKeyMissing", NoKey(), false, false, &kNotConfiguredCaption},
    {"Switch0", Dword(0), true, false, &kOffCaption},
    {"Switch1", Dword(1), true, true, &kOnCaption},
    {"Switch2", Dword(2), true, true, &kOnCaption},
};
const PolicyStart kPolicyStarts[] = {
    {"PolicyKeyMissing", NoKey(), kRbNotConfigured},
    {"Policy0", Dword(0), kRbDisabled},
    {"Policy1", Dword(1), kRbEnabled},
    {"Policy2", Dword(2), kNoRadio},
    {"PolicyString", String(L"1"), kRbNotConfigured},
};

void PrintTo(const SwitchStart& s, std::ostream* out) { *out << s.name; }
void PrintTo(const PolicyStart& p, std::ostream* out) { *out << p.name; }

class QuarnetStartTest : public QuarnetWindowTest,
                         public testing::WithParamInterface<std::tuple<SwitchStart, PolicyStart>> {};

TEST_P(QuarnetStartTest, ShowsBothSettingsAndWritesNothing) {
  const auto& [sw, policy] = GetParam();
  PlantSwitch(sw.planted);
  PlantPolicy(policy.planted);
  Start();

  ExpectSwitch(sw.on, sw.enabled);
  EXPECT_EQ(Recommendation(), *sw.caption) << ToUtf8(Recommendation());
  EXPECT_EQ(CheckedRadio(), policy.checked);
  const std::wstring memo = sw.enabled ? Memo({}) : Memo({kNotConfiguredLine});
  EXPECT_EQ(MemoText(), memo) << ToUtf8(MemoText());

  // Neither the first refresh nor the end of the start-up phase writes or logs anything.
  WaitForStartUpToEnd();
  HandledSoFar();
  EXPECT_EQ(SwitchValue(), sw.planted);
  EXPECT_EQ(PolicyValue(), policy.planted);
  EXPECT_EQ(MemoText(), memo) << ToUtf8(MemoText());
  ExpectSwitch(sw.on, sw.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Quarnet, QuarnetStartTest, testing::Combine(testing::ValuesIn(kSwitchStarts), testing::ValuesIn(kPolicyStarts)),
    [](const testing::TestParamInfo<QuarnetStartTest::ParamType>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// ---- Window size and layout ------------------------------------------------------------

// A control's place at the design density of 106 dpi, in the form's client area.
struct DesignRect {
  int id;
  int left, top, width, height;  // a width or height of 0 is not checked (it follows the text)
};

const DesignRect kDesign[] = {
    {kLabel1, 16, 17, 250, 0},
    {kTgsQuarnet, 58, 64, 0, 30},
    {kLbOsusume, 16, 108, 277, 53},
    {kLabel3, 328, 8, 0, 0},
    {kLabel2, 328, 28, 249, 0},
    {kGroupBox1, 325, 66, 278, 100},
    {kRbNotConfigured, 325 + 12, 66 + 20, 145, 17},
    {kRbEnabled, 325 + 12, 66 + 43, 170, 17},
    {kRbDisabled, 325 + 12, 66 + 66, 170, 17},
    {kBtSet, 528, 99, 67, 37},
    {kMmMemo, 3, 184, 606, 189},
};

TEST_F(QuarnetWindowTest, CaptionClientSizeAndLayoutFollowTheScreenDensity) {
  struct Density {
    int dpi;
    SIZE client;  // 611 × 373 at 106 dpi, scaled and rounded
  };
  // 611·144/106 = 830.04 and 373·144/106 = 506.7.
  for (const Density d : {Density{96, {553, 338}}, Density{106, {611, 373}}, Density{144, {830, 507}}}) {
    SCOPED_TRACE(testing::Message() << d.dpi << " dpi");
    ScopedDpi dpi(static_cast<DWORD>(d.dpi));
    Start();
    EXPECT_EQ(Text(window_), L"Quarnet");
    const SIZE client = ClientSize(window_);
    EXPECT_EQ(client.cx, d.client.cx);
    EXPECT_EQ(client.cy, d.client.cy);

    // Each control where the design puts it, scaled; a radio button's place is scaled
    // relative to its group box, so a pixel of rounding is allowed.
    const auto scale = [&](int pixels) { return MulDiv(pixels, d.dpi, 106); };
    for (const DesignRect& c : kDesign) {
      SCOPED_TRACE(testing::Message() << "control " << c.id);
      HWND control = Control(c.id);
      ASSERT_NE(control, nullptr);
      const RECT r = RectInParent(control);
      EXPECT_NEAR(r.left, scale(c.left), 1);
      EXPECT_NEAR(r.top, scale(c.top), 1);
      if (c.width) {
        EXPECT_NEAR(r.right - r.left, scale(c.width), 1);
      }
      if (c.height) {
        EXPECT_NEAR(r.bottom - r.top, scale(c.height), 1);
      }
    }
  }
}

TEST_F(QuarnetWindowTest, OnlyTheMemoFollowsTheWindowSize) {
  ScopedDpi dpi(96);
  Start();
  std::vector<RECT> before;
  for (const DesignRect& c : kDesign) before.push_back(RectInParent(Control(c.id)));
  const RECT frame = ScreenRect(window_);
  ASSERT_TRUE(SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left + 120,
                           frame.bottom - frame.top + 70, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  const SIZE client = ClientSize(window_);
  ASSERT_EQ(client.cx, 553 + 120);
  ASSERT_EQ(client.cy, 338 + 70);

  for (size_t i = 0; i < std::size(kDesign); ++i) {
    SCOPED_TRACE(testing::Message() << "control " << kDesign[i].id);
    const RECT was = before[i];
    const RECT now = RectInParent(Control(kDesign[i].id));
    const bool memo = kDesign[i].id == kMmMemo;
    EXPECT_EQ(now.left, was.left);
    EXPECT_EQ(now.top, was.top);
    EXPECT_EQ(now.right, was.right + (memo ? 120 : 0));
    EXPECT_EQ(now.bottom, was.bottom + (memo ? 70 : 0));
  }
}

// ---- The switch ------------------------------------------------------------------------

TEST_F(QuarnetWindowTest, MouseTogglesOnAndSpaceTogglesOffAfterTheStartUpPhase) {
  PlantSwitch(Dword(0));
  Start();
  WaitForStartUpToEnd();

  MouseClick(Switch());
  EXPECT_TRUE(WaitUntil([&] { return SwitchValue() == Dword(1); }, 5000));
  HandledSoFar();
  EXPECT_EQ(SwitchValue(), Dword(1));
  EXPECT_EQ(MemoText(), Memo({kSwitchOnLine})) << ToUtf8(MemoText());
  EXPECT_EQ(Recommendation(), kOnCaption) << ToUtf8(Recommendation());
  ExpectSwitch(true, true);
  EXPECT_EQ(PolicyValue(), NoKey()) << "the switch leaves the policy alone";

  ASSERT_EQ(FocusedWindow(window_), Switch()) << "a click gives the switch the focus";
  ASSERT_TRUE(PressKeys(window_, {L"Space"}));
  EXPECT_TRUE(WaitUntil([&] { return SwitchValue() == Dword(0); }, 5000));
  ExpectMemoBecomes(Memo({kSwitchOnLine, kSwitchOffLine}));
  EXPECT_EQ(SwitchValue(), Dword(0));
  EXPECT_EQ(Recommendation(), kOffCaption) << ToUtf8(Recommendation());
  ExpectSwitch(false, true);
}

TEST_F(QuarnetWindowTest, ToggleDuringTheStartUpPhaseWritesNothingAndTheNextRefreshStoresIt) {
  PlantSwitch(Dword(0));
  // The start-up phase begins after the window and its controls are created, the switch
  // last. The last moment at which the switch did not exist yet bounds that from below, so
  // a click handled less than 300 ms after it is surely handled within the phase. The user
  // here clicks half-way through that time, so a phase much too short shows as well.
  std::optional<Clock::time_point> lastAbsent, flipped;
  std::thread user([&] {
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(10);
    HWND window = nullptr;
    HWND toggle = nullptr;
    for (Clock::time_point before; !toggle && (before = Clock::now()) < giveUp; Sleep(1)) {
      window = FindWindowW(L"TfQuarnet", nullptr);
      toggle = window ? FindChildById(window, kTgsQuarnet) : nullptr;
      if (!toggle) lastAbsent = before;
    }
    if (!toggle || !lastAbsent) return;
    std::this_thread::sleep_until(*lastAbsent + milliseconds(150));
    while (!IsWindowVisible(window) && Clock::now() < giveUp) Sleep(1);
    MouseClick(toggle);
    while (!IsChecked(toggle) && Clock::now() < giveUp) Sleep(1);
    if (IsChecked(toggle)) flipped = Clock::now();
  });
  Start();
  user.join();
  ASSERT_TRUE(lastAbsent && flipped) << "the switch did not appear, or the click did not flip it";
  const auto handledAfter = std::chrono::duration_cast<milliseconds>(*flipped - *lastAbsent);
  if (handledAfter >= milliseconds(280)) {
    GTEST_SKIP() << "the click was handled " << handledAfter.count()
                 << " ms after the window was created: it may have come after the start-up phase";
  }
  HandledSoFar();
  EXPECT_EQ(SwitchValue(), Dword(0)) << "nothing written";
  EXPECT_EQ(MemoText(), Memo({})) << ToUtf8(MemoText());
  EXPECT_EQ(Recommendation(), kOffCaption) << "the recommendation stays as it was";
  ExpectSwitch(true, true);

  // After the phase the next refresh finds the switch on over a stored 0 and flips it back,
  // which acts as a toggle by the user: 0 is stored and logged.
  WaitForStartUpToEnd();
  Click(Control(kBtSet));
  ExpectMemoBecomes(Memo({kSwitchOffLine}));
  HandledSoFar();
  EXPECT_EQ(MemoText(), Memo({kSwitchOffLine})) << ToUtf8(MemoText());
  ExpectSwitch(false, true);
  EXPECT_EQ(Recommendation(), kOffCaption) << ToUtf8(Recommendation());
  EXPECT_EQ(SwitchValue(), Dword(0));
  EXPECT_EQ(PolicyValue(), NoKey()) << "no policy was there to remove";
}

TEST_F(QuarnetWindowTest, ValueChangedElsewhereFlipsTheSwitchAtTheNextRefreshWhichStoresIt) {
  // 2 shows that the flip writes: it stores 1, not what another program left.
  for (const DWORD external : {1u, 2u}) {
    SCOPED_TRACE(testing::Message() << "changed to " << external);
    PlantSwitch(Dword(0));
    PlantPolicy(NoKey());
    Start();
    WaitForStartUpToEnd();
    PlantSwitch(Dword(external));
    HandledSoFar();
    ExpectSwitch(false, true);  // the window does not watch the registry

    Click(Control(kBtSet));
    ExpectMemoBecomes(Memo({kSwitchOnLine}));
    HandledSoFar();
    EXPECT_EQ(MemoText(), Memo({kSwitchOnLine})) << "one switch line and no policy line";
    EXPECT_EQ(SwitchValue(), Dword(1));
    EXPECT_EQ(PolicyValue(), NoKey());
    ExpectSwitch(true, true);
    EXPECT_EQ(Recommendation(), kOnCaption) << ToUtf8(Recommendation());
    EXPECT_EQ(CheckedRadio(), kRbNotConfigured);
  }
}

TEST_F(QuarnetWindowTest, SwitchValueDeletedAfterStartIsNotConfiguredForGood) {
  PlantSwitch(Dword(1));
  Start();
  WaitForStartUpToEnd();
  PlantSwitch(NoValue());  // another program deletes the value

  // The toggle finds nothing to store, and so does its refresh: the line comes twice.
  MouseClick(Switch());
  HandledSoFar();
  EXPECT_EQ(MemoText(), Memo({kNotConfiguredLine, kNotConfiguredLine})) << ToUtf8(MemoText());
  EXPECT_EQ(Recommendation(), kNotConfiguredCaption) << ToUtf8(Recommendation());
  ExpectSwitch(false, false);  // off, as the toggle left it, and disabled
  EXPECT_EQ(SwitchValue(), NoValue()) << "nothing is created";

  // Each later refresh that still finds no value adds the line once more.
  Click(Control(kBtSet));
  HandledSoFar();
  EXPECT_EQ(MemoText(), Memo({kNotConfiguredLine, kNotConfiguredLine, kNotConfiguredLine}));

  // The value comes back: the switch stays disabled and keeps its caption; a refresh then
  // neither logs nor flips, and a click on the disabled switch does nothing.
  PlantSwitch(Dword(1));
  Click(Control(kBtSet));
  MouseClick(Switch());
  HandledSoFar();
  EXPECT_EQ(MemoText(), Memo({kNotConfiguredLine, kNotConfiguredLine, kNotConfiguredLine}));
  EXPECT_EQ(Recommendation(), kNotConfiguredCaption) << ToUtf8(Recommendation());
  ExpectSwitch(false, false);
  EXPECT_EQ(SwitchValue(), Dword(1));
}

TEST_F(QuarnetWindowTest, SwitchKeyMissingAtStartLogsTheLineAgainAtEveryRefresh) {
  PlantPolicy(Dword(1));
  Start();
  EXPECT_EQ(MemoText(), Memo({kNotConfiguredLine}));
  for (int clicks = 1; clicks <= 2; ++clicks) {
    // rbEnabled is checked: each click stores 1 again and refreshes.
    Click(Control(kBtSet));
    HandledSoFar();
    std::vector<std::wstring> lines{kNotConfiguredLine};
    for (int i = 0; i < clicks; ++i) lines.insert(lines.end(), {kPolicyEnabledLine, kNotConfiguredLine});
    EXPECT_EQ(MemoText(), Memo(lines)) << clicks << " clicks: " << ToUtf8(MemoText());
  }
  ExpectSwitch(false, false);
  EXPECT_EQ(SwitchValue(), NoKey()) << "the switch key is never created";
}

// ---- The policy button -----------------------------------------------------------------

struct PolicyApply {
  const char* name;
  Stored before;
  int choose;  // the radio button to click before btSet; 0 keeps what the start checked
  bool altS;   // Alt+S instead of a click on btSet
  Stored after;
  const std::wstring* line;  // null: no line is added
  int checkedAfter;
};

const PolicyApply kPolicyApplies[] = {
    {"NotConfiguredRemovesTheValue", Dword(1), kRbNotConfigured, false, NoValue(), &kPolicyRemovedLine,
     kRbNotConfigured},
    {"NotConfiguredByAltSRemovesAZero", Dword(0), kRbNotConfigured, true, NoValue(),
     &kPolicyRemovedLine, kRbNotConfigured},
    {"NotConfiguredKeepsAString", String(L"1"), 0, false, String(L"1"), &kPolicyUnreadableLine,
     kRbNotConfigured},
    {"NotConfiguredWithoutAValueLogsNothing", NoKey(), 0, false, NoKey(), nullptr, kRbNotConfigured},
    {"EnabledCreatesTheKeyAndStores1", NoKey(), kRbEnabled, false, Dword(1), &kPolicyEnabledLine,
     kRbEnabled},
    {"EnabledByAltSOverAString", String(L"0"), kRbEnabled, true, Dword(1), &kPolicyEnabledLine,
     kRbEnabled},
    {"DisabledStores0", Dword(1), kRbDisabled, false, Dword(0), &kPolicyDisabledLine, kRbDisabled},
    {"DisabledByAltS", NoKey(), kRbDisabled, true, Dword(0), &kPolicyDisabledLine, kRbDisabled},
    {"NoChoiceOver2Stores0", Dword(2), 0, false, Dword(0), &kPolicyDisabledLine, kRbDisabled},
};

void PrintTo(const PolicyApply& c, std::ostream* out) { *out << c.name; }

class QuarnetPolicyTest : public QuarnetWindowTest, public testing::WithParamInterface<PolicyApply> {};

TEST_P(QuarnetPolicyTest, SetAppliesTheCheckedChoiceLogsItAndRefreshes) {
  const PolicyApply& c = GetParam();
  PlantSwitch(Dword(1));
  PlantPolicy(c.before);
  Start();
  if (c.choose) {
    Click(Control(c.choose));
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(Control(c.choose)); }, 3000));
  }
  if (c.altS) {
    ASSERT_TRUE(PressKeys(window_, {L"Alt+S"}));
  } else {
    Click(Control(kBtSet));
  }
  const std::wstring memo = c.line ? Memo({*c.line}) : Memo({});
  if (c.line) ExpectMemoBecomes(memo);
  HandledSoFar();
  EXPECT_EQ(MemoText(), memo) << ToUtf8(MemoText());
  EXPECT_EQ(PolicyValue(), c.after);
  EXPECT_EQ(CheckedRadio(), c.checkedAfter);
  EXPECT_EQ(SwitchValue(), Dword(1)) << "the button leaves the switch alone";
  ExpectSwitch(true, true);
}

INSTANTIATE_TEST_SUITE_P(Quarnet, QuarnetPolicyTest, testing::ValuesIn(kPolicyApplies),
                         [](const testing::TestParamInfo<PolicyApply>& info) { return info.param.name; });

// ---- The keyboard alone -----------------------------------------------------------------

TEST_F(QuarnetWindowTest, TheKeyboardAloneTogglesTheSwitchAndAppliesAPolicy) {
  PlantSwitch(Dword(0));
  PlantPolicy(NoKey());
  Start();
  WaitForStartUpToEnd();
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == Switch(); }, 3000))
      << "the switch is the first tab stop";
  ASSERT_TRUE(PressKeys(window_, {L"Space"}));
  ExpectMemoBecomes(Memo({kSwitchOnLine}));
  EXPECT_EQ(SwitchValue(), Dword(1));

  // Tab reaches the checked policy choice; the arrow key moves the choice, Alt+S applies it.
  ASSERT_TRUE(PressKeys(window_, {L"Tab"}));
  EXPECT_EQ(FocusedWindow(window_), Control(kRbNotConfigured));
  ASSERT_TRUE(PressKeys(window_, {L"Down", L"Alt+S"}));
  ExpectMemoBecomes(Memo({kSwitchOnLine, kPolicyEnabledLine}));
  EXPECT_EQ(PolicyValue(), Dword(1));

  // Tab leaves the memo too, back round to the switch.
  for (int i = 0; i < 3 && FocusedWindow(window_) != Control(kMmMemo); ++i) PressKeys(window_, {L"Tab"});
  ASSERT_EQ(FocusedWindow(window_), Control(kMmMemo));
  ASSERT_TRUE(PressKeys(window_, {L"Tab"}));
  EXPECT_EQ(FocusedWindow(window_), Switch());
}

TEST_F(QuarnetWindowTest, AccessibilityToolsSeeTheSwitchAsACheckBoxWithItsState) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  struct Case {
    const char* name;
    Stored value;
    bool on;
    bool enabled;
  };
  for (const Case& c : {Case{"on", Dword(1), true, true}, Case{"off", Dword(0), false, true},
                        Case{"not configured", NoKey(), false, false}}) {
    SCOPED_TRACE(c.name);
    PlantSwitch(c.value);
    Start();
    const AccessibleView view = AskAccessibility(Switch());
    EXPECT_EQ(view.role, ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_EQ(view.name, c.on ? L"オン" : L"オフ");
    EXPECT_EQ((view.state & STATE_SYSTEM_CHECKED) != 0, c.on);
    EXPECT_EQ((view.state & STATE_SYSTEM_UNAVAILABLE) != 0, !c.enabled);
  }
  CoUninitialize();
}

#ifdef __x86_64__  // the debugger below reads the x86_64 registers of the stopped call
// ---- A failed write of the per-user switch ---------------------------------------------

// Plays the other program that deletes the per-user key at the worst moment. It debugs
// Quarnet, stops it where it enters RegSetValueExW to store `valueName`, deletes the key
// there and lets it go on: the write into the handle of the deleted key then really fails
// (ERROR_KEY_DELETED), as it would if the key went between Quarnet's open and its write.
class KeyDeletedAtWrite {
 public:
  KeyDeletedAtWrite(DWORD pid, std::wstring key, std::wstring valueName)
      : pid_(pid), key_(std::move(key)), valueName_(std::move(valueName)) {
    // System DLLs lie at the same address in every process of a session.
    entry_ = reinterpret_cast<BYTE*>(
        GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "RegSetValueExW"));
    debugger_ = std::thread([this] { Run(); });
  }
  ~KeyDeletedAtWrite() {
    stop_ = true;
    debugger_.join();
  }
  KeyDeletedAtWrite(const KeyDeletedAtWrite&) = delete;
  KeyDeletedAtWrite& operator=(const KeyDeletedAtWrite&) = delete;

  // True once the breakpoint is in place; false if debugging is not possible here.
  bool WaitArmed() const {
    WaitUntil([this] { return armed_ || failed_; }, 5000);
    return armed_;
  }
  const std::string& failure() const { return failure_; }
  bool deleted() const { return deleted_; }

 private:
  void Fail(std::string why) {
    failure_ = std::move(why) + " (error " + std::to_string(GetLastError()) + ")";
    failed_ = true;
  }

  bool SetByte(BYTE value) {
    SIZE_T done = 0;
    const bool ok = WriteProcessMemory(process_, entry_, &value, 1, &done) && done == 1;
    FlushInstructionCache(process_, entry_, 1);
    return ok;
  }

  // The value name that the stopped call would store (its second argument).
  std::wstring ValueNameAt(DWORD64 address) const {
    wchar_t name[64] = {};
    SIZE_T done = 0;
    ReadProcessMemory(process_, reinterpret_cast<const void*>(address), name, sizeof name - 2, &done);
    return name;
  }

  // At the breakpoint: back to the original instruction; the key goes when the call is the
  // store of the value, else the thread steps over it and the breakpoint comes back.
  void OnBreakpoint(DWORD threadId) {
    HANDLE thread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, threadId);
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
    GetThreadContext(thread, &context);
    context.Rip = reinterpret_cast<DWORD64>(entry_);
    SetByte(original_);
    if (ValueNameAt(context.Rdx) == valueName_) {
      deleted_ = RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()) == ERROR_SUCCESS;
      done_ = true;
    } else {
      context.EFlags |= 0x100;  // trap after one instruction
      stepping_ = true;
    }
    SetThreadContext(thread, &context);
    CloseHandle(thread);
  }

  void Run() {
    if (!entry_) return Fail("RegSetValueExW not found");
    if (!DebugActiveProcess(pid_)) return Fail("DebugActiveProcess");
    DebugSetProcessKillOnExit(FALSE);
    while (!done_ && !stop_) {
      DEBUG_EVENT event{};
      if (!WaitForDebugEvent(&event, 50)) continue;
      DWORD status = DBG_CONTINUE;
      switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT: {
          if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
          process_ = event.u.CreateProcessInfo.hProcess;
          SIZE_T done = 0;
          BYTE mine[16], theirs[16];
          memcpy(mine, entry_, sizeof mine);
          if (!ReadProcessMemory(process_, entry_, theirs, sizeof theirs, &done) ||
              memcmp(mine, theirs, sizeof mine) != 0) {
            Fail("RegSetValueExW lies elsewhere in Quarnet");
            break;
          }
          original_ = theirs[0];
          if (SetByte(0xCC)) {
            armed_ = true;
          } else {
            Fail("WriteProcessMemory");
          }
          break;
        }
        case LOAD_DLL_DEBUG_EVENT:
          if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
          break;
        case EXCEPTION_DEBUG_EVENT: {
          const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
          if (record.ExceptionCode == EXCEPTION_BREAKPOINT && record.ExceptionAddress == entry_ &&
              armed_) {
            OnBreakpoint(event.dwThreadId);
          } else if (record.ExceptionCode == EXCEPTION_SINGLE_STEP && stepping_) {
            stepping_ = false;
            SetByte(0xCC);
          } else if (record.ExceptionCode != EXCEPTION_BREAKPOINT) {
            status = DBG_EXCEPTION_NOT_HANDLED;  // the program's own exceptions
          }
          break;
        }
        case EXIT_PROCESS_DEBUG_EVENT:
          done_ = true;
          break;
        default:
          break;
      }
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
      if (failed_) break;
    }
    // Leave no breakpoint behind when the write never came.
    if (armed_ && !done_ && !stepping_ && process_) SetByte(original_);
    DebugActiveProcessStop(pid_);
  }

  DWORD pid_;
  std::wstring key_;
  std::wstring valueName_;
  BYTE* entry_ = nullptr;
  HANDLE process_ = nullptr;  // owned by the debugging session
  BYTE original_ = 0;
  bool stepping_ = false;
  std::atomic<bool> armed_{false}, failed_{false}, done_{false}, stop_{false}, deleted_{false};
  std::string failure_;
  std::thread debugger_;
};

TEST_F(QuarnetWindowTest, FailedSwitchWriteIsReportedInAnErrorBoxAndTheProgramGoesOn) {
  PlantSwitch(Dword(0));
  Start();
  KeyDeletedAtWrite saboteur(program_->pid(), kSwitchKey, kSwitchValue);
  ASSERT_TRUE(saboteur.WaitArmed()) << saboteur.failure();
  WaitForStartUpToEnd();

  MouseClick(Switch());
  HWND box = WaitForDialog(program_->pid(), window_, 10000);
  ASSERT_NE(box, nullptr) << "no error box owned by the window";
  EXPECT_TRUE(saboteur.deleted()) << "the key was deleted at the write";
  EXPECT_EQ(Text(box), L"Quarnet");
  const std::vector<std::wstring> texts = DialogTexts(box);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], L"'NoTsf3Override2' の設定に失敗しました.") << ToUtf8(texts[0]);
  bool icon = false;
  for (HWND child : Children(box)) {
    icon |= ClassName(child) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
  }
  EXPECT_TRUE(icon) << "the box shows an icon";

  // Behind the box: the switch as the toggle left it, nothing logged, the caption unchanged.
  ExpectSwitch(true, true);
  EXPECT_EQ(MemoText(), Memo({})) << ToUtf8(MemoText());
  EXPECT_EQ(Recommendation(), kOffCaption) << ToUtf8(Recommendation());

  ASSERT_TRUE(DismissDialog(box, IDOK));
  ASSERT_TRUE(program_->Running());
  // It goes on: the next refresh finds the key gone.
  Click(Control(kBtSet));
  ExpectMemoBecomes(Memo({kNotConfiguredLine}));
  EXPECT_EQ(Recommendation(), kNotConfiguredCaption) << ToUtf8(Recommendation());
  EXPECT_FALSE(SwitchEnabled());
  EXPECT_EQ(SwitchValue(), NoKey());
  EXPECT_EQ(WaitForDialog(program_->pid(), window_, 300), nullptr) << "no second box";
}
#endif  // __x86_64__

}  // namespace
}  // namespace quarnet_tests
