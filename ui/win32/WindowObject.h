// The object a window of ours serves, found by its window procedure in the window's user data.
#pragma once

#include <windows.h>

namespace tsifromer {

// Hands a message to the object that `window` serves: the object comes with WM_NCCREATE, as
// the creation parameter of CreateWindowExW, is kept in the window's user data and learns its
// handle then; at WM_NCDESTROY it lets go of both. A message with no object (before
// WM_NCCREATE, after WM_NCDESTROY) gets the default handling. The object's class befriends
// this for its `handle_` and `Handle(message, wParam, lParam)`.
template <class Object>
LRESULT DispatchToObject(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* object = reinterpret_cast<Object*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (object == nullptr && message == WM_NCCREATE) {
        object = static_cast<Object*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
        object->handle_ = window;
    }
    if (object == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        object->handle_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return object->Handle(message, wParam, lParam);
}

}  // namespace tsifromer
