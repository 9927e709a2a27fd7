#include "tests/driver/driver.h"

#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <utility>

namespace driver {
namespace {

namespace fs = std::filesystem;

std::runtime_error Failure(const std::wstring& what, DWORD error = GetLastError()) {
  return std::runtime_error(ToUtf8(what) + " (error " + std::to_string(error) + ")");
}

std::wstring WithSlash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

}  // namespace

// ---- Paths and text --------------------------------------------------------------------

std::wstring Lower(std::wstring s) {
  std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return s;
}

std::wstring WindowsPath(std::wstring_view path) {
  std::wstring p(path);
  std::replace(p.begin(), p.end(), L'/', L'\\');
  if (!path.empty() && path[0] == L'/') p = L"Z:" + p;
  return p;
}

std::wstring DistDir() { return WithSlash(WindowsPath(NIMBRA_DIST_DIR)); }

std::wstring StandInExe() { return WindowsPath(NIMBRA_STANDIN_EXE); }

bool Contains(std::wstring_view text, std::wstring_view part) { return text.find(part) != std::wstring_view::npos; }

std::wstring SystemMessage(DWORD error) {
  wchar_t buffer[512];
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, buffer, std::size(buffer), nullptr);
  std::wstring message(buffer, length);
  while (!message.empty() && std::iswspace(message.back())) message.pop_back();
  return message;
}

// ---- Files -----------------------------------------------------------------------------

TempFolder::TempFolder(std::wstring_view suffix) {
  static std::atomic<unsigned> counter{0};
  const fs::path temp = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = L"nt" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L"-" +
                        std::to_wstring(GetTickCount() % 100000);
    if (!suffix.empty()) name += L" " + std::wstring(suffix);
    const fs::path candidate = temp / name;
    if (fs::create_directory(candidate)) {
      path_ = WithSlash(candidate.wstring());
      return;
    }
  }
  throw Failure(L"no unique folder name under " + temp.wstring());
}

TempFolder::~TempFolder() {
  // Programs started from here by the program under test (Nimbra.exe, Quarnet.exe through the
  // shell) would live on, hold the folder and keep the test runner's output pipe open.
  EndProgramsIn(path_);
  // A folder that is still a running program's current folder, or holds a file that a program
  // still has open, stays: said here, since a destructor cannot fail the test that left it.
  if (!RemoveTree(path_)) std::fprintf(stderr, "driver: the folder %s is still in use and stays\n", ToUtf8(path_).c_str());
}

int EndProgramsIn(const std::wstring& folder) {
  const std::wstring prefix = Lower(WithSlash(folder));
  const common::UniqueFileHandle processes(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!processes) return 0;
  const HANDLE snapshot = processes.get();
  std::vector<common::UniqueKernelHandle> ending;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) continue;
    common::UniqueKernelHandle process(OpenProcess(
        PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
    if (!process) continue;
    wchar_t image[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    if (QueryFullProcessImageNameW(process.get(), 0, image, &size) &&
        Lower(std::wstring(image, size)).starts_with(prefix) && TerminateProcess(process.get(), 1)) {
      ending.push_back(std::move(process));
    }
  }
  for (const auto& process : ending) WaitForSingleObject(process.get(), kDefaultTimeout);
  return static_cast<int>(ending.size());
}

bool RemoveTree(const std::wstring& path) {
  std::error_code error;
  // Read-only files and folders would refuse to go.
  for (auto it = fs::recursive_directory_iterator(path, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, error);
  }
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
  fs::remove_all(path, error);
  return !fs::exists(path, error) && !error;
}

bool WriteFileBytes(const std::wstring& path, std::string_view bytes) {
  std::error_code error;
  fs::create_directories(fs::path(path).parent_path(), error);
  std::ofstream file(fs::path(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return file.good();
}

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
  std::ifstream file(fs::path(path), std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return std::nullopt;
  return bytes;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().wstring());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool FileExists(const std::wstring& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool FolderExists(const std::wstring& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool CopyFile(const std::wstring& from, const std::wstring& to) {
  std::error_code error;
  return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
}

std::wstring InstallStandIn(const std::wstring& folder, const std::wstring& name) {
  const std::wstring target = WithSlash(folder) + name;
  if (!CopyFile(StandInExe(), target)) throw Failure(L"cannot copy " + StandInExe() + L" to " + target);
  return target;
}

std::wstring StandInReportPath(const std::wstring& folder) { return WithSlash(folder) + L"standin-started.txt"; }

std::map<std::wstring, std::wstring> ReadStandInReport(const std::wstring& folder) {
  std::map<std::wstring, std::wstring> report;
  const auto bytes = ReadFileBytes(StandInReportPath(folder));
  if (!bytes) return report;
  const std::wstring text = common::FromCodePage(*bytes, CP_UTF8);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    size_t eq = line.find(L'=');
    if (eq != std::wstring::npos) report[line.substr(0, eq)] = line.substr(eq + 1);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return report;
}

std::map<std::wstring, std::wstring> WaitForStandInReport(const std::wstring& folder, DWORD timeoutMs) {
  std::map<std::wstring, std::wstring> report;
  WaitUntil([&] { return !(report = ReadStandInReport(folder)).empty(); }, timeoutMs);
  return report;
}

// ---- Polling ---------------------------------------------------------------------------

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD pollMs) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(pollMs);
  }
}

namespace {

// Enumeration callbacks: named functions, since a lambda lacks the CALLBACK convention on i686.
BOOL CALLBACK CollectWindow(HWND h, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}

std::vector<HWND> AllTopWindows() {
  std::vector<HWND> all;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&all));
  return all;
}

}  // namespace

