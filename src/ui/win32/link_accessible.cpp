#include "ui/win32/link_accessible.h"

#include "ui/win32/forwarding_accessible.h"
#include "ui/win32/link.h"

namespace mivora {
namespace {

// The name browsers give to following a link, the one screen readers know.
constexpr wchar_t default_action[] = L"Jump";

// The link as screen readers see it. The system's own object for the label answers everything but
// what makes it a link: its role, its states, its default action and doing that action.
class LinkAccessible final : public ForwardingAccessible {
public:
    LinkAccessible(HWND link, IAccessible* label) : ForwardingAccessible(label), link_(link) {}

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!is_self(child) || !role) return inner_->get_accRole(child, role);
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_LINK;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        const HRESULT result = inner_->get_accState(child, state);
        if (SUCCEEDED(result) && is_self(child) && state->vt == VT_I4)
            state->lVal |= STATE_SYSTEM_LINKED | STATE_SYSTEM_FOCUSABLE;
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (!is_self(child) || !action) return inner_->get_accDefaultAction(child, action);
        *action = SysAllocString(default_action);
        return *action ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!is_self(child)) return inner_->accDoDefaultAction(child);
        if (!IsWindow(link_)) return E_FAIL;  // a screen reader kept the object past the window
        press_link_later(link_);
        return S_OK;
    }

private:
    HWND link_;
};

}  // namespace

LRESULT answer_link_object(HWND link, WPARAM wparam, LPARAM lparam) {
    if (static_cast<DWORD>(lparam) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
    IAccessible* label = nullptr;
    if (FAILED(CreateStdAccessibleObject(link, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&label))))
        return 0;
    auto* object = new LinkAccessible(link, label);
    const LRESULT answer = LresultFromObject(__uuidof(IAccessible), wparam, object);  // holds it while a reader does
    object->Release();
    return answer;
}

}  // namespace mivora
