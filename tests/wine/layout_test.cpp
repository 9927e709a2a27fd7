// Both windows laid out for the density Windows reports: the chooser scales up from its
// 96 dpi design only above 96; Quarnet scales from its 106 dpi design either way.
#include <gtest/gtest.h>

#include <optional>

#include "chooser/win/chooser_layout.h"
#include "driver.h"
#include "imeswitch/win/quarnet_layout.h"

namespace {

using namespace driver;

struct DpiCase {
  const char* name;
  const wchar_t* program;
  const wchar_t* windowClass;
  DWORD dpi;
  SIZE client;
  int controlId;   // a button whose place and size are checked
  RECT control;    // left, top, right, bottom in the client area
  int labelId;     // a label sized by its text, whose height follows the font
};

class DpiTest : public testing::TestWithParam<DpiCase> {
 protected:
  // Starts the program at `dpi` and returns the height of its label.
  std::optional<int> LabelHeightAt(DWORD dpi, const DpiCase& c, HWND* windowOut = nullptr) {
    ScopedDpi density(dpi);
    program_.emplace(Program::Start(exe_));
    HWND window = program_->MainWindow(c.windowClass);
    if (!window) return std::nullopt;
    if (windowOut) *windowOut = window;
    const RECT label = RectInParent(FindChildById(window, c.labelId));
    return label.bottom - label.top;
  }

  TempFolder folder_{L"dpi"};
  std::wstring exe_;
  std::optional<Program> program_;
};

TEST_P(DpiTest, ScalesTheClientAreaControlsAndFonts) {
  const DpiCase& c = GetParam();
  exe_ = folder_.Sub(c.program);
  ASSERT_TRUE(CopyFile(DistDir() + c.program, exe_));

  const std::optional<int> baseHeight = LabelHeightAt(96, c);
  ASSERT_TRUE(baseHeight.has_value());
  program_.reset();

  HWND window = nullptr;
  const std::optional<int> height = LabelHeightAt(c.dpi, c, &window);
  ASSERT_TRUE(height.has_value());
  const SIZE client = ClientSize(window);
  EXPECT_EQ(client.cx, c.client.cx);
  EXPECT_EQ(client.cy, c.client.cy);
  const RECT control = RectInParent(FindChildById(window, c.controlId));
  EXPECT_EQ(control.left, c.control.left);
  EXPECT_EQ(control.top, c.control.top);
  EXPECT_EQ(control.right, c.control.right);
  EXPECT_EQ(control.bottom, c.control.bottom);
  // Text grows with the density: the label's height in proportion, give or take a pixel or two.
  const double expected = *baseHeight * static_cast<double>(std::max<DWORD>(c.dpi, 96)) / 96.0;
  const double allowed = c.windowClass == std::wstring(L"TfQuarnet") ? 3.0 : 2.0;
  EXPECT_NEAR(*height, expected, allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Densities, DpiTest,
    testing::Values(
        DpiCase{"Chooser96", L"NimbraChooser.exe", L"TfChooser", 96, {656, 401}, chooser::kBtStart,
                {415, 227, 415 + 177, 227 + 58}, chooser::kLbCurrentSetting},
        DpiCase{"Chooser120", L"NimbraChooser.exe", L"TfChooser", 120, {820, 501}, chooser::kBtStart,
                {519, 284, 519 + 221, 284 + 73}, chooser::kLbCurrentSetting},
        DpiCase{"Chooser144", L"NimbraChooser.exe", L"TfChooser", 144, {984, 602}, chooser::kBtStart,
                {623, 341, 623 + 266, 341 + 87}, chooser::kLbCurrentSetting},
        DpiCase{"Chooser72", L"NimbraChooser.exe", L"TfChooser", 72, {656, 401}, chooser::kBtStart,
                {415, 227, 415 + 177, 227 + 58}, chooser::kLbCurrentSetting},
        DpiCase{"Quarnet96", L"Quarnet.exe", L"TfQuarnet", 96, {553, 338}, imeswitch::kBtSet,
                {478, 90, 478 + 61, 90 + 34}, imeswitch::kLabel3},
        DpiCase{"Quarnet144", L"Quarnet.exe", L"TfQuarnet", 144, {830, 507}, imeswitch::kBtSet,
                {717, 134, 717 + 91, 134 + 50}, imeswitch::kLabel3}),
    [](const testing::TestParamInfo<DpiCase>& info) { return std::string(info.param.name); });

}  // namespace