// ---- Programs --------------------------------------------------------------------------

Program Program::Start(const std::wstring& exePath, const std::wstring& args, const std::wstring& workingDir) {
  std::wstring commandLine = L"\"" + exePath + L"\"";
  if (!args.empty()) commandLine += L" " + args;
  std::wstring folder = workingDir.empty() ? FolderOf(exePath) : workingDir;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
    throw Failure(L"CreateProcessW " + commandLine);
  }
  const common::UniqueKernelHandle thread(pi.hThread);
  WaitForInputIdle(pi.hProcess, kDefaultTimeout);
  return Program(pi.hProcess, pi.dwProcessId);
}

Program::Program(Program&& other) noexcept
    : process_(std::move(other.process_)), pid_(std::exchange(other.pid_, 0)) {}

Program& Program::operator=(Program&& other) noexcept {
  if (this != &other) {
    End();
    process_ = std::move(other.process_);
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

Program::~Program() { End(); }

void Program::End() {
  if (process_ && Running()) Kill();
  process_.reset();
  pid_ = 0;
}

HWND Program::MainWindow(const std::wstring& className, DWORD timeoutMs) const {
  HWND found = nullptr;
  bool ended = false;
  WaitUntil(
      [&] {
        for (HWND h : TopWindowsOf(pid_)) {
          if (GetWindow(h, GW_OWNER)) continue;
          if (!className.empty() && ClassName(h) != className) continue;
          found = h;
          return true;
        }
        return ended = !Running();
      },
      timeoutMs);
  if (!found) {
    // Say why, for the test's log.
    std::fprintf(stderr, "driver: no visible window of class '%s' from process %lu: ", ToUtf8(className).c_str(),
                 static_cast<unsigned long>(pid_));
    if (ended) {
      std::fprintf(stderr, "it ended with exit code %lu\n", static_cast<unsigned long>(ExitCode()));
    } else {
      std::fprintf(stderr, "still running after %lu ms; its top-level windows:\n", static_cast<unsigned long>(timeoutMs));
      for (HWND h : TopWindowsOf(pid_, true)) {
        std::fprintf(stderr, "  %p class '%s' text '%s' %s owner %p\n", static_cast<void*>(h), ToUtf8(ClassName(h)).c_str(),
                     ToUtf8(Text(h)).c_str(), IsWindowVisible(h) ? "visible" : "hidden",
                     static_cast<void*>(GetWindow(h, GW_OWNER)));
      }
    }
  }
  return found;
}

bool Program::WaitForExit(DWORD timeoutMs) const {
  return WaitForSingleObject(process_.get(), timeoutMs) == WAIT_OBJECT_0;
}

bool Program::Running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

DWORD Program::ExitCode() const {
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void Program::Kill() {
  TerminateProcess(process_.get(), 1);
  WaitForSingleObject(process_.get(), kDefaultTimeout);
}

// ---- Windows ---------------------------------------------------------------------------

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> all;
  EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&all));
  return all;
}

HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& text) {
  for (HWND h : Children(parent)) {
    if ((className.empty() || ClassName(h) == className) && Text(h) == text) return h;
  }
  return nullptr;
}

