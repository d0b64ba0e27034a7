// The window tests' build. The one per-platform separator function (numtext's
// UserLocaleSeparator) gives the value the test program sets, "." until it sets one: linked
// before numtext's library, this definition stands in for the one that asks the system.
#include "ui/win32/TestHooks.h"

#include <cstring>

#include "numtext/DecimalChar.h"
#include "numtext/UserLocaleSeparator.h"

namespace tsifromer {

namespace {
char g_separator = '.';
}  // namespace

char UserLocaleSeparator() {
    return g_separator;
}

bool SetSeparatorForTests(char separator) {
    const char text[2] = {separator, '\0'};
    g_separator = SeparatorFromText(text);
    return true;
}

bool DensityChangeForTests(const COPYDATASTRUCT& data, DensityChange& change) {
    if (data.dwData != kDensityChangeTag || data.cbData != sizeof change || data.lpData == nullptr)
        return false;
    std::memcpy(&change, data.lpData, sizeof change);
    return change.dpi > 0;
}

}  // namespace tsifromer
