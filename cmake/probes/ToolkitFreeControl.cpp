// Must compile under ToolkitFree.h: what the core does include, so that the probes above fail
// for the poison and not for the flags.
#include <locale.h>

#include <cmath>
#include <cstdint>
#include <string>

int ProbeToolkitFreeControl() {
    return static_cast<int>(std::string("1").size() + std::sqrt(4.0));
}
