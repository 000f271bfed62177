#include "ui/win32/accessible_name.h"

#include "ui/win32/forwarding_accessible.h"
#include "ui/win32/wide.h"

#include <commctrl.h>

#include <string>

namespace mivora {
namespace {

// The control as the system describes it, under the name it is given.
class NamedAccessible final : public ForwardingAccessible {
public:
    NamedAccessible(IAccessible* inner, const std::wstring& name) : ForwardingAccessible(inner), name_(name) {}

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!is_self(child) || !name) return inner_->get_accName(child, name);
        *name = SysAllocStringLen(name_.data(), static_cast<UINT>(name_.size()));
        return *name ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::wstring name_;
};

constexpr UINT_PTR subclass_id = 0x4d4e;  // any number unique among the control's subclasses

LRESULT CALLBACK answer_with_name(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR data) {
    const auto* name = reinterpret_cast<const std::wstring*>(data);
    if (message == WM_GETOBJECT && static_cast<DWORD>(lparam) == static_cast<DWORD>(OBJID_CLIENT)) {
        IAccessible* system = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&system)))) {
            auto* object = new NamedAccessible(system, *name);
            const LRESULT answer = LresultFromObject(__uuidof(IAccessible), wparam, object);
            object->Release();
            return answer;
        }
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(control, answer_with_name, subclass_id);
        delete name;
    }
    return DefSubclassProc(control, message, wparam, lparam);
}

void give_name(HWND control, const std::wstring& name) {
    auto* kept = new std::wstring(name);
    if (!SetWindowSubclass(control, answer_with_name, subclass_id, reinterpret_cast<DWORD_PTR>(kept))) delete kept;
}

}  // namespace

void name_for_screen_readers(HWND control, InputField input) {
    const std::wstring name = widen(spoken_name(input));
    give_name(control, name);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(control, &info) && info.hwndItem && info.hwndItem != control) give_name(info.hwndItem, name);
}

}  // namespace mivora
