// The product: the separator is the user's setting and the density the system's, which no
// message of another program sets.
#include "ui/win32/TestHooks.h"

namespace tsifromer {

bool SetSeparatorForTests(char) {
    return false;
}

bool DensityChangeForTests(const COPYDATASTRUCT&, DensityChange&) {
    return false;
}

}  // namespace tsifromer
