/*
 * Gives controls the name a screen reader speaks and marks a control as a live region whose
 * changes are announced. A name takes two routes: AnnotateName subclasses a push button, so that
 * WM_GETOBJECT is answered with a PushButtonObject, and it also stores the name for the control
 * through the system's annotation service. The live setting goes through that service alone, and
 * LiveRegionChanged then raises the event for a change. The functions share one service object,
 * created on first need; ClearAnnotations needs it, so it has to run before EndAnnotations
 * releases it.
 */
#include "ui/win32/Accessibility.h"

#include <commctrl.h>
#include <oleacc.h>

#include <array>
#include <new>
#include <string>

#include "ui/win32/Guards.h"
#include "ui/win32/Text.h"

namespace tsifromer {

namespace {

// Holds the one reference to the annotation service, from the first successful Services() until
// EndAnnotations; null means that there is nothing to annotate with.
IAccPropServices* g_services = nullptr;
// Set before the attempt and not reset, so a failed creation isn't repeated for each control.
bool g_tried = false;

// Makes the service on the first call and returns the same pointer, or null, afterwards. COM must
// already be initialized on the calling thread: if it isn't, that first attempt fails and later
// calls return null too. The caller gets no reference of its own and must not release the result.
IAccPropServices* Services() {
    if (!g_tried) {
        g_tried = true;
        // Loading the accessibility library runs the system's code.
        KeepingControlWord([] {
            void* services = nullptr;
            if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IAccPropServices, &services)))
                g_services = static_cast<IAccPropServices*>(services);
        });
    }
    return g_services;
}

// The live setting of UI Automation, which the system's headers here lack, and its value
// Polite: the reader waits until it has finished what it is saying.
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;
// EVENT_OBJECT_LIVEREGIONCHANGED, of Windows 8's headers.
constexpr DWORD kLiveRegionChanged = 0x8019;

// The default action of a push button, in the interface's language.
constexpr const wchar_t* kPressAction = L"Нажать";

// MSAA passes the object itself as the integer child id 0. Any other variant goes on to the
// standard object, so the button's own answers are given for the button alone.
bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The caller owns the string and frees it with SysFreeString. An empty text still gives a valid
// string of length zero and S_OK; a null result means only that memory ran out.
HRESULT CopyText(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A push button's client object: the system's standard one, with the button's own name, role
// and default action. Everything else (state, place, focus, parent, navigation) is the standard
// object's. It lives as long as a reader holds it, also after the button has gone, and then
// answers as the standard object does for a window that has gone.
class PushButtonObject final : public IAccessible, public IOleWindow {
  public:
    // Takes over the caller's reference to the standard object without adding one; the destructor
    // releases it. The name is the object's own copy, since the object can outlive the button and
    // the subclass's string.
    PushButtonObject(HWND button, IAccessible* standard, std::wstring name)
        : button_(button), standard_(standard), name_(std::move(name)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        // Both bases derive from IUnknown, so a request for IUnknown has to yield the same one
        // each time: COM compares those pointers to tell whether two interfaces belong to one
        // object.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
        } else if (iid == IID_IOleWindow) {
            *out = static_cast<IOleWindow*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied first because the member is gone once the object has deleted itself.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IOleWindow: the window the object stands for (WindowFromAccessibleObject).
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (window == nullptr) return E_POINTER;
        *window = button_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch: the standard object's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argument) override {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, argument);
    }

    // IAccessible: the button's own three answers.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!IsSelf(child)) return standard_->get_accName(child, name);
        return CopyText(name_, name);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!IsSelf(child)) return standard_->get_accRole(child, role);
        if (role == nullptr) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_PUSHBUTTON;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (!IsSelf(child)) return standard_->get_accDefaultAction(child, action);
        return CopyText(kPressAction, action);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!IsSelf(child)) return standard_->accDoDefaultAction(child);
        // A reader may still hold the object after the button has gone. S_OK below means that the
        // click was queued, not that the button's action has run.
        if (!IsWindow(button_)) return E_FAIL;
        if (!IsWindowEnabled(button_)) return E_FAIL;
        // Pressed later from the message loop, as a click is, under the window guards; not
        // inside the reader's call.
        return PostMessageW(button_, BM_CLICK, 0, 0) ? S_OK : E_FAIL;
    }

    // IAccessible: the rest, the standard object's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return standard_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    // The name is fixed when the object is made; a reader can't change it.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  private:
    // Private, so that the object can't be put on the stack or deleted from outside; its life ends
    // in Release.
    ~PushButtonObject() { standard_->Release(); }

    HWND button_;
    IAccessible* standard_;
    std::wstring name_;
    // Starts at one for the creator, which NamedButtonProcedure gives back once the object has
    // been handed over.
    ULONG references_ = 1;
};

// Together with the procedure's address this identifies the subclass, so setting and removing it
// must use the same number.
constexpr UINT_PTR kNamedButton = 2;

