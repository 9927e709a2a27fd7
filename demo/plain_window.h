// The benchmark's plain programs: the window of a product program made the plainest way, to
// measure the product against a program that does the same start-up work and no more. The
// controls come straight from the product's own control table, each made once with
// CreateWindowExW: no layout object, no state, no logic, drawn at 96 dpi.
#pragma once
#include <windows.h>

#include <span>

#include "common/win/layout.h"

namespace plain {

// The density the plain programs draw at, whatever the screen's.
constexpr int kScreenDpi = 96;

// Pixels at kScreenDpi of a length in a table's design pixels.
inline int Pixels(int designPixels, int designDpi) { return MulDiv(designPixels, kScreenDpi, designDpi); }

// Tahoma at a few character heights, each made once, deleted with this object.
class Fonts {
 public:
  explicit Fonts(int designDpi) : designDpi_(designDpi) {}
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts();
  // The font of `designHeight` (design pixels), made on first use; null when the set is full.
  HFONT Get(int designHeight, bool underline = false);

 private:
  struct Entry {
    int height;
    bool underline;
    HFONT font;
  };
  int designDpi_;
  Entry entries_[8]{};
  int count_ = 0;
};

struct WindowDesign {
  const wchar_t* className;
  const wchar_t* caption;
  SIZE clientSize;  // design pixels
  int designDpi;
  int windowFontHeight;  // design pixels; the font of controls whose table row names none
  std::span<const common::ControlRow> controls;
};

// The window, hidden, with every control of the table: labels sized to their measured text,
// and what a control in a group box shows cut at the inside of the box's frame. Null on
// failure.
HWND CreatePlainWindow(const WindowDesign& design, Fonts& fonts);

// Shows the window as the program was started and runs its message loop, with the dialog
// keyboard interface, until the window closes. Returns the exit code.
int ShowAndRun(HWND window, int showCommand);

}  // namespace plain
