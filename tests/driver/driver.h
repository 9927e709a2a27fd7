#pragma once
// The driver of the tests under Wine: starts the real programs from a GoogleTest exe and drives
// them through their windows, as a user or an accessibility client would; and the few file and
// window helpers that every test of tests/wine shares.
//
// Conventions: folder paths end with a backslash; timeouts are in milliseconds; a helper that
// waits returns null/false when the time runs out instead of failing the test itself, so the
// test states what it expected.
#include <windows.h>

#include <functional>
#include <future>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/logic/app_title.h"
#include "common/win/handles.h"
#include "common/win/text_encoding.h"

namespace driver {

using common::FolderOf;
using common::ToUtf8;

constexpr DWORD kDefaultTimeout = 10000;
// For a program's first window: generous, since a loaded machine can slow Wine a lot.
constexpr DWORD kStartTimeout = 30000;

// ---- Paths and text --------------------------------------------------------------------

// The folder of the programs under test (NIMBRA_DIST_DIR) as Wine sees it, e.g.
// "Z:\work\main\dist\win64\".
std::wstring DistDir();

// The stand-in Nimbra.exe built with the project (target NimbraStandIn).
std::wstring StandInExe();

// A path of this machine as Wine sees it ("/a/b" gives "Z:\a\b"); other paths only get
// backslashes.
std::wstring WindowsPath(std::wstring_view path);

// `s` in lower case, character by character.
std::wstring Lower(std::wstring s);

bool Contains(std::wstring_view text, std::wstring_view part);

// The system's message for an error code, in the user's language, without the line break that
// ends it; empty when the system has none.
std::wstring SystemMessage(DWORD error);

// ---- Files -----------------------------------------------------------------------------

// A new, empty folder under %TEMP%, removed with everything in it when the object goes; programs
// still running from it (say a Nimbra.exe that the chooser started) are ended first. A folder
// that cannot go (a running program's current folder, a file still open) stays, said on stderr.
// Its name is unique and ends with `suffix` (spaces and Japanese are fine: L"demo フォルダ").
class TempFolder {
 public:
  explicit TempFolder(std::wstring_view suffix = L"");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with its trailing backslash.
  const std::wstring& path() const { return path_; }
  // path() + relative, e.g. Sub(L"user\\setting.ini").
  std::wstring Sub(std::wstring_view relative) const { return path_ + std::wstring(relative); }

 private:
  std::wstring path_;
};

// Ends every process whose program file lies in `folder` or below it (not this one); how many.
int EndProgramsIn(const std::wstring& folder);

// Removes a file or a folder tree, read-only files included; true when nothing is left.
bool RemoveTree(const std::wstring& path);

// Writes the bytes as the whole file, creating its folder if needed.
bool WriteFileBytes(const std::wstring& path, std::string_view bytes);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::wstring& path);
// The names of the files (not the folders) in `folder`, sorted.
std::vector<std::wstring> FilesIn(const std::wstring& folder);
bool FileExists(const std::wstring& path);  // a file, not a folder
bool FolderExists(const std::wstring& path);
// Copies a file, replacing the target. (windows.h names CopyFileW "CopyFile"; this header
// includes windows.h first, so the name stays consistent wherever it is used.)
bool CopyFile(const std::wstring& from, const std::wstring& to);

// Copies the stand-in into `folder` under `name`; the path of the copy.
std::wstring InstallStandIn(const std::wstring& folder, const std::wstring& name = L"Nimbra.exe");

// The file that a stand-in started from `folder` writes its report to.
std::wstring StandInReportPath(const std::wstring& folder);
// What the stand-in wrote to standin-started.txt beside itself (key=value lines: program,
// argument_count, argument1..., current_folder, process_id, dpi ...). Empty when there is none.
std::map<std::wstring, std::wstring> ReadStandInReport(const std::wstring& folder);
// Waits for that report; empty when none comes within the timeout.
std::map<std::wstring, std::wstring> WaitForStandInReport(const std::wstring& folder,
                                                          DWORD timeoutMs = kDefaultTimeout);

// ---- Polling ---------------------------------------------------------------------------

// Calls `condition` every `pollMs` until it is true (true) or `timeoutMs` has passed (false).
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kDefaultTimeout, DWORD pollMs = 20);

// ---- Programs --------------------------------------------------------------------------

