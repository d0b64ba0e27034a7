// Must not compile under ToolkitFree.h: a Qt header, reached through /usr/include, which is on
// every include path.
#include <qt6/QtCore/qtconfigmacros.h>

int ProbeIncludesQt() {
    return 0;
}
