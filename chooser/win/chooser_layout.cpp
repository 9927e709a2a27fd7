#include "chooser/win/chooser_layout.h"

#include "chooser/logic/chooser_texts.h"

namespace chooser {
namespace {

using common::ControlKind;
using common::ControlSpec;
using common::FontSpec;

constexpr auto kRadio = ControlKind::ManualRadioButton;  // checked by the window itself
constexpr auto kButton = ControlKind::PushButton;
constexpr auto kLabel = ControlKind::Label;
constexpr auto kGroup = ControlKind::GroupBox;

constexpr FontSpec kRadioFont{13};
constexpr FontSpec kButtonFont{13};
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Positions and sizes in pixels at 96 dpi; controls inside a group box are placed relative
// to it. The labels come first so that their text stays readable where a radio button's
// rectangle reaches under it; then the focusable controls in tab order; the group boxes lie
// beneath.
constexpr ControlSpec kControls[] = {
    {kLbPrompt, kLabel, 0, 18, 18, 350, 16, kInitialPrompt, {13}},
    {kLbCurrentSetting, kLabel, 0, 8, 352, 107, 14, L"利用する設定ファイル：", {12}},
    {kLbFileName, kLabel, 0, 148, 352, 4, 16, L"", {13}},
    {kLabel2, kLabel, 0, 392, 20, 200, 13, L"ポインターを近づけると説明が表示されます"},
    {kLabel7, kLabel, kGbOyayubi, 33, 66, 78, 13, L"特殊な方式です"},
    {kLabel1, kLabel, kGbIME, 26, 40, 138, 13, L"MS-IME、ATOK、Japanistなど"},
    {kLabel3, kLabel, kGbRomaji, 87, 42, 63, 13, L"共用しやすい"},
    {kLabel4, kLabel, kGbRomaji, 94, 67, 70, 13, L"直接的な処理"},
    {kLabel8, kLabel, kGroupBox1, 16, 69, 164, 18, L"または富士通Ｆ型キーボード", {15, false, kBlack}, true, true},
    {kLabel5, kLabel, kGroupBox1, 28, 93, 142, 64,
     L"右手を１列ずらす場合、\r\n別の設定が必要です\r\n説明を表示するには\r\nここをクリックしてください",
     {13, true, kBlue}, true, true},
    {kLabel6, kLabel, kGroupBox4, 29, 68, 125, 13, L"「。」「、」で確定させる方式"},
    {kLbOrz, kLabel, kGroupBox3, 28, 73, 102, 13, L"事前設定が必要です", {11, true, kBlue}, false, true},

    {kRbOpt1_1, kRadio, kGbOyayubi, 18, 21, 155, 17, L"通常の親指シフト", kRadioFont},
    {kRbOpt1_2, kRadio, kGbOyayubi, 18, 45, 165, 22, L"NICOLA拗音拡張", kRadioFont},
    {kBtStart, kButton, 0, 415, 227, 177, 58, L"反映/Nimbra起動(&S)", kButtonFont},
    {kBtEnd, kButton, 0, 415, 308, 177, 37, L"終了(&E)", kButtonFont},
    {kRbOpt2_1, kRadio, kGbIME, 18, 21, 155, 17, L"Google以外", kRadioFont},
    {kRbOpt2_2, kRadio, kGbIME, 18, 69, 165, 17, L"Google日本語入力", kRadioFont},
    {kRbOpt3_1, kRadio, kGbRomaji, 18, 21, 155, 17, L"ローマ字入力", kRadioFont},
    {kRbOpt3_2, kRadio, kGbRomaji, 18, 58, 165, 17, L"かな入力", kRadioFont},
    {kRbOpt4_1, kRadio, kGroupBox1, 18, 21, 162, 17, L"普通の「JISキーボード」", kRadioFont},
    {kRbOpt4_2, kRadio, kGroupBox1, 18, 46, 165, 17, L"右手を１列ずらす(orz)", kRadioFont},
    {kRbOpt5_1, kRadio, kGroupBox2, 18, 21, 155, 17, L"スペース／変換", kRadioFont},
    {kRbOpt5_2, kRadio, kGroupBox2, 18, 44, 165, 17, L"無変換／変換", kRadioFont},
    {kRbOpt5_3, kRadio, kGroupBox2, 18, 67, 165, 17, L"無変換／スペース", kRadioFont},
    {kRbOpt6_1, kRadio, kGroupBox3, 18, 21, 155, 17, L"通常の右手位置", kRadioFont, false},
    {kRbOpt6_2, kRadio, kGroupBox3, 18, 50, 165, 17, L"一列右にずらす(orz)", kRadioFont, false},
    {kRbOpt7_1, kRadio, kGroupBox4, 18, 21, 155, 17, L"通常の句読点設定", kRadioFont},
    {kRbOpt7_2, kRadio, kGroupBox4, 18, 50, 165, 17, L"句読点で確定", kRadioFont},
    {kButton1, kButton, 0, 436, 160, 156, 38, L"推奨&MS-IME設定", kButtonFont},

    {kGbOyayubi, kGroup, 0, 8, 48, 197, 89, L"親指シフト"},
    {kGbIME, kGroup, 0, 8, 143, 197, 98, L"IME（かな漢字変換システム）"},
    {kGbRomaji, kGroup, 0, 8, 247, 197, 99, L"IMEでのローマ字／かな"},
    {kGroupBox1, kGroup, 0, 211, 48, 183, 181, L"：と後退の入れ替え"},
    {kGroupBox2, kGroup, 0, 211, 248, 183, 98, L"親指シフトキー（左／右）"},
    {kGroupBox3, kGroup, 0, 362, 352, 183, 99, L"右手位置", {}, false},
    {kGroupBox4, kGroup, 0, 407, 48, 169, 89, L"句読点設定"},
};

constexpr Hint kHints[] = {
    {kRbOpt1_1, L"通常の親指シフト(NICOLA)を使う場合です"},
    {kRbOpt1_2, L"親指シフト(NICOLA)の上位互換を保ちつつ、文字キー同時押下によって拗音や撥音をワンアクションで入力できる方法です"},
    {kRbOpt2_1, L"MS-IME、ATOK、Japanistなど（Google日本語入力以外）を使う場合"},
    {kRbOpt2_2, L"Google日本語入力を使う場合"},
    {kRbOpt3_1, L"ＩＭＥ（かな漢字変換システム）にて、「ローマ字入力」として使う場合（ＩＭＥとの互換性がいい） Nimbraを停止すればローマ字入力で入力することができます"},
    {kRbOpt3_2, L"ＩＭＥ（かな漢字変換システム）にて、「かな入力」として使う場合（処理が高速）"},
    {kRbOpt4_1, L"「；」の右隣が「：」になっている普通の日本語キーボードの場合です"},
    {kRbOpt4_2, L"右手キーを１列ずらす場合、またはFKB7628-801、FMV-KB232のようなキーボードや富士通製親指シフトノートパソコンのキーボードの場合です"},
    {kRbOpt5_1, L"左親指シフトキー、右親指シフトキーを、「スペース」「変換」とする場合"},
    {kRbOpt5_2, L"左親指シフトキー、右親指シフトキーを、「無変換」「変換」とする場合"},
    {kRbOpt5_3, L"左親指シフトキー、右親指シフトキーを、「無変換」「スペース」とする場合"},
    {kRbOpt7_1, L"通常の句読点設定の場合"},
    {kRbOpt7_2, L"句読点「、」「。」で確定させる特殊な設定の場合（アプリの方でCtrl+Mの割り当てを無効にする必要があります）"},
};

}  // namespace

std::span<const ControlSpec> ChooserControls() { return kControls; }
std::span<const Hint> ChooserHints() { return kHints; }

}  // namespace chooser