// A started program. Not copyable; the process is killed when the object goes, if still running.
class Program {
 public:
  // CreateProcessW of `exePath` with the command line "exePath" args, in `workingDir` (default:
  // the program's own folder), then WaitForInputIdle. Throws std::runtime_error when it fails.
  static Program Start(const std::wstring& exePath, const std::wstring& args = L"",
                       const std::wstring& workingDir = L"");

  Program(Program&& other) noexcept;
  Program& operator=(Program&& other) noexcept;
  ~Program();

  DWORD pid() const { return pid_; }

  // The visible top-level window of this process that no other window owns, with that window
  // class (any class when empty); null when none shows within the timeout or the process ends
  // first (and then a line on stderr tells which, with the process's windows).
  HWND MainWindow(const std::wstring& className = L"", DWORD timeoutMs = kStartTimeout) const;
  // True when the process has ended within the timeout.
  bool WaitForExit(DWORD timeoutMs = kDefaultTimeout) const;
  bool Running() const;
  // The exit code; STILL_ACTIVE while running.
  DWORD ExitCode() const;
  // Ends the process at once (exit code 1) and waits for it.
  void Kill();

 private:
  Program(HANDLE process, DWORD pid) : process_(process), pid_(pid) {}
  void End();
  common::UniqueKernelHandle process_;
  DWORD pid_ = 0;
};

// ---- Windows ---------------------------------------------------------------------------

// Every descendant window of `parent`, in Z order (EnumChildWindows).
std::vector<HWND> Children(HWND parent);
// The first descendant with this class (any when empty) and exactly this text; null if none.
HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& text);
// The first descendant with this control ID; null if none.
HWND FindChildById(HWND parent, int id);
// Top-level windows of one process: the visible ones, or all of them, hidden ones included.
std::vector<HWND> TopWindowsOf(DWORD pid, bool hiddenToo = false);
DWORD ProcessOf(HWND hwnd);

std::wstring Text(HWND hwnd);        // WM_GETTEXT, also across processes
std::wstring ClassName(HWND hwnd);
bool IsChecked(HWND button);         // BM_GETCHECK == BST_CHECKED
SIZE ClientSize(HWND hwnd);
RECT ScreenRect(HWND hwnd);          // GetWindowRect
RECT RectInParent(HWND child);       // the child's window rectangle in its parent's client coordinates

// Clicks a button as BM_CLICK would (posted: a handler that opens a box cannot block the test).
void Click(HWND button);
// Posts WM_LBUTTONDOWN/WM_LBUTTONUP at the centre of the window's client area.
void MouseClick(HWND hwnd);
// Posts WM_CLOSE to the window (the close box, Alt+F4 and the system menu do the same).
void Close(HWND hwnd);

// One key stroke with modifiers, written as text: L"Tab", L"Shift+Tab", L"Alt+S", L"alt+e",
// L"Space", L"Enter", L"Esc", L"Left", L"Up", L"Right", L"Down", L"Home", L"End", L"F4",
// L"Alt+F4", L"Ctrl+Shift+X", a letter or digit ("S", "7"). Throws on an unknown name.
struct Key {
  Key(const wchar_t* keyName);  // NOLINT: implicit on purpose, for PressKeys(top, {L"Tab", L"Alt+S"})
  WORD vk = 0;
  bool shift = false, ctrl = false, alt = false;
};

// Brings `top` to the foreground and types the keys with SendInput, one after the other, each
// once the thread of `top` has read the one before: a key that moves the focus or opens a box
// has been handled when the next one goes in, and when this returns. True when every key went in
// while `top` was the foreground window and was read; false, with the rest of the keys not typed,
// when `top` could not be made the foreground window, or before a key was no longer it or was
// disabled by a box that the last key opened (keys typed then would go to another window, and
// the test would only see the effect missing), or
// when its thread did not read a key within the timeout. `top` belongs to another thread than
// the caller's, which could read no key before this returns.
[[nodiscard]] bool PressKeys(HWND top, std::initializer_list<Key> keys);
// The window that has the keyboard focus in the GUI thread of `top` (GetGUIThreadInfo).
HWND FocusedWindow(HWND top);
// The control has the keyboard focus in its window's thread, now or within the timeout (a program
// takes its time over a key). False for a null control: a window that has gone has no controls.
[[nodiscard]] bool WaitForFocus(HWND control, DWORD timeoutMs = kDefaultTimeout);

