// Measures Windows GUI programs from outside, for scripts/bench.sh and scripts/demo.sh.
//
//   BenchStart.exe bench RUNS EXE...   For each program, RUNS times (after one unmeasured warm-up
//                                      round): the time from CreateProcess until its main window
//                                      is visible (QueryPerformanceCounter), then, after 1.5 s of
//                                      idling, its working set (GetProcessMemoryInfo); then closes
//                                      it. The programs take turns, each round starting with the
//                                      next one, so a slow moment hits all alike. Prints one line
//                                      per program:
//                                        RESULT <file> start_ms=<median> start_ms_min=<min>
//                                               working_set_kb=<median> private_kb=<median> runs=<n>
//                                      and one per ordered pair of programs, the medians of the
//                                      ratios of their figures in the same round:
//                                        RATIO <file> <base file> start=<median> working_set=<median>
//   BenchStart.exe launch EXE [MS]     Starts the program in its own folder, waits (up to MS, default
//                                      20000) until its main window is visible, prints
//                                        SHOWN <ms> <window title>
//                                      and leaves it running. Exit code 1 when no window came.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "common/win/text_encoding.h"

namespace {

using common::ToUtf8;

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::wstring FolderOf(const std::wstring& path) {
  size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

std::wstring FileOf(const std::wstring& path) {
  size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

struct Search {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK CheckWindow(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == s->pid && IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER)) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The visible, unowned top-level window of process `pid`, or null.
HWND ShownWindowOf(DWORD pid) {
  Search search{pid, nullptr};
  EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct Started {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;
  double ms = 0;
};

// Starts `exe` in its own folder and waits for its window; `window` stays null on time-out.
bool StartAndWait(const std::wstring& exe, DWORD timeoutMs, Started& out) {
  std::wstring commandLine = L"\"" + exe + L"\"";
  std::wstring folder = FolderOf(exe);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  double t0 = Now();
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &out.process)) {
    std::fprintf(stderr, "cannot start %s (error %lu)\n", ToUtf8(exe).c_str(), GetLastError());
    return false;
  }
  for (;;) {
    out.window = ShownWindowOf(out.process.dwProcessId);
    if (out.window) break;
    if (Now() - t0 > timeoutMs) return true;
    if (WaitForSingleObject(out.process.hProcess, 0) == WAIT_OBJECT_0) return true;
    Sleep(1);
  }
  out.ms = Now() - t0;
  return true;
}

void Close(Started& s) {
  if (s.window) PostMessageW(s.window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(s.process.hProcess, 5000) != WAIT_OBJECT_0) {
    TerminateProcess(s.process.hProcess, 1);
    WaitForSingleObject(s.process.hProcess, 5000);
  }
  CloseHandle(s.process.hThread);
  CloseHandle(s.process.hProcess);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One program's figures, one entry per measured round; 0 where a round had no figure.
struct Samples {
  std::vector<double> startMs, workingSetKb, privateKb;
};

// The figures that are there (above 0).
std::vector<double> Present(const std::vector<double>& values) {
  std::vector<double> present;
  for (double v : values) {
    if (v > 0) present.push_back(v);
  }
  return present;
}

double MedianOrZero(const std::vector<double>& values) {
  const std::vector<double> present = Present(values);
  return present.empty() ? 0.0 : Median(present);
}

// The median of value[r] / base[r] over the rounds r where both are there.
double MedianRatio(const std::vector<double>& value, const std::vector<double>& base) {
  std::vector<double> ratios;
  for (size_t r = 0; r < value.size() && r < base.size(); ++r) {
    if (value[r] > 0 && base[r] > 0) ratios.push_back(value[r] / base[r]);
  }
  return ratios.empty() ? 0.0 : Median(ratios);
}

// One start of the program, measured; false when it showed no window.
bool Measure(const std::wstring& exe, Samples& samples) {
  Started s;
  if (!StartAndWait(exe, 20000, s)) return false;
  if (!s.window) {
    std::fprintf(stderr, "%s showed no window\n", ToUtf8(exe).c_str());
    Close(s);
    return false;
  }
  Sleep(1500);
  PROCESS_MEMORY_COUNTERS_EX pmc{};
  pmc.cb = sizeof(pmc);
  const bool haveMemory =
      GetProcessMemoryInfo(s.process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof(pmc));
  Close(s);
  samples.startMs.push_back(s.ms);
  samples.workingSetKb.push_back(haveMemory ? pmc.WorkingSetSize / 1024.0 : 0.0);
  samples.privateKb.push_back(haveMemory ? pmc.PrivateUsage / 1024.0 : 0.0);
  return true;
}

void PrintResults(const std::vector<std::wstring>& exes, const std::vector<Samples>& samples, int runs) {
  for (size_t i = 0; i < exes.size(); ++i) {
    const Samples& s = samples[i];
    std::printf("RESULT %s start_ms=%.1f start_ms_min=%.1f working_set_kb=%.0f private_kb=%.0f runs=%d\n",
                ToUtf8(FileOf(exes[i])).c_str(), Median(s.startMs),
                *std::min_element(s.startMs.begin(), s.startMs.end()), MedianOrZero(s.workingSetKb),
                MedianOrZero(s.privateKb), runs);
  }
  for (size_t i = 0; i < exes.size(); ++i) {
    for (size_t base = 0; base < exes.size(); ++base) {
      if (base == i) continue;
      std::printf("RATIO %s %s start=%.3f working_set=%.3f\n", ToUtf8(FileOf(exes[i])).c_str(),
                  ToUtf8(FileOf(exes[base])).c_str(), MedianRatio(samples[i].startMs, samples[base].startMs),
                  MedianRatio(samples[i].workingSetKb, samples[base].workingSetKb));
    }
  }
}

int Bench(int runs, const std::vector<std::wstring>& exes) {
  const size_t count = exes.size();
  Samples warmUp;
  for (const std::wstring& exe : exes) {  // warms the caches; not counted
    if (!Measure(exe, warmUp)) return 1;
  }
  std::vector<Samples> samples(count);
  for (int round = 0; round < runs; ++round) {
    for (size_t turn = 0; turn < count; ++turn) {
      const size_t i = (turn + static_cast<size_t>(round)) % count;
      if (!Measure(exes[i], samples[i])) return 1;
    }
  }
  PrintResults(exes, samples, runs);
  return 0;
}

int Launch(const std::wstring& exe, DWORD timeoutMs) {
  Started s;
  if (!StartAndWait(exe, timeoutMs, s)) return 1;
  int result = 1;
  if (s.window) {
    wchar_t title[256] = L"";
    GetWindowTextW(s.window, title, 256);
    std::printf("SHOWN %.0f %s\n", s.ms, ToUtf8(title).c_str());
    result = 0;
  } else {
    std::fprintf(stderr, "%s showed no window within %lu ms\n", ToUtf8(exe).c_str(), timeoutMs);
  }
  CloseHandle(s.process.hThread);
  CloseHandle(s.process.hProcess);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 4 && std::wcscmp(argv[1], L"bench") == 0) {
    int runs = _wtoi(argv[2]);
    if (runs < 1) runs = 1;
    return Bench(runs, std::vector<std::wstring>(argv + 3, argv + argc));
  }
  if ((argc == 3 || argc == 4) && std::wcscmp(argv[1], L"launch") == 0) {
    return Launch(argv[2], argc == 4 ? static_cast<DWORD>(_wtoi(argv[3])) : 20000);
  }
  std::fprintf(stderr, "usage: BenchStart bench RUNS EXE... | BenchStart launch EXE [MS]\n");
  return 2;
}
