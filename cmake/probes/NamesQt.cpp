// Must not compile under ToolkitFree.h: a Qt class named, as a forward declaration would.
class QWidget;

int ProbeNamesQt() {
    return 0;
}
