/*
 * Reads a window's accessible client object, or does its default action, from outside the program
 * that owns the window. Both functions go through WithClientObject, which gets the interface,
 * hands it to a callback and releases it afterwards, so the pointer must not be kept beyond the
 * callback.
 */
#include "ui/win32/tests/ClientObject.h"

#include <oleacc.h>

namespace tsifromer::testing {

namespace {

// Runs `read` on the window's client object and its own child identifier; false when the
// window has none.
template <class Read>
bool WithClientObject(HWND window, Read&& read) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr)
        return false;
    // The properties are asked of the object itself, not of one of its numbered children, so each
    // call gets this same identifier.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    read(*object, self);
    object->Release();
    return true;
}

// A string the object gave, taken and freed.
void Take(HRESULT result, BSTR& text, std::wstring& into) {
    if (SUCCEEDED(result) && text != nullptr) into.assign(text, SysStringLen(text));
    // Freed whatever the result was, as SysFreeString accepts null. Clearing the pointer
    // afterwards lets the caller use the same variable for the next property.
    SysFreeString(text);
    text = nullptr;
}

}  // namespace

ClientObject ReadClientObject(HWND window) {
    ClientObject read;
    read.found = WithClientObject(window, [&](IAccessible& object, const VARIANT& self) {
        BSTR text = nullptr;
        HRESULT result = object.get_accName(self, &text);
        Take(result, text, read.name);
        result = object.get_accValue(self, &text);
        Take(result, text, read.value);
        result = object.get_accDefaultAction(self, &text);
        Take(result, text, read.defaultAction);
        VARIANT role{};
        // A role may also come as a string, so lVal is read only when the type says it is a
        // number; otherwise the role stays -1.
        if (SUCCEEDED(object.get_accRole(self, &role)) && role.vt == VT_I4) read.role = role.lVal;
        VARIANT state{};
        if (SUCCEEDED(object.get_accState(self, &state)) && state.vt == VT_I4)
            read.state = state.lVal;
        object.get_accChildCount(&read.children);
        WindowFromAccessibleObject(&object, &read.window);
    });
    return read;
}

bool DoDefaultAction(HWND window) {
    // Stays false when the window has no client object, since the callback then does not run.
    bool done = false;
    WithClientObject(window, [&](IAccessible& object, const VARIANT& self) {
        done = SUCCEEDED(object.accDoDefaultAction(self));
    });
    return done;
}

}  // namespace tsifromer::testing
