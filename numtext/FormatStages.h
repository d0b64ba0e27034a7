// The stages of the display format that FormatDisplayNumber runs, open to the tests, which hold
// the 18-digit integer against the staged reference's (tests/support/StagedFormat.h), written
// apart from these.
//
// Stage 0 sorts out the special patterns; stage 1 finds the 18-digit integer N and the decimal
// exponent e, so that a finite value is about N × 10^(e − 18); stage 2 rounds N to 15
// significant digits; stage 3 lays the digits out as text.
#pragma once

#include <cstdint>

#include "numtext/Float80.h"

namespace tsifromer::format_stages {

enum class Kind { Zero, Infinity, NaN, Finite };

// The outcome of stages 0 and 1; e and n are those of a finite value.
struct EighteenDigits {
    Kind kind = Kind::Zero;
    bool negative = false;
    int e = 0;
    std::uint64_t n = 0;
};

// Stages 0 and 1, total over every bit pattern; raises no floating-point fault.
EighteenDigits ComputeEighteenDigits(Float80Bits bits);

// Stage 3 for a finite number with count >= 1 significant digits (at most 18), the first of
// them in front of the separator when pointPos is 1. Writes at most kMaxDisplayNumberLength
// characters for up to 15 digits, and returns the end.
char* LayOutDigits(char* out, bool negative, int pointPos, const char* digits, int count,
                   char separator);

// The text of a pattern that is no finite number, or of zero: "NAN", "INF", "-INF" or "0".
char* LayOutSpecial(char* out, Kind kind, bool negative);

}  // namespace tsifromer::format_stages
