#pragma once
#include <span>

#include "chooser/logic/option_groups.h"
#include "common/win/layout.h"

namespace chooser {

// Control ids of the chooser window. 1 and 2 stay free: they are IDOK and IDCANCEL. The
// numbered names are the ones the window's design gives these controls.
enum ChooserControl : int {
  kRbOpt1_1 = 101, kRbOpt1_2,
  kRbOpt2_1, kRbOpt2_2,
  kRbOpt3_1, kRbOpt3_2,
  kRbOpt4_1, kRbOpt4_2,
  kRbOpt5_1, kRbOpt5_2, kRbOpt5_3,
  kRbOpt6_1, kRbOpt6_2,
  kRbOpt7_1, kRbOpt7_2,
  kBtStart = 201, kBtEnd,
  kButton1,  // starts the IME switch (推奨MS-IME設定)
  kLbPrompt = 301, kLbCurrentSetting, kLbFileName,
  kLabel1,  // note under the first IME choice: which IMEs it covers
  kLabel2,  // tells that hints appear under the pointer
  kLabel3,  // note under romaji input
  kLabel4,  // note under kana input
  kLabel5,  // link to the explanation of the shifted right hand (orz)
  kLabel6,  // note under confirming with the punctuation marks
  kLabel7,  // note under the NICOLA extension
  kLabel8,  // note under the shifted right hand: Fujitsu F keyboards; also a link to it
  kLbOrz,
  kGbOyayubi = 401, kGbIME, kGbRomaji,
  kGroupBox1,  // the colon / backspace swap (keyboard kind)
  kGroupBox2,  // the thumb shift keys
  kGroupBox3,  // the right hand's position, hidden
  kGroupBox4,  // the punctuation marks
};

constexpr int kDesignDpi = 96;
constexpr SIZE kDesignClientSize{656, 401};
constexpr int kWindowFontHeight = 11;
constexpr const wchar_t* kWindowCaption = L"Nimbra 親指シフトかんたん設定";

// The radio button of choice `choice` (1-based) of option group `group` (1-based).
constexpr int RadioId(int group, int choice) {
  constexpr int kFirstOfGroup[] = {kRbOpt1_1, kRbOpt2_1, kRbOpt3_1, kRbOpt4_1,
                                   kRbOpt5_1, kRbOpt6_1, kRbOpt7_1};
  return kFirstOfGroup[group - 1] + choice - 1;
}

constexpr bool IsRadio(int id) { return id >= kRbOpt1_1 && id <= kRbOpt7_2; }

struct RadioPosition {
  int group;
  int choice;
};

// The group and choice of a radio button's id.
constexpr RadioPosition PositionOf(int radioId) {
  int group = kGroupCount;
  while (group > 1 && radioId < RadioId(group, 1)) --group;
  return {group, radioId - RadioId(group, 1) + 1};
}

// The windowed controls placed on the window itself, in the design's tab order. The arrow
// keys move among these, or among the radio buttons of one group box.
constexpr int kWindowTabOrder[] = {kGbOyayubi, kBtStart,   kBtEnd,     kGbIME,     kGbRomaji,
                                   kGroupBox1, kGroupBox2, kGroupBox3, kGroupBox4, kButton1};

// Every control of the window, in tab and z-order.
std::span<const common::ControlRow> ChooserControls();

struct Hint {
  int controlId;
  const wchar_t* text;
};

// The hints shown for the visible radio buttons.
std::span<const Hint> ChooserHints();

}  // namespace chooser
