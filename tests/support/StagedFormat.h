// The display format in its three stages on a decimal form, the reference that the tests and
// the fuzz checks hold FormatDisplayNumber against. It is written from the stages' rules alone
// and shares no code with the product's conversion: stage 1 in exact integers, each rounding of
// the 80-bit arithmetic done by hand (the division by 10 too, where the product works on the
// integer's remainder); stage 2 on the digit characters, where the product rounds the integer;
// stage 3 as the layout rules read.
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
