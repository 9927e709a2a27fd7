// Nimbra.exe of the demo folder and of the tests: a stand-in for the key remapper.
//
// It shows in a small window what it was started with (its full path, the command line and
// the number of arguments, the current folder, the screen density) and the header of
// user\setting.ini beside it (the comment lines it begins with, which name the setting), and writes the same facts as UTF-8 "key=value" lines to
// standin-started.txt beside itself, so a test can tell how, from where and when it was started.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/win/layout.h"
#include "common/win/text_encoding.h"

namespace {

using common::FromCodePage;
using common::ToUtf8;

constexpr wchar_t kClassName[] = L"NimbraStandIn";
constexpr wchar_t kTitle[] = L"Nimbra (stand-in)";
constexpr wchar_t kReportName[] = L"standin-started.txt";
constexpr size_t kLineLimit = 200;

enum ControlId { kIdText = 100, kIdInfo = 101, kIdClose = IDCANCEL };

// ---- What the program was started with -------------------------------------------------

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring CurrentFolder() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(n, L'\0');
  n = GetCurrentDirectoryW(n, folder.data());
  folder.resize(n);
  return folder;
}

std::wstring FolderOf(const std::wstring& path) {
  size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

std::vector<std::wstring> Arguments() {
  std::vector<std::wstring> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv) {
    for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
    LocalFree(argv);
  }
  return args;
}

struct SettingFile {
  std::wstring path;
  bool found = false;
  unsigned long long size = 0;
  std::wstring encoding;
  std::vector<std::wstring> lines;  // the header: the comment lines (";") the file begins with
};

// Reads the file as bytes and shows it as UTF-16 (with its mark), UTF-8 when it is valid
// UTF-8, else as text in the ANSI code page.
SettingFile ReadSettingFile(const std::wstring& path) {
  SettingFile file;
  file.path = path;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return file;
  file.found = true;
  LARGE_INTEGER size{};
  GetFileSizeEx(h, &size);
  file.size = static_cast<unsigned long long>(size.QuadPart);
  std::string bytes(static_cast<size_t>(size.QuadPart < 65536 ? size.QuadPart : 65536), '\0');
  DWORD got = 0;
  if (!bytes.empty()) ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  bytes.resize(got);
  CloseHandle(h);

  std::wstring text;
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    file.encoding = L"UTF-16";
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    file.encoding = L"UTF-8";
    text = FromCodePage(std::string_view(bytes).substr(3), CP_UTF8);
  } else if (bytes.empty() || !FromCodePage(bytes, CP_UTF8, MB_ERR_INVALID_CHARS).empty()) {
    file.encoding = L"UTF-8";
    text = FromCodePage(bytes, CP_UTF8);
  } else {
    file.encoding = L"ANSI";
    text = FromCodePage(bytes, CP_ACP);
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (!line.starts_with(L';')) break;
    if (line.size() > kLineLimit) line.resize(kLineLimit);
    file.lines.push_back(line);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return file;
}

struct StartFacts {
  std::wstring program;
  std::wstring commandLine;
  std::vector<std::wstring> arguments;
  std::wstring currentFolder;
  int dpi = 96;
  SettingFile setting;
};

StartFacts GatherFacts() {
  StartFacts facts;
  facts.program = ModulePath();
  facts.commandLine = GetCommandLineW();
  facts.arguments = Arguments();
  facts.currentFolder = CurrentFolder();
  facts.dpi = common::ScreenDpi();
  facts.setting = ReadSettingFile(FolderOf(facts.program) + L"user\\setting.ini");
  return facts;
}

// "key=value" lines for standin-started.txt.
std::wstring ReportText(const StartFacts& f) {
  std::wstring t;
  auto line = [&t](const std::wstring& key, const std::wstring& value) { t += key + L"=" + value + L"\r\n"; };
  line(L"program", f.program);
  line(L"command_line", f.commandLine);
  line(L"argument_count", std::to_wstring(f.arguments.size()));
  for (size_t i = 0; i < f.arguments.size(); ++i) line(L"argument" + std::to_wstring(i + 1), f.arguments[i]);
  line(L"current_folder", f.currentFolder);
  line(L"process_id", std::to_wstring(GetCurrentProcessId()));
  line(L"dpi", std::to_wstring(f.dpi));
  line(L"setting_ini", f.setting.path);
  line(L"setting_ini_found", f.setting.found ? L"1" : L"0");
  if (f.setting.found) {
    line(L"setting_ini_size", std::to_wstring(f.setting.size));
    line(L"setting_ini_encoding", f.setting.encoding);
    for (size_t i = 0; i < f.setting.lines.size(); ++i)
      line(L"setting_ini_line" + std::to_wstring(i + 1), f.setting.lines[i]);
  }
  return t;
}

