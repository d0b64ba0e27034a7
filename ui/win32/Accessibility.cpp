#include "ui/win32/Accessibility.h"

#include <oleacc.h>

#include <array>
#include <string>

#include "ui/win32/Guards.h"
#include "ui/win32/Text.h"

namespace tsifromer {

namespace {

IAccPropServices* g_services = nullptr;
bool g_tried = false;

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

}  // namespace

void AnnotateName(HWND control, std::string_view name) {
    IAccPropServices* services = Services();
    if (services == nullptr || control == nullptr) return;
    std::wstring wide = Widen(name);
    // A failure leaves the caption as the name.
    static_cast<void>(services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT),
                                               CHILDID_SELF, PROPID_ACC_NAME, wide.data()));
}

void ClearAnnotations(HWND control) {
    if (g_services == nullptr || control == nullptr) return;
    std::array<MSAAPROPID, 1> properties{PROPID_ACC_NAME};
    static_cast<void>(g_services->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT),
                                                 CHILDID_SELF, properties.data(),
                                                 static_cast<int>(properties.size())));
}

void EndAnnotations() {
    if (g_services != nullptr) g_services->Release();
    g_services = nullptr;
}

}  // namespace tsifromer
