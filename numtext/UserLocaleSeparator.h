// Where the user's decimal separator comes from, per platform (UserLocaleSeparator_posix.cpp,
// UserLocaleSeparator_windows.cpp); RefreshDecimalChar asks it.
#pragma once

namespace tsifromer {

// The user's separator as the platform gives it, by SeparatorFromText; "." when the platform
// gives none.
char UserLocaleSeparator();

}  // namespace tsifromer