// While it lives, this thread's windows of class `className` are not made, as when the system
// runs short of resources: CreateWindowExW refuses them with the error `error`. With a
// `parentClass`, only those whose parent has that class. One at a time.
class ScopedWindowRefusal {
 public:
  ScopedWindowRefusal(std::wstring className, std::wstring parentClass, DWORD error);
  ~ScopedWindowRefusal();
  ScopedWindowRefusal(const ScopedWindowRefusal&) = delete;
  ScopedWindowRefusal& operator=(const ScopedWindowRefusal&) = delete;

  // Whether it has refused a window.
  bool Refused() const { return refused_; }

 private:
  static LRESULT CALLBACK OnWindowEvent(int code, WPARAM wParam, LPARAM lParam);
  bool Refuses(HWND window, const CREATESTRUCTW& creation) const;

  std::wstring className_;
  std::wstring parentClass_;
  DWORD error_;
  HHOOK hook_;
  bool refused_ = false;
};

// ---- Dialogs ---------------------------------------------------------------------------

// A visible top-level dialog ("#32770": MessageBox, TaskDialog) of process `pid`, owned by
// `owner` (any owner when null), once it shows its caption and its message (Wine's task dialog
// is visible for a moment before it has them); null when none shows within the timeout.
HWND WaitForDialog(DWORD pid, HWND owner, DWORD timeoutMs = kDefaultTimeout);
// The texts of all Static children of a dialog that have text, in Z order: its message.
std::vector<std::wstring> DialogTexts(HWND dlg);
// The same texts joined, one a line, for a test's log.
std::wstring AllTexts(HWND dlg);
// Clicks the dialog's button with this ID (IDOK, IDCANCEL, a task dialog button ID) and waits
// until the dialog has gone; false when there is no such button or it stays. IDCANCEL on a
// dialog without a Cancel button presses Esc instead, so a test can check that Esc closes it.
bool DismissDialog(HWND dlg, int id, DWORD timeoutMs = kDefaultTimeout);

// What a user sees of a message box: its owner, caption, texts, buttons and whether it shows the
// system's error icon; and whether its OK button closed it.
struct SeenBox {
  HWND owner = nullptr;
  std::wstring caption;
  std::vector<std::wstring> texts;
  std::vector<int> buttons;  // the IDs of the visible buttons, in Z order
  bool errorIcon = false;
  bool closedByOk = false;
};
// For a box that this process's window thread is about to show: waits on another thread for it,
// notes what it shows and presses its OK button. Where OK does not close it, closedByOk says so
// and the box is closed all the same, so that the window thread does not stay blocked. Empty when
// no box shows within the timeout.
std::future<std::optional<SeenBox>> ReadAndDismissTheNextBox(DWORD timeoutMs = kDefaultTimeout);

// Saves what the screen shows of the window (caption and frame included) as a 24-bit .bmp.
bool SaveWindowImage(HWND hwnd, const std::wstring& bmpPath);
// The colours of the window's pixels as the screen shows them, row by row from the top; none
// when they cannot be read.
std::vector<COLORREF> ScreenPixels(HWND hwnd);

// ---- Settings of the prefix -------------------------------------------------------------

// A registry value set while the object lives; the old value, or its absence, comes back in
// the destructor (a key that had to be made stays).
class ScopedRegistryValue {
 public:
  ScopedRegistryValue(HKEY root, std::wstring key, std::wstring name, DWORD type, std::vector<BYTE> data);
  ~ScopedRegistryValue();
  ScopedRegistryValue(const ScopedRegistryValue&) = delete;
  ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

 private:
  struct Value {
    DWORD type;
    std::vector<BYTE> data;
  };
  static std::optional<Value> Read(HKEY root, const std::wstring& key, const std::wstring& name);

  HKEY root_;
  std::wstring key_;
  std::wstring name_;
  std::optional<Value> previous_;
};

// The screen density (HKCU\Control Panel\Desktop LogPixels): every program started meanwhile
// sees it.
class ScopedDpi {
 public:
  explicit ScopedDpi(DWORD dpi);
  // The LogPixels value, if there is one.
  static std::optional<DWORD> Current();

 private:
  ScopedRegistryValue value_;
};

// The program the shell starts for addresses of a scheme ("https"), with the address as its one
// argument. A program that does not exist makes every such start fail.
class ScopedUrlHandler {
 public:
  ScopedUrlHandler(const std::wstring& scheme, const std::wstring& program);

 private:
  ScopedRegistryValue value_;
};

}  // namespace driver
