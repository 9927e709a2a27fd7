#pragma once
// What a screen reader asks a window through MSAA, also across processes. The caller
// initialises COM on its thread.
#include <windows.h>
#include <oleacc.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>

struct AccessibleView {
  LONG role = 0;
  LONG state = 0;
  std::wstring name;
};

inline AccessibleView AskAccessibility(HWND window) {
  AccessibleView view;
  Microsoft::WRL::ComPtr<IAccessible> accessible;
  EXPECT_EQ(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_PPV_ARGS(&accessible)), S_OK);
  if (!accessible) return view;
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT result{};
  if (accessible->get_accRole(self, &result) == S_OK && result.vt == VT_I4) view.role = result.lVal;
  VariantClear(&result);
  if (accessible->get_accState(self, &result) == S_OK && result.vt == VT_I4) {
    view.state = result.lVal;
  }
  VariantClear(&result);
  BSTR name = nullptr;
  if (accessible->get_accName(self, &name) == S_OK && name != nullptr) view.name = name;
  SysFreeString(name);
  return view;
}
