// The display format in its three stages on a decimal form, the reference that the tests and
// the fuzz checks hold FormatDisplayNumber against: stage 2 rounds on the digit characters,
// where the fast conversion rounds the integer. Stages 0, 1 and 3 are the product's own
// (numtext/FormatStages.h).
#pragma once

#include <cstdint>
#include <string>

#include "numtext/Float80.h"

namespace tsifromer {

// The intermediate decimal form: value = 0.D1D2D3... × 10^PointPos.
struct DecimalForm {
    static constexpr std::int16_t kInfinity = 0x7FFF;
    static constexpr std::int16_t kNaN = static_cast<std::int16_t>(0x8000);

    std::int16_t PointPos = 0;
    bool IsNegative = false;
    char DigitString[19] = {};  // up to 18 digit characters, NUL-terminated; empty for zero
};

// Stage 1 (the 18-digit integer) and stage 0 (special inputs) on the bit pattern.
DecimalForm ToDecimalForm(Float80Bits value);
// Stage 2: rounding to 15 significant digits on the digit characters.
void RoundToFifteenDigits(DecimalForm& form);
// Stage 3: the text of a rounded form. An empty digit string (zero, or an unnormal pattern
// whose digits all rounded away) is "0", without a sign.
std::string LayOutDecimalForm(const DecimalForm& rounded, char separator);

}  // namespace tsifromer
