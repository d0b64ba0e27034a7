#include "tests/support/StagedFormat.h"

#include <cstring>

#include "numtext/FormatStages.h"

namespace tsifromer {

using format_stages::Kind;

DecimalForm ToDecimalForm(Float80Bits value) {
    const format_stages::EighteenDigits stage1 = format_stages::ComputeEighteenDigits(value);
    DecimalForm form;
    switch (stage1.kind) {
        case Kind::Zero:
            return form;
        case Kind::Infinity:
            form.PointPos = DecimalForm::kInfinity;
            form.IsNegative = stage1.negative;
            return form;
        case Kind::NaN:
            form.PointPos = DecimalForm::kNaN;
            return form;
        case Kind::Finite:
            break;
    }
    form.PointPos = static_cast<std::int16_t>(stage1.e);
    form.IsNegative = stage1.negative;
    std::uint64_t n = stage1.n;
    for (int i = 17; i >= 0; --i) {
        form.DigitString[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    form.DigitString[18] = '\0';
    return form;
}

void RoundToFifteenDigits(DecimalForm& form) {
    char* const d = form.DigitString;
    const std::size_t length = strnlen(d, sizeof form.DigitString - 1);
    if (length <= 15) return;
    if (d[15] >= '5') {
        // Positions that carry out of "9" are dropped, so no trailing zero arises.
        int i = 14;
        while (i >= 0 && d[i] == '9') --i;
        if (i < 0) {
            d[0] = '1';
            d[1] = '\0';
            ++form.PointPos;
            return;
        }
        ++d[i];
        d[i + 1] = '\0';
        return;
    }
    int end = 15;
    while (end > 0 && d[end - 1] == '0') --end;
    d[end] = '\0';
}

std::string LayOutDecimalForm(const DecimalForm& rounded, char separator) {
    // Room for any form, rounded or not: a sign, 15 integer digits and 18 fraction digits.
    char text[40];
    char* end;
    const int count =
        static_cast<int>(strnlen(rounded.DigitString, sizeof rounded.DigitString - 1));
    if (rounded.PointPos == DecimalForm::kInfinity)
        end = format_stages::LayOutSpecial(text, Kind::Infinity, rounded.IsNegative);
    else if (rounded.PointPos == DecimalForm::kNaN)
        end = format_stages::LayOutSpecial(text, Kind::NaN, false);
    else if (count == 0)
        end = format_stages::LayOutSpecial(text, Kind::Zero, false);
    else
        end = format_stages::LayOutDigits(text, rounded.IsNegative, rounded.PointPos,
                                          rounded.DigitString, count, separator);
    return std::string(text, end);
}

}  // namespace tsifromer
