// A window's client object as Active Accessibility gives it to another process, the one a
// screen reader reads the window's content by.
#pragma once

#include <windows.h>

#include <string>

namespace tsifromer::testing {

struct ClientObject {
    bool found = false;
    std::wstring name;
    std::wstring value;
    std::wstring defaultAction;
    long role = -1;
    long state = 0;
    long children = -1;
    HWND window = nullptr;  // the window the object says it stands for
};

ClientObject ReadClientObject(HWND window);

// Does the default action of the window's client object.
bool DoDefaultAction(HWND window);

}  // namespace tsifromer::testing