// Answers WM_GETOBJECT for the button's client object with a new PushButtonObject; the name it
// gives is the subclass's data, freed when the button goes.
LRESULT CALLBACK NamedButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR data) {
    return Guarded(button, [&]() -> LRESULT {
        const auto* name = reinterpret_cast<const std::wstring*>(data);
        switch (message) {
            case WM_GETOBJECT: {
                // The id is a negative 32-bit number that may arrive without sign extension in a
                // 64-bit lParam: 0xFFFFFFFC becomes -4, OBJID_CLIENT, only after the cast.
                // Requests for other objects go on to the button's own handling.
                if (static_cast<LONG>(lParam) != OBJID_CLIENT) break;
                return KeepingControlWord([&]() -> LRESULT {
                    void* standard = nullptr;
                    if (FAILED(CreateStdAccessibleObject(button, OBJID_CLIENT, IID_IAccessible,
                                                         &standard)) ||
                        standard == nullptr)
                        return 0;
                    auto* object = new (std::nothrow)
                        PushButtonObject(button, static_cast<IAccessible*>(standard), *name);
                    if (object == nullptr) {
                        // No PushButtonObject took over the standard object here, so its reference
                        // is dropped by hand.
                        static_cast<IAccessible*>(standard)->Release();
                        return 0;
                    }
                    const LRESULT answer = LresultFromObject(IID_IAccessible, wParam,
                                                             static_cast<IAccessible*>(object));
                    // The answer keeps its own reference for the reader, so the creator's goes
                    // now. If LresultFromObject failed, this is the last one and frees both the
                    // object and the standard one.
                    object->Release();
                    return answer;
                });
            }
            case WM_NCDESTROY:
                // The subclass comes off before its string is freed, so no later message can reach
                // the procedure with a dead pointer. The message itself still goes down the chain
                // below.
                RemoveWindowSubclass(button, NamedButtonProcedure, kNamedButton);
                delete name;
                break;
            default:
                break;
        }
        return DefSubclassProc(button, message, wParam, lParam);
    });
}

// Sixteen characters are enough: a longer class name is cut to fifteen and can't equal "Button".
// The comparison ignores case, as window class names do.
bool IsPushButton(HWND control) {
    std::array<wchar_t, 16> windowClass{};
    if (GetClassNameW(control, windowClass.data(), static_cast<int>(windowClass.size())) == 0)
        return false;
    if (CompareStringOrdinal(windowClass.data(), -1, WC_BUTTONW, -1, TRUE) != CSTR_EQUAL)
        return false;
    // Check boxes, radio buttons and group boxes share the Button class and differ in the low
    // style bits: BS_AUTOCHECKBOX, 3, is refused, while 0 and 1 pass. Both are accepted because a
    // push button may be the dialog's default one.
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

void AnnotateName(HWND control, std::string_view name) {
    if (control == nullptr) return;
    std::wstring wide = Widen(name);
    if (IsPushButton(control)) {
        auto* kept = new std::wstring(wide);
        // On success the subclass owns the string until WM_NCDESTROY; on failure nobody else will
        // free it. The subclass doesn't depend on the service, so a push button gets its name even
        // where Services() returns null.
        if (!SetWindowSubclass(control, NamedButtonProcedure, kNamedButton,
                               reinterpret_cast<DWORD_PTR>(kept)))
            delete kept;
    }
    IAccPropServices* services = Services();
    if (services == nullptr) return;
    // A failure leaves the caption as the name of the system's objects.
    static_cast<void>(services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT),
                                               CHILDID_SELF, PROPID_ACC_NAME, wide.data()));
}

// Only sets the property; nothing is announced until LiveRegionChanged is called for the control.
void MakePoliteLiveRegion(HWND control) {
    if (control == nullptr) return;
    IAccPropServices* services = Services();
    if (services == nullptr) return;
    VARIANT polite{};
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    // A failure leaves a control that readers speak while it has the focus only.
    static_cast<void>(services->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                            kLiveSettingProperty, polite));
}

// The event carries no text: a reader asks the control for it, so the new text must be in place
// before this call. It works without the annotation service.
void LiveRegionChanged(HWND control) {
    if (control == nullptr) return;
    // A reader's in-context hook runs inside this call.
    KeepingControlWord(
        [control] { NotifyWinEvent(kLiveRegionChanged, control, OBJID_CLIENT, CHILDID_SELF); });
}

void ClearAnnotations(HWND control) {
    // Reads the pointer directly instead of calling Services(), so that clearing doesn't create a
    // service just to find nothing stored.
    if (g_services == nullptr || control == nullptr) return;
    // Both properties are cleared whichever of them was set, so one call serves named controls and
    // live regions alike. A push button's subclass stays until its window is destroyed.
    std::array<MSAAPROPID, 2> properties{PROPID_ACC_NAME, kLiveSettingProperty};
    static_cast<void>(g_services->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT),
                                                 CHILDID_SELF, properties.data(),
                                                 static_cast<int>(properties.size())));
}

// A second call does nothing, as the pointer is null by then. The attempt flag stays set, so the
// service isn't created again afterwards.
void EndAnnotations() {
    if (g_services != nullptr) g_services->Release();
    g_services = nullptr;
}

}  // namespace tsifromer