// The same facts for people.
std::wstring WindowText(const StartFacts& f) {
  std::wstring t = L"Nimbra の代わりに起動されました (stand-in)\r\n\r\n";
  t += L"プログラム:  " + f.program + L"\r\n";
  t += L"コマンドライン:  " + f.commandLine + L"\r\n";
  t += L"引数の数:  " + std::to_wstring(f.arguments.size()) + L"\r\n";
  for (size_t i = 0; i < f.arguments.size(); ++i)
    t += L"  引数" + std::to_wstring(i + 1) + L":  " + f.arguments[i] + L"\r\n";
  t += L"現在のフォルダー:  " + f.currentFolder + L"\r\n";
  t += L"画面の密度:  " + std::to_wstring(f.dpi) + L" dpi\r\n\r\n";
  if (!f.setting.found) {
    t += f.setting.path + L":  見つかりません\r\n";
  } else {
    t += f.setting.path + L"  (" + std::to_wstring(f.setting.size) + L" バイト, " + f.setting.encoding +
         L") のヘッダー:\r\n";
    if (f.setting.lines.empty()) t += L"  (コメント行で始まっていません)\r\n";
    for (const auto& l : f.setting.lines) t += L"  " + l + L"\r\n";
  }
  return t;
}

// Writes the report beside the program: a temporary file first, then moved over the old one,
// so a reader never sees half a report.
void WriteReport(const StartFacts& facts) {
  std::wstring folder = FolderOf(facts.program);
  std::wstring target = folder + kReportName;
  std::wstring temp = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  std::string bytes = ToUtf8(ReportText(facts));
  HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  if (!ok || written != bytes.size() || !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temp.c_str());
  }
}

// ---- The window ------------------------------------------------------------------------

class StandInWindow {
 public:
  explicit StandInWindow(StartFacts facts) : facts_(std::move(facts)) {}

  bool Create(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &StandInWindow::Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) return false;
    RECT r{0, 0, 600, 400};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    hwnd_ = CreateWindowExW(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, this);
    return hwnd_ != nullptr;
  }

  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    StandInWindow* self = nullptr;
    if (msg == WM_NCCREATE) {
      self = static_cast<StandInWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
      self = reinterpret_cast<StandInWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    return self ? self->HandleMessage(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
  }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_CREATE: OnCreate(); return 0;
      case WM_SIZE: OnSize(LOWORD(lp), HIWORD(lp)); return 0;
      case WM_COMMAND: OnCommand(LOWORD(wp)); return 0;
      case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE && focus_) SetFocus(focus_);
        return 0;
      case WM_NEXTDLGCTL:  // Tab from the multi-line edit
        SetFocus(GetNextDlgTabItem(hwnd_, GetFocus(), wp != 0));
        return 0;
      case WM_DESTROY:
        if (font_) DeleteObject(font_);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

  void OnCreate() {
    font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS UI Gothic");
    text_ = Child(L"Edit", WindowText(facts_).c_str(), WS_TABSTOP |
                  WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                  kIdText);
    info_ = Child(L"Button", L"情報(&I)", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, kIdInfo);
    close_ = Child(L"Button", L"閉じる(&C)", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, kIdClose);
    focus_ = close_;
  }

  HWND Child(const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle, int id) {
    HWND h = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return h;
  }

  void OnSize(int width, int height) {
    const int margin = 8, buttonW = 96, buttonH = 26;
    int buttonsTop = height - margin - buttonH;
    MoveWindow(text_, margin, margin, width - 2 * margin, buttonsTop - 2 * margin, TRUE);
    MoveWindow(close_, width - margin - buttonW, buttonsTop, buttonW, buttonH, TRUE);
    MoveWindow(info_, width - 2 * (margin + buttonW), buttonsTop, buttonW, buttonH, TRUE);
  }

  void OnCommand(int id) {
    if (id == kIdClose) {
      DestroyWindow(hwnd_);
    } else if (id == kIdInfo) {
      MessageBoxW(hwnd_, L"Nimbra の代わりに起動されるテスト用のプログラムです。\r\nキーの入れ替えはしません。", kTitle,
                  MB_OK | MB_ICONINFORMATION);
    }
  }

  StartFacts facts_;
  HWND hwnd_ = nullptr;
  HWND text_ = nullptr;
  HWND info_ = nullptr;
  HWND close_ = nullptr;
  HWND focus_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  StartFacts facts = GatherFacts();
  WriteReport(facts);
  StandInWindow window(std::move(facts));
  if (!window.Create(instance)) return 1;
  ShowWindow(window.hwnd(), show);
  UpdateWindow(window.hwnd());
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window.hwnd(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