HWND FindChildById(HWND parent, int id) {
  for (HWND h : Children(parent)) {
    if (GetDlgCtrlID(h) == id) return h;
  }
  return nullptr;
}

std::vector<HWND> TopWindowsOf(DWORD pid, bool hiddenToo) {
  std::vector<HWND> mine;
  for (HWND h : AllTopWindows()) {
    if (ProcessOf(h) == pid && (hiddenToo || IsWindowVisible(h))) mine.push_back(h);
  }
  return mine;
}

DWORD ProcessOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

std::wstring Text(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return L"";
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           5000, &copied)) {
    return L"";
  }
  text.resize(std::min<size_t>(copied, length));
  return text;
}

std::wstring ClassName(HWND hwnd) {
  wchar_t name[256] = L"";
  int n = GetClassNameW(hwnd, name, 256);
  return std::wstring(name, n > 0 ? n : 0);
}

bool IsChecked(HWND button) {
  DWORD_PTR state = 0;
  SendMessageTimeoutW(button, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
  return state == BST_CHECKED;
}

SIZE ClientSize(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

RECT ScreenRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

RECT RectInParent(HWND child) {
  RECT r = ScreenRect(child);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void MouseClick(HWND hwnd) {
  SIZE size = ClientSize(hwnd);
  LPARAM at = MAKELPARAM(size.cx / 2, size.cy / 2);
  PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
}

void Close(HWND hwnd) { PostMessageW(hwnd, WM_CLOSE, 0, 0); }

Key::Key(const wchar_t* keyName) {
  static const std::map<std::wstring, WORD> kNames = {
      {L"tab", VK_TAB},     {L"space", VK_SPACE},   {L"enter", VK_RETURN}, {L"return", VK_RETURN},
      {L"esc", VK_ESCAPE},  {L"escape", VK_ESCAPE}, {L"left", VK_LEFT},    {L"right", VK_RIGHT},
      {L"up", VK_UP},       {L"down", VK_DOWN},     {L"home", VK_HOME},    {L"end", VK_END},
      {L"back", VK_BACK},   {L"backspace", VK_BACK}, {L"delete", VK_DELETE}, {L"pageup", VK_PRIOR},
      {L"pagedown", VK_NEXT},
  };
  std::wstring rest = keyName;
  for (;;) {
    size_t plus = rest.find(L'+');
    if (plus == std::wstring::npos || plus + 1 == rest.size()) break;
    std::wstring modifier = Lower(rest.substr(0, plus));
    if (modifier == L"shift") shift = true;
    else if (modifier == L"ctrl" || modifier == L"control") ctrl = true;
    else if (modifier == L"alt") alt = true;
    else throw std::invalid_argument("unknown modifier in key " + ToUtf8(keyName));
    rest.erase(0, plus + 1);
  }
  std::wstring name = Lower(rest);
  if (auto it = kNames.find(name); it != kNames.end()) {
    vk = it->second;
  } else if (name.size() == 1 && std::iswalnum(name[0]) && name[0] < 128) {
    vk = static_cast<WORD>(std::towupper(name[0]));
  } else if (name.size() >= 2 && name[0] == L'f' && std::iswdigit(name[1])) {
    int n = std::stoi(name.substr(1));
    if (n < 1 || n > 24) throw std::invalid_argument("unknown key " + ToUtf8(keyName));
    vk = static_cast<WORD>(VK_F1 + n - 1);
  } else {
    throw std::invalid_argument("unknown key " + ToUtf8(keyName));
  }
}

namespace {

INPUT KeyInput(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_DELETE:
      in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      break;
    default:
      break;
  }
  return in;
}

// The keys of a stroke in the order they go down: the modifiers, then the key itself. They come
// up the other way round.
std::vector<WORD> StrokeKeys(const Key& key) {
  std::vector<WORD> keys;
  if (key.ctrl) keys.push_back(VK_CONTROL);
  if (key.alt) keys.push_back(VK_MENU);
  if (key.shift) keys.push_back(VK_SHIFT);
  keys.push_back(key.vk);
  return keys;
}

bool SendKeys(const std::vector<WORD>& keys, bool up) {
  std::vector<INPUT> inputs;
  for (const WORD vk : keys) inputs.push_back(KeyInput(vk, up));
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

bool MakeForeground(HWND top) {
  if (GetForegroundWindow() == top) return true;
  // Under Wine any process may take the foreground; on Windows a synthetic Alt press first
  // lifts the foreground lock.
  SetForegroundWindow(top);
  return WaitUntil([top] { return GetForegroundWindow() == top; }, 2000, 10);
}

// While it lives, this thread shares the input state of the thread of `top` (AttachThreadInput),
// its key state included: GetKeyState then tells how far that thread has read its key messages.
// Attaching resets the shared key state, which changes nothing while no key is down, as between
// two calls of PressKeys.
class SharedInput {
 public:
  explicit SharedInput(HWND top)
      : top_(top),
        thread_(GetWindowThreadProcessId(top, nullptr)),
        attached_(AttachThreadInput(GetCurrentThreadId(), thread_, TRUE)) {}
  ~SharedInput() {
    if (attached_) AttachThreadInput(GetCurrentThreadId(), thread_, FALSE);
  }
  SharedInput(const SharedInput&) = delete;
  SharedInput& operator=(const SharedInput&) = delete;

  bool Attached() const { return attached_; }

  // The wait for a key that goes down, then for it to come up, each until the thread has read
  // the message: the shared key state changes as messages are read, not as they are queued. The
  // system's key state (GetAsyncKeyState) changes as they are queued, so a key pressed and not yet
  // released shows down in it, unless Wine has set it up again: as a window of ours takes the X
  // focus, Wine sets every key that its X server does not hold (none that SendInput pressed) up in
  // the system's and in the shared key state, whatever the thread had read. The press then can no
  // longer be seen read, and only the keys that follow keep their order behind it. On Windows,
  // GetAsyncKeyState answers 0 when the foreground belongs to another process and the caller may
  // not hook the desktop, so that no press would be waited for; these tests run under Wine, which
  // answers it. Each wait ends too when `top` is no longer the foreground window: the key closed
  // it or opened a box over it, and a key message whose window has gone is dropped unread. Polled
  // often, since a key takes a program a few milliseconds.
  bool WaitUntilPressRead(WORD vk) const {
    return WaitUntilReadOrGone([vk] { return GetKeyState(vk) < 0 || GetAsyncKeyState(vk) >= 0; });
  }
  bool WaitUntilReleaseRead(WORD vk) const {
    return WaitUntilReadOrGone([vk] { return GetKeyState(vk) >= 0; });
  }

 private:
  bool WaitUntilReadOrGone(const std::function<bool()>& read) const {
    return WaitUntil([this, &read] { return read() || GetForegroundWindow() != top_; }, kDefaultTimeout, 2);
  }

  HWND top_;
  DWORD thread_;
  bool attached_;
};

// Reading the last release is not yet handling it (a button clicks as Space comes up). A message
// sent to `top` is handled once its thread asks for its next message, so the answer comes when
// the thread has handled the release, or from the loop of a box the key opened. A window the key
// closed answers at once with a failure, and nothing is left to wait for then.
void WaitUntilHandled(HWND top) {
  SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_NORMAL, kDefaultTimeout, nullptr);
}

// Whether the next key would reach `top`: it has the foreground, and no box that a key opened
// over it has disabled it (a modal box disables its owner before it reads a message, but may
// show and take the foreground only later).
bool TakesKeys(HWND top) { return GetForegroundWindow() == top && IsWindowEnabled(top); }

}  // namespace

// Each stroke goes in as its presses, then its releases. Once the thread has read the last
// release, it has handled the key down (its key messages come in order, and the characters that
// TranslateMessage posts are read before the next key message); once it answers a message sent
// after that, it has handled the release too. So the next key finds the focus and the boxes as the
// last one left them.
bool PressKeys(HWND top, std::initializer_list<Key> keys) {
  if (!MakeForeground(top)) return false;
  const SharedInput input(top);
  if (!input.Attached()) return false;
  for (const Key& key : keys) {
    if (!TakesKeys(top)) return false;
    const std::vector<WORD> stroke = StrokeKeys(key);
    const bool pressed = SendKeys(stroke, false) && input.WaitUntilPressRead(stroke.back());
    // Released whatever happened, so that no key stays down; waited for after a press that went in.
    const std::vector<WORD> releases(stroke.rbegin(), stroke.rend());
    if (!SendKeys(releases, true) || !pressed || !input.WaitUntilReleaseRead(releases.back())) return false;
    WaitUntilHandled(top);
  }
  return true;
}

HWND FocusedWindow(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  DWORD thread = GetWindowThreadProcessId(top, nullptr);
  if (!GetGUIThreadInfo(thread, &info)) return nullptr;
  return info.hwndFocus;
}

bool WaitForFocus(HWND control, DWORD timeoutMs) {
  return control && WaitUntil([control] { return FocusedWindow(control) == control; }, timeoutMs);
}

namespace {

ScopedWindowRefusal* activeRefusal = nullptr;

}  // namespace

ScopedWindowRefusal::ScopedWindowRefusal(std::wstring className, std::wstring parentClass, DWORD error)
    : className_(std::move(className)), parentClass_(std::move(parentClass)), error_(error),
      hook_(SetWindowsHookExW(WH_CBT, OnWindowEvent, nullptr, GetCurrentThreadId())) {
  if (!hook_ || activeRefusal) throw Failure(L"ScopedWindowRefusal");
  activeRefusal = this;
}

ScopedWindowRefusal::~ScopedWindowRefusal() {
  activeRefusal = nullptr;
  UnhookWindowsHookEx(hook_);
}

bool ScopedWindowRefusal::Refuses(HWND window, const CREATESTRUCTW& creation) const {
  if (ClassName(window) != className_) return false;
  return parentClass_.empty() || (creation.hwndParent && ClassName(creation.hwndParent) == parentClass_);
}

// A CBT hook that answers 1 to a window's creation makes CreateWindowExW fail.
LRESULT CALLBACK ScopedWindowRefusal::OnWindowEvent(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && activeRefusal) {
    const auto* creation = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
    if (activeRefusal->Refuses(reinterpret_cast<HWND>(wParam), *creation->lpcs)) {
      activeRefusal->refused_ = true;
      SetLastError(activeRefusal->error_);
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// ---- Dialogs ---------------------------------------------------------------------------

HWND WaitForDialog(DWORD pid, HWND owner, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND h : TopWindowsOf(pid)) {
          if (ClassName(h) == L"#32770" && (!owner || GetWindow(h, GW_OWNER) == owner) &&
              !Text(h).empty() && !DialogTexts(h).empty()) {
            found = h;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

std::vector<std::wstring> DialogTexts(HWND dlg) {
  std::vector<std::wstring> texts;
  for (HWND h : Children(dlg)) {
    if (ClassName(h) != L"Static") continue;
    std::wstring t = Text(h);
    if (!t.empty()) texts.push_back(t);
  }
  return texts;
}

std::wstring AllTexts(HWND dlg) {
  std::wstring all;
  for (const std::wstring& text : DialogTexts(dlg)) all += text + L"\n";
  return all;
}

bool DismissDialog(HWND dlg, int id, DWORD timeoutMs) {
  if (HWND button = FindChildById(dlg, id)) {
    Click(button);
  } else if (id == IDCANCEL) {
    // No Cancel button (a message with only OK): Esc is the user's way to cancel it.
    if (!PressKeys(dlg, {L"Esc"})) return false;
  } else {
    return false;
  }
  return WaitUntil([dlg] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, timeoutMs);
}

std::future<std::optional<SeenBox>> ReadAndDismissTheNextBox(DWORD timeoutMs) {
  return std::async(std::launch::async, [timeoutMs]() -> std::optional<SeenBox> {
    const HWND box = WaitForDialog(GetCurrentProcessId(), nullptr, timeoutMs);
    if (box == nullptr) return std::nullopt;
    SeenBox seen;
    seen.owner = GetWindow(box, GW_OWNER);
    seen.caption = Text(box);
    seen.texts = DialogTexts(box);
    const HICON errorIcon = LoadIconW(nullptr, IDI_ERROR);
    for (const HWND child : Children(box)) {
      if (ClassName(child) == L"Button" && IsWindowVisible(child)) seen.buttons.push_back(GetDlgCtrlID(child));
      seen.errorIcon |= SendMessageW(child, STM_GETICON, 0, 0) == reinterpret_cast<LRESULT>(errorIcon);
    }
    seen.closedByOk = DismissDialog(box, IDOK);
    if (!seen.closedByOk) PostMessageW(box, WM_CLOSE, 0, 0);
    return seen;
  });
}

bool SaveWindowImage(HWND hwnd, const std::wstring& bmpPath) {
  const RECT r = ScreenRect(hwnd);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  const common::ScopedWindowDc screen(nullptr);
  const common::UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;  // bottom-up, as .bmp files store it
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const common::UniqueBitmap image(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!memory || !image) return false;
  {
    const common::ScopedSelection selected(memory.get(), image.get());
    if (!BitBlt(memory.get(), 0, 0, w, h, screen.get(), r.left, r.top, SRCCOPY)) return false;
    GdiFlush();
  }
  const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
  const DWORD imageSize = stride * static_cast<DWORD>(h);
  bi.bmiHeader.biSizeImage = imageSize;
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;  // "BM"
  fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
  fh.bfSize = fh.bfOffBits + imageSize;
  std::string file(reinterpret_cast<const char*>(&fh), sizeof(fh));
  file.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof(bi.bmiHeader));
  file.append(static_cast<const char*>(bits), imageSize);
  return WriteFileBytes(bmpPath, file);
}

std::vector<COLORREF> ScreenPixels(HWND hwnd) {
  const RECT r = ScreenRect(hwnd);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return {};
  const common::ScopedWindowDc screen(nullptr);
  const common::UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const common::UniqueBitmap image(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!memory || !image) return {};
  const common::ScopedSelection selected(memory.get(), image.get());
  if (!BitBlt(memory.get(), 0, 0, w, h, screen.get(), r.left, r.top, SRCCOPY)) return {};
  GdiFlush();
  std::vector<COLORREF> pixels;
  pixels.reserve(static_cast<std::size_t>(w) * h);
  for (const DWORD bgra : std::span(static_cast<const DWORD*>(bits), static_cast<std::size_t>(w) * h)) {
    pixels.push_back(RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF));
  }
  return pixels;
}

// ---- Settings of the prefix -------------------------------------------------------------

ScopedRegistryValue::ScopedRegistryValue(HKEY root, std::wstring key, std::wstring name, DWORD type,
                                         std::vector<BYTE> data)
    : root_(root), key_(std::move(key)), name_(std::move(name)), previous_(Read(root_, key_, name_)) {
  const LSTATUS status = RegSetKeyValueW(root_, key_.c_str(), name_.empty() ? nullptr : name_.c_str(), type,
                                         data.data(), static_cast<DWORD>(data.size()));
  if (status != ERROR_SUCCESS) throw Failure(L"cannot set " + key_ + L"\\" + name_, static_cast<DWORD>(status));
}

ScopedRegistryValue::~ScopedRegistryValue() {
  const wchar_t* name = name_.empty() ? nullptr : name_.c_str();
  if (previous_) {
    RegSetKeyValueW(root_, key_.c_str(), name, previous_->type, previous_->data.data(),
                    static_cast<DWORD>(previous_->data.size()));
  } else {
    RegDeleteKeyValueW(root_, key_.c_str(), name);
  }
}

std::optional<ScopedRegistryValue::Value> ScopedRegistryValue::Read(HKEY root, const std::wstring& key,
                                                                    const std::wstring& name) {
  const wchar_t* valueName = name.empty() ? nullptr : name.c_str();
  constexpr DWORD kAnyType = RRF_RT_ANY | RRF_NOEXPAND;
  Value value{REG_NONE, {}};
  DWORD size = 0;
  if (RegGetValueW(root, key.c_str(), valueName, kAnyType, &value.type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.data.resize(size);
  if (RegGetValueW(root, key.c_str(), valueName, kAnyType, &value.type, value.data.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.data.resize(size);
  return value;
}

namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr wchar_t kLogPixels[] = L"LogPixels";

std::vector<BYTE> BytesOf(DWORD number) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&number);
  return {bytes, bytes + sizeof number};
}

std::vector<BYTE> BytesOf(const std::wstring& text) {
  const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  return {bytes, bytes + (text.size() + 1) * sizeof(wchar_t)};
}

}  // namespace

ScopedDpi::ScopedDpi(DWORD dpi) : value_(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, REG_DWORD, BytesOf(dpi)) {}

std::optional<DWORD> ScopedDpi::Current() {
  DWORD value = 0, size = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// Wine looks the handler up in HKEY_CLASSES_ROOT only, without the per-user classes.
ScopedUrlHandler::ScopedUrlHandler(const std::wstring& scheme, const std::wstring& program)
    : value_(HKEY_CLASSES_ROOT, scheme + L"\\shell\\open\\command", L"", REG_SZ,
             BytesOf(L"\"" + program + L"\" \"%1\"")) {}

}  // namespace driver
