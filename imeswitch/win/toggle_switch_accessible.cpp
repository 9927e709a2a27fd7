#include "imeswitch/win/toggle_switch_accessible.h"

#include <oleacc.h>
#include <wrl/client.h>

#include <atomic>
#include <new>

#include "common/win/system_functions.h"

namespace imeswitch {
namespace {

using Microsoft::WRL::ComPtr;

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

VARIANT Int32Variant(LONG value) {
  VARIANT result{};
  result.vt = VT_I4;
  result.lVal = value;
  return result;
}

// Wraps the standard client object of the switch's window. The system knows the switch's own
// window class only as a client area (ROLE_SYSTEM_CLIENT, no check state), so role and state
// are answered here from the window itself.
class ToggleSwitchAccessible final : public IAccessible {
 public:
  ToggleSwitchAccessible(HWND toggle, ComPtr<IAccessible> standard)
      : toggle_(toggle), standard_(std::move(standard)) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: no type information; clients use the IAccessible methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible: role and state of the switch itself are ours.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!IsSelf(child)) return standard_->get_accRole(child, role);
    if (role == nullptr) return E_POINTER;
    if (!IsWindow(toggle_)) return E_FAIL;
    *role = Int32Variant(ROLE_SYSTEM_CHECKBUTTON);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!IsSelf(child)) return standard_->get_accState(child, state);
    if (state == nullptr) return E_POINTER;
    if (!IsWindow(toggle_)) return E_FAIL;
    *state = Int32Variant(static_cast<LONG>(StateOfWindow()));
    return S_OK;
  }

  // IAccessible: the rest, name from the caption included, as the standard object says.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** result) override {
    return standard_->get_accChild(child, result);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return standard_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return standard_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return standard_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return standard_->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return standard_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  ~ToggleSwitchAccessible() = default;

  DWORD StateOfWindow() const {
    DWORD state = STATE_SYSTEM_FOCUSABLE;
    if (SendMessageW(toggle_, BM_GETCHECK, 0, 0) == BST_CHECKED) state |= STATE_SYSTEM_CHECKED;
    if (!IsWindowEnabled(toggle_)) state |= STATE_SYSTEM_UNAVAILABLE;
    if (!IsWindowVisible(toggle_)) state |= STATE_SYSTEM_INVISIBLE;
    if (GetFocus() == toggle_) state |= STATE_SYSTEM_FOCUSED;
    return state;
  }

  HWND toggle_;
  ComPtr<IAccessible> standard_;
  std::atomic<ULONG> references_{1};
};

}  // namespace

LRESULT AnswerToggleAccessibilityRequest(HWND toggle, WPARAM wParam) {
  ComPtr<IAccessible> standard;
  if (FAILED(common::oleacc::CreateStdAccessibleObject(toggle, OBJID_CLIENT, IID_PPV_ARGS(&standard)))) return 0;
  ComPtr<IAccessible> accessible;
  accessible.Attach(new (std::nothrow) ToggleSwitchAccessible(toggle, std::move(standard)));
  if (!accessible) return 0;
  const LRESULT result = common::oleacc::LresultFromObject(__uuidof(IAccessible), wParam, accessible.Get());
  return result < 0 ? 0 : result;  // a failure HRESULT is no answer
}

}  // namespace imeswitch
