// Times one refresh of Quarnet's window, a click on 設定 that adds a line to the log, with a
// short log and with a log of 30,000 characters, driven from outside through the window.
// Used by the end of scripts/bench.sh.
//
//   bench_memo QUARNET.exe [CLICKS]
//
// Prints "RESULT memo short_ms=... long_ms=... ratio=..." (medians of CLICKS clicks each).
// Needs a Wine prefix without the two IME settings: each click then logs the not-configured
// line and writes nothing to the registry.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "imeswitch/win/quarnet_layout.h"
#include "tests/driver/driver.h"

namespace {

using imeswitch::kBtSet;
using imeswitch::kMmMemo;

constexpr std::size_t kLongLog = 30000;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

// The median time of `clicks` clicks on the button; each returns once the handler is done.
double MedianClick(HWND button, HWND memo, int clicks) {
  std::vector<double> times;
  for (int i = 0; i < clicks; ++i) {
    const LRESULT before = SendMessageW(memo, WM_GETTEXTLENGTH, 0, 0);
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    SendMessageW(button, BM_CLICK, 0, 0);
    QueryPerformanceCounter(&end);
    if (SendMessageW(memo, WM_GETTEXTLENGTH, 0, 0) <= before) return -1;  // no line was added
    times.push_back(Milliseconds(start, end));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: bench_memo QUARNET.exe [CLICKS]\n", stderr);
    return 2;
  }
  const int clicks = argc > 2 ? std::max(1, _wtoi(argv[2])) : 15;
  try {
    driver::Program program = driver::Program::Start(argv[1]);
    HWND window = program.MainWindow(L"TfQuarnet");
    if (!window) {
      std::fputs("bench_memo: no Quarnet window\n", stderr);
      return 1;
    }
    HWND memo = driver::FindChildById(window, kMmMemo);
    HWND button = driver::FindChildById(window, kBtSet);
    Sleep(800);  // past the start-up phase
    const double shortLog = MedianClick(button, memo, clicks);
    const std::wstring log(kLongLog, L'ロ');
    SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(log.c_str()));
    const double longLog = MedianClick(button, memo, clicks);
    driver::Close(window);
    program.WaitForExit(5000);
    if (shortLog <= 0 || longLog <= 0) {
      std::fputs("bench_memo: a click added no log line (do the IME settings exist here?)\n", stderr);
      return 1;
    }
    std::printf("RESULT memo short_ms=%.2f long_ms=%.2f ratio=%.2f\n", shortLog, longLog,
                longLog / shortLog);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_memo: %s\n", error.what());
    return 1;
  }
}
