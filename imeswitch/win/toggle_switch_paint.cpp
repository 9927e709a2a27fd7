#include "imeswitch/win/toggle_switch_paint.h"

#include <algorithm>
#include <string_view>

#include "common/win/handles.h"
#include "imeswitch/logic/quarnet_texts.h"

namespace imeswitch {
namespace {

constexpr std::wstring_view kCaptions[] = {kToggleOnText, kToggleOffText};
constexpr int kFocusMarkMargin = 2;  // the focus mark's distance from the caption

int CaptionGap(int trackHeight) { return std::max(4, trackHeight / 5); }

struct TrackColours {
  COLORREF outline;
  COLORREF fill;
  COLORREF thumb;
  COLORREF caption;
};

TrackColours ColoursFor(const ToggleLook& look) {
  if (!look.enabled) {
    return {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW),
            GetSysColor(COLOR_GRAYTEXT)};
  }
  if (look.on) {
    return {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHT),
            GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_WINDOWTEXT)};
  }
  return {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT),
          GetSysColor(COLOR_WINDOWTEXT)};
}

RECT TrackRect(const RECT& client, const ToggleLook& look) {
  const int top = (client.bottom - look.trackHeight) / 2;
  return {0, top, look.trackWidth, top + look.trackHeight};
}

// The thumb: a circle inside the track, at its right end when on, at its left end when off.
RECT ThumbRect(const RECT& track, bool on) {
  const int height = static_cast<int>(track.bottom - track.top);
  const int margin = std::max(2, height / 5);
  const int diameter = std::max(1, height - 2 * margin);
  const int left = on ? track.right - margin - diameter : track.left + margin;
  const int top = track.top + margin;
  return {left, top, left + diameter, top + diameter};
}

void DrawTrack(HDC dc, const RECT& track, const ToggleLook& look, const TrackColours& colours) {
  const int height = static_cast<int>(track.bottom - track.top);
  const common::UniquePen outline(CreatePen(PS_SOLID, std::max(1, height / 15), colours.outline));
  SetDCBrushColor(dc, colours.fill);
  {
    const common::ScopedSelection pen(dc, outline.get());
    const common::ScopedSelection brush(dc, GetStockObject(DC_BRUSH));
    RoundRect(dc, track.left, track.top, track.right, track.bottom, height, height);
  }
  const RECT thumb = ThumbRect(track, look.on);
  SetDCBrushColor(dc, colours.thumb);
  const common::ScopedSelection pen(dc, GetStockObject(NULL_PEN));
  const common::ScopedSelection brush(dc, GetStockObject(DC_BRUSH));
  // A null pen leaves the right and bottom edge out of the shape: one pixel more for both.
  Ellipse(dc, thumb.left, thumb.top, thumb.right + 1, thumb.bottom + 1);
}

void DrawCaption(HDC dc, const RECT& client, const RECT& track, const ToggleLook& look,
                 const TrackColours& colours) {
  const int gap = CaptionGap(static_cast<int>(track.bottom - track.top));
  RECT area{track.right + gap, client.top, client.right, client.bottom};
  const common::ScopedSelection font(dc, look.font ? look.font : GetCurrentObject(dc, OBJ_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colours.caption);
  constexpr UINT kFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  DrawTextW(dc, look.caption.c_str(), -1, &area, kFormat);
  if (!look.focused) return;
  RECT mark = area;
  DrawTextW(dc, look.caption.c_str(), -1, &mark, kFormat | DT_CALCRECT);
  const int textHeight = mark.bottom - mark.top;
  mark.top = area.top + (area.bottom - area.top - textHeight) / 2;
  mark.bottom = mark.top + textHeight;
  InflateRect(&mark, kFocusMarkMargin, 1);
  IntersectRect(&mark, &mark, &client);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawFocusRect(dc, &mark);
}

}  // namespace

int ToggleSwitchWidth(HDC dc, HFONT font, int trackWidth, int trackHeight) {
  const common::ScopedSelection selected(dc, font ? font : GetCurrentObject(dc, OBJ_FONT));
  int widest = 0;
  for (const std::wstring_view caption : kCaptions) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption.data(), static_cast<int>(caption.size()), &extent);
    widest = std::max(widest, static_cast<int>(extent.cx));
  }
  return trackWidth + CaptionGap(trackHeight) + widest + kFocusMarkMargin + 1;
}

void PaintToggleSwitch(HWND toggle, HDC dc, const ToggleLook& look) {
  RECT client;
  GetClientRect(toggle, &client);
  if (client.right <= 0 || client.bottom <= 0) return;

  // Drawn off screen and copied in one go, so the switch never flickers.
  const common::UniqueMemoryDc canvas(CreateCompatibleDC(dc));
  const common::UniqueBitmap bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
  if (!canvas || !bitmap) return;
  const common::ScopedSelection target(canvas.get(), bitmap.get());

  FillRect(canvas.get(), &client,
           look.background ? look.background : GetSysColorBrush(COLOR_BTNFACE));
  const TrackColours colours = ColoursFor(look);
  const RECT track = TrackRect(client, look);
  DrawTrack(canvas.get(), track, look, colours);
  DrawCaption(canvas.get(), client, track, look, colours);

  BitBlt(dc, 0, 0, client.right, client.bottom, canvas.get(), 0, 0, SRCCOPY);
}

}  // namespace imeswitch
