// Measures Windows GUI programs from outside, for scripts/bench.sh and scripts/demo.sh.
//
//   BenchStart.exe bench RUNS EXE...   For each program, RUNS times (after one unmeasured warm-up
//                                      start): the time from CreateProcess until its main window
//                                      is visible (QueryPerformanceCounter), then, after 1.5 s of
//                                      idling, its working set (GetProcessMemoryInfo); then closes
//                                      it. The programs take turns, so a slow moment hits all alike.
//                                      Prints one line per program:
//                                        RESULT <file> start_ms=<median> start_ms_min=<min>
//                                               working_set_kb=<median> private_kb=<median> runs=<n>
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

namespace {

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

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  return bytes;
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

struct Samples {
  std::vector<double> startMs, workingSetKb, privateKb;
};

int Bench(int runs, const std::vector<std::wstring>& exes) {
  std::vector<Samples> samples(exes.size());
  for (int round = 0; round <= runs; ++round) {  // round 0 warms the caches and is not counted
    for (size_t i = 0; i < exes.size(); ++i) {
      Started s;
      if (!StartAndWait(exes[i], 20000, s)) return 1;
      if (!s.window) {
        std::fprintf(stderr, "%s showed no window\n", ToUtf8(exes[i]).c_str());
        Close(s);
        return 1;
      }
      Sleep(1500);
      PROCESS_MEMORY_COUNTERS_EX pmc{};
      pmc.cb = sizeof(pmc);
      bool haveMemory = GetProcessMemoryInfo(s.process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc),
                                             sizeof(pmc));
      Close(s);
      if (round == 0) continue;
      samples[i].startMs.push_back(s.ms);
      if (haveMemory) {
        samples[i].workingSetKb.push_back(pmc.WorkingSetSize / 1024.0);
        samples[i].privateKb.push_back(pmc.PrivateUsage / 1024.0);
      }
    }
  }
  for (size_t i = 0; i < exes.size(); ++i) {
    const Samples& s = samples[i];
    std::printf("RESULT %s start_ms=%.1f start_ms_min=%.1f working_set_kb=%.0f private_kb=%.0f runs=%d\n",
                ToUtf8(FileOf(exes[i])).c_str(), Median(s.startMs),
                *std::min_element(s.startMs.begin(), s.startMs.end()),
                s.workingSetKb.empty() ? 0.0 : Median(s.workingSetKb), s.privateKb.empty() ? 0.0 : Median(s.privateKb),
                runs);
  }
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
