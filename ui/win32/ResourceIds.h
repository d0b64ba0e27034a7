// Numeric resource ids, shared by tsifromer.rc and the code. The shell shows an executable's
// first icon group, and named groups sort before numbered ones: so MAINICON keeps its name and
// is first, and the caption icons take a number.
#pragma once

#define IDI_CAPTION 2
