#include "imeswitch/win/quarnet_layout.h"

namespace imeswitch {
namespace {

using common::ControlKind;
using common::ControlSpec;
using common::LabelSizing;

constexpr common::FontSpec kText{13};

// Positions and sizes in pixels at 106 dpi, relative to the parent.
constexpr ControlSpec kControls[] = {
    {kLabel1, ControlKind::Label, 0, 16, 17, 250, 32,
     L"「以前のバージョンのMicrosoft IMEを使う」の状態（即時反映）", kText, true, false,
     LabelSizing::WrapToWidth},
    {kLbOsusume, ControlKind::Label, 0, 16, 108, 277, 53, L"オン（右側）にすることをおすすめします",
     kText, true, false, LabelSizing::Fixed},
    {kLabel3, ControlKind::Label, 0, 328, 8, 198, 16, L"Windows 10 Pro グループポリシー: ", kText},
    {kLabel2, ControlKind::Label, 0, 328, 28, 249, 32,
     L"以前のバージョンの Microsoft IME を使うことの強制", kText, true, false,
     LabelSizing::WrapToWidth},

    {kRbNotConfigured, ControlKind::RadioButton, kGroupBox1, 12, 20, 145, 17, L"未構成", kText,
     true, false, {}, WS_GROUP},
    {kRbEnabled, ControlKind::RadioButton, kGroupBox1, 12, 43, 170, 17,
     L"有効（旧パージョンを強制）", kText},
    {kRbDisabled, ControlKind::RadioButton, kGroupBox1, 12, 66, 170, 17,
     L"無効（新パージョンを強制）", kText},
    {kBtSet, ControlKind::PushButton, 0, 528, 99, 67, 37, L"設定(&S)"},
    {kMmMemo, ControlKind::Memo, 0, 3, 184, 606, 189, L"", kText},

    {kGroupBox1, ControlKind::GroupBox, 0, 325, 66, 278, 100, L"状態"},
};

}  // namespace

std::span<const ControlSpec> QuarnetControls() { return kControls; }

}  // namespace imeswitch
