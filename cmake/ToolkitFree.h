// Forced into every source of the folders that hold no window toolkit: errors/, numtext/,
// engine/, driver/ and ui/model/ (cmake/ToolkitFree.cmake). From here on the identifiers that
// every Qt header and the Win32 window, drawing, common-control and OLE headers use are poisoned:
// including one of those headers, or naming what they declare, fails to compile.
//
// Poison and not a missing include path, because /usr/include is on every include path and
// <qt6/QtCore/...> is found through it; and a failure at compile time rather than at link time,
// because MinGW links user32 into every program by default.
#pragma once

#if !defined(__GNUC__) && !defined(__clang__)
#error "The toolkit boundary is kept by #pragma GCC poison: build with GCC or clang (MinGW)"
#endif

// Qt: every header of it reaches qtconfigmacros.h and qglobal.h, which define the first two.
#pragma GCC poison QT_BEGIN_NAMESPACE QT_VERSION Q_OBJECT
#pragma GCC poison QObject QWidget QString QCoreApplication QGuiApplication QApplication

#if defined(_WIN32)
// windows.h still includes winuser.h and wingdi.h, but with these it declares nothing of them,
// and it leaves out the common dialogs, OLE and the shell.
#ifndef NOUSER
#define NOUSER
#endif
#ifndef NOGDI
#define NOGDI
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// What the window layer calls; none of it may be named here.
#pragma GCC poison CreateWindowExW CreateWindowExA DefWindowProcW DefWindowProcA
#pragma GCC poison RegisterClassExW RegisterClassExA GetMessageW GetMessageA
#pragma GCC poison DispatchMessageW DispatchMessageA PostQuitMessage
#pragma GCC poison MessageBoxW MessageBoxA SendMessageW SendMessageA
#pragma GCC poison GetDC ReleaseDC BeginPaint EndPaint SelectObject TextOutW CreateFontIndirectW
#pragma GCC poison InitCommonControlsEx OleInitialize OleUninitialize RegisterDragDrop
#endif
