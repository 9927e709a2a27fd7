// Writes one sample setting file for every name the chooser can derive, into a given folder:
//
//   make_samples.exe FOLDER
//
// The names come from the chooser's own rule (SettingFileName over every selection), so the
// folder always matches the program. Each file is a short UTF-8 text naming its combination.
// FOLDER\setting.ini is written too, as a copy of the file for the first choice of every group.
#include <windows.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chooser/logic/option_groups.h"
#include "common/win/text_encoding.h"

namespace {

using common::ToUtf8;

constexpr const wchar_t* kGroupTitles[chooser::kGroupCount] = {
    L"親指シフト方式", L"IME", L"IMEの入力", L"キーボード", L"親指キー", L"右手の位置", L"句読点",
};

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return CloseHandle(h) && ok && written == bytes.size();
}

// The text of one sample: its name, then per group the choice numbers that lead to this file.
std::wstring SampleText(const std::wstring& name, const std::vector<chooser::Selection>& selections) {
  std::wstring text = L"; " + name + L"\r\n; Nimbra 設定ファイルの見本 (デモ用)\r\n";
  for (int g = 0; g < chooser::kGroupCount; ++g) {
    std::set<int> choices;
    for (const auto& s : selections) choices.insert(s[g]);
    std::wstring numbers, fragments;
    std::set<std::wstring> seen;
    for (int c : choices) {
      numbers += (numbers.empty() ? L"" : L", ") + std::to_wstring(c);
      std::wstring f = chooser::FragmentOf(g + 1, c);
      if (!f.empty() && f[0] == L'-') f.erase(0, 1);
      if (f.empty()) f = L"なし";
      if (seen.insert(f).second) fragments += (fragments.empty() ? L"" : L", ") + f;
    }
    text += L"; " + std::to_wstring(g + 1) + L" " + kGroupTitles[g] + L" = " + numbers + L" (" + fragments + L")\r\n";
  }
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples FOLDER\n");
    return 2;
  }
  std::wstring folder = argv[1];
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  CreateDirectoryW(folder.c_str(), nullptr);

  std::map<std::wstring, std::vector<chooser::Selection>> byName;
  for (const auto& s : chooser::EverySelection()) byName[chooser::SettingFileName(s)].push_back(s);

  int failures = 0;
  for (const auto& [name, selections] : byName) {
    if (!WriteWhole(folder + name, ToUtf8(SampleText(name, selections)))) {
      std::fprintf(stderr, "make_samples: cannot write %s\n", ToUtf8(folder + name).c_str());
      ++failures;
    }
  }
  std::wstring first = chooser::SettingFileName(chooser::kFirstChoices);
  if (!WriteWhole(folder + L"setting.ini", ToUtf8(SampleText(first, byName[first])))) {
    std::fprintf(stderr, "make_samples: cannot write setting.ini\n");
    ++failures;
  }
  std::printf("%zu sample setting files, setting.ini = %s\n", byName.size(), ToUtf8(first).c_str());
  return failures == 0 ? 0 : 1;
}
