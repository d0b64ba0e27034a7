// Which code points are combining marks: the characters drawn on or beside the one before them
// (General_Category Mn, Mc and Me), from a table made by make-combining-marks.py.
#pragma once

#include <span>

namespace tsifromer {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

// The table: sorted, disjoint and not adjacent ranges.
std::span<const CodePointRange> CombiningMarkRanges();

bool IsCombiningMark(char32_t c);

}  // namespace tsifromer
