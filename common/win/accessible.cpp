#include "common/win/accessible.h"

#include <oleacc.h>
#include <wrl/client.h>

#include <atomic>
#include <new>
#include <utility>

#include "common/win/system_functions.h"

namespace common {
namespace {

using Microsoft::WRL::ComPtr;

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

VARIANT Int32Variant(LONG value) {
  VARIANT result{};
  result.vt = VT_I4;
  result.lVal = value;
  return result;
}

HRESULT StringAnswer(const std::wstring& text, BSTR* answer) {
  *answer = oleaut::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *answer ? S_OK : E_OUTOFMEMORY;
}

// The standard object of a control's window, with the control's own differences for the
// control itself (CHILDID_SELF).
class ControlAccessible final : public IAccessible {
 public:
  ControlAccessible(HWND control, ComPtr<IAccessible> standard,
                    std::unique_ptr<AccessibleDifferences> differences)
      : control_(control), standard_(std::move(standard)), differences_(std::move(differences)) {}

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

  // IAccessible: what the control may say differently.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return Answer(child, role, [&] { return standard_->get_accRole(child, role); },
                  [&]() -> std::optional<HRESULT> {
                    const std::optional<LONG> own = differences_->Role();
                    if (!own) return std::nullopt;
                    *role = Int32Variant(*own);
                    return S_OK;
                  });
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return Answer(child, state, [&] { return standard_->get_accState(child, state); },
                  [&]() -> std::optional<HRESULT> {
                    const HRESULT asked = standard_->get_accState(child, state);
                    const LONG standard = SUCCEEDED(asked) && state->vt == VT_I4 ? state->lVal : 0;
                    const std::optional<LONG> own = differences_->State(standard);
                    if (!own) return asked;
                    if (SUCCEEDED(asked)) oleaut::VariantClear(state);
                    *state = Int32Variant(*own);
                    return S_OK;
                  });
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return TextAnswer(child, name, &IAccessible::get_accName, &AccessibleDifferences::Name);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return TextAnswer(child, action, &IAccessible::get_accDefaultAction, &AccessibleDifferences::DefaultAction);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!IsSelf(child)) return standard_->accDoDefaultAction(child);
    if (!IsWindow(control_)) return E_FAIL;
    try {
      if (differences_->DoDefaultAction()) return S_OK;
    } catch (...) {
      return E_FAIL;
    }
    return standard_->accDoDefaultAction(child);
  }

  // IAccessible: the rest, as the standard object says.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** result) override {
    return standard_->get_accChild(child, result);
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
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  ~ControlAccessible() = default;

  // The control's own answer where it has one, else the standard object's. A question about the
  // control once its window has gone fails, as the standard object's do.
  template <typename Result, typename Standard, typename Own>
  HRESULT Answer(const VARIANT& child, Result* result, const Standard& standard, const Own& own) {
    if (!IsSelf(child)) return standard();
    if (result == nullptr) return E_POINTER;
    if (!IsWindow(control_)) return E_FAIL;
    try {
      if (const std::optional<HRESULT> answered = own()) return *answered;
    } catch (...) {
      return E_OUTOFMEMORY;  // the one failure that making an answer can meet
    }
    return standard();
  }

  // A text of the control's own where it has one, else the standard object's.
  HRESULT TextAnswer(const VARIANT& child, BSTR* text,
                     HRESULT (STDMETHODCALLTYPE IAccessible::*standard)(VARIANT, BSTR*),
                     std::optional<std::wstring> (AccessibleDifferences::*own)() const) {
    return Answer(child, text, [&] { return (standard_.Get()->*standard)(child, text); },
                  [&]() -> std::optional<HRESULT> {
                    const std::optional<std::wstring> answer = (differences_.get()->*own)();
                    if (!answer) return std::nullopt;
                    return StringAnswer(*answer, text);
                  });
  }

  HWND control_;
  ComPtr<IAccessible> standard_;
  std::unique_ptr<AccessibleDifferences> differences_;
  std::atomic<ULONG> references_{1};
};

}  // namespace

LRESULT AnswerAccessibilityRequest(HWND control, WPARAM wParam,
                                   std::unique_ptr<AccessibleDifferences> differences) noexcept {
  if (!differences) return 0;
  ComPtr<IAccessible> standard;
  if (FAILED(oleacc::CreateStdAccessibleObject(control, OBJID_CLIENT, IID_PPV_ARGS(&standard)))) return 0;
  ComPtr<IAccessible> accessible;
  accessible.Attach(new (std::nothrow) ControlAccessible(control, std::move(standard), std::move(differences)));
  if (!accessible) return 0;
  const LRESULT result = oleacc::LresultFromObject(__uuidof(IAccessible), wParam, accessible.Get());
  return result < 0 ? 0 : result;  // a failure HRESULT is no answer
}

}  // namespace common
