#include "common/win/layout.h"

#include <string>

#include "common/logic/failure.h"

namespace common {
namespace {

constexpr DWORD kCommonStyle = WS_CHILD | WS_CLIPSIBLINGS;

DWORD StyleOf(const ControlSpec& spec) {
  DWORD style = kCommonStyle | spec.extraStyle | (spec.visible ? WS_VISIBLE : 0);
  switch (spec.kind) {
    case ControlKind::Label:
      style |= SS_LEFT | SS_NOPREFIX | WS_GROUP | (spec.clickable ? SS_NOTIFY : 0);
      break;
    case ControlKind::RadioButton:
      style |= BS_AUTORADIOBUTTON | WS_TABSTOP;
      break;
    case ControlKind::ManualRadioButton:
      style |= BS_RADIOBUTTON | WS_TABSTOP;
      break;
    case ControlKind::PushButton:
      style |= BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP;
      break;
    case ControlKind::GroupBox:
      style |= BS_GROUPBOX | WS_GROUP;
      break;
    case ControlKind::Memo:
      style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP | WS_GROUP;
      break;
  }
  return style;
}

const wchar_t* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return L"Static";
    case ControlKind::Memo: return L"Edit";
    default: return L"Button";
  }
}

// The size of `text` drawn in `font`, wrapped at `wrapWidth` when it is not 0.
SIZE MeasureText(HDC dc, HFONT font, const std::wstring& text, int wrapWidth) {
  const ScopedSelection selection(dc, font);
  RECT bounds{0, 0, wrapWidth, 0};
  const UINT format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wrapWidth ? DT_WORDBREAK : 0);
  DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &bounds, format);
  const LONG width = text.empty() ? 0 : bounds.right - bounds.left;
  return {width, bounds.bottom - bounds.top};
}

bool FitsItsText(const ControlSpec& spec) {
  return spec.kind == ControlKind::Label && spec.sizing != LabelSizing::Fixed;
}

// Gives `control` a window region that ends at the inside of the frame of the group box
// `box` (both in the parent's client coordinates), or none when it lies wholly inside.
void ClipToBox(HWND control, RECT box) {
  InflateRect(&box, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
  const RECT rect = RectInParent(control);
  RECT visible;
  IntersectRect(&visible, &rect, &box);  // empty when they do not meet
  if (EqualRect(&visible, &rect)) {
    RECT unused;
    if (GetWindowRgnBox(control, &unused) != ERROR) SetWindowRgn(control, nullptr, FALSE);
    return;
  }
  OffsetRect(&visible, -rect.left, -rect.top);  // a window region is relative to the window
  UniqueRegion region(CreateRectRgnIndirect(&visible));
  if (region && SetWindowRgn(control, region.get(), FALSE)) region.release();  // the system's now
}

}  // namespace

RECT RectInParent(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

int ScreenDpi() { return GetDeviceCaps(ScopedWindowDc(nullptr).get(), LOGPIXELSY); }

HFONT FontSet::Get(int designHeight, bool underline) {
  auto& font = fonts_[{designHeight, underline}];
  if (!font) {
    // A negative height asks for the character height, without internal leading.
    font.reset(CreateFontW(-scale_(designHeight), 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face_));
  }
  return font.get();
}

ControlLayout::ControlLayout(HWND window, std::span<const ControlSpec> specs, Scaler scale,
                             FontSet& fonts, int windowFontHeight)
    : window_(window), specs_(specs), scale_(scale), fonts_(fonts),
      windowFontHeight_(windowFontHeight) {
  const ScopedWindowDc dc(window_);  // one for every label: getting a DC costs more than measuring
  for (const ControlSpec& spec : specs_) {
    controls_[spec.id] = Create(spec, OriginOf(spec));
    if (FitsItsText(spec)) FitLabel(spec, dc.get(), spec.caption);
  }
  for (const ControlSpec& spec : specs_) ClipToParentBox(spec);
}

void ControlLayout::ClipToParentBox(const ControlSpec& spec) const {
  if (spec.parentId != 0) ClipToBox(controls_.at(spec.id), RectInParent(controls_.at(spec.parentId)));
}

POINT ControlLayout::OriginOf(const ControlSpec& spec) const {
  POINT origin{0, 0};
  for (int parent = spec.parentId; parent != 0;) {
    for (const ControlSpec& candidate : specs_) {
      if (candidate.id != parent) continue;
      origin.x += candidate.left;
      origin.y += candidate.top;
      parent = candidate.parentId;
      break;
    }
  }
  return origin;
}

HWND ControlLayout::Create(const ControlSpec& spec, POINT origin) {
  const DWORD exStyle = spec.kind == ControlKind::Memo ? WS_EX_CLIENTEDGE : 0;
  HWND control = CreateWindowExW(
      exStyle, ClassOf(spec.kind), spec.caption, StyleOf(spec), scale_(origin.x + spec.left),
      scale_(origin.y + spec.top), scale_(spec.width), scale_(spec.height), window_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), GetModuleHandleW(nullptr), nullptr);
  if (!control) throw SystemFailure(GetLastError(), "CreateWindowExW of a control");
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(spec)), FALSE);
  return control;
}

HFONT ControlLayout::FontOf(const ControlSpec& spec) {
  return fonts_.Get(spec.font.height ? spec.font.height : windowFontHeight_, spec.font.underline);
}

void ControlLayout::FitLabel(const ControlSpec& spec, HDC dc, const std::wstring& text) {
  HWND label = controls_.at(spec.id);
  const int wrapWidth = spec.sizing == LabelSizing::WrapToWidth ? scale_(spec.width) : 0;
  const SIZE size = MeasureText(dc, FontOf(spec), text, wrapWidth);
  const int width = spec.sizing == LabelSizing::WrapToWidth ? wrapWidth : size.cx;
  SetWindowPos(label, nullptr, 0, 0, width, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ControlLayout::SetLabelText(int id, const std::wstring& text) {
  HWND label = controls_.at(id);
  // Erase the old text's rectangle first: the label is transparent.
  const RECT old = RectInParent(label);
  SetWindowTextW(label, text.c_str());
  for (const ControlSpec& spec : specs_) {
    if (spec.id != id) continue;
    if (FitsItsText(spec)) FitLabel(spec, ScopedWindowDc(label).get(), text);
    ClipToParentBox(spec);
  }
  InvalidateRect(window_, &old, TRUE);
  InvalidateRect(label, nullptr, TRUE);
}

const ControlSpec* ControlLayout::SpecOf(HWND control) const {
  const int id = GetDlgCtrlID(control);
  for (const ControlSpec& spec : specs_) {
    if (spec.id == id) return &spec;
  }
  return nullptr;
}

HBRUSH ControlLayout::ColourControl(HDC dc, HWND control) const {
  const ControlSpec* spec = SpecOf(control);
  const COLORREF color = spec && spec->font.color != CLR_INVALID ? spec->font.color
                                                                 : GetSysColor(COLOR_WINDOWTEXT);
  SetTextColor(dc, color);
  SetBkMode(dc, TRANSPARENT);
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace common
