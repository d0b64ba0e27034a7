// The causes that let a display text read back as a value whose own text differs from it.
//
// A text written by FormatDisplayNumber converts back, and formatting that value again gives
// the same text, except for two causes that follow from the procedures themselves:
//  - In stage 1 the estimate e of the decimal exponent is one too high for some binary
//    exponents b <= -681, for the part of such a binade below a power of ten; the text then
//    carries a leading zero digit and only 14 significant digits. When the value and the value
//    read back lie on opposite sides of a binade boundary 2^b where this starts or stops, one
//    text has the leading zero and the other has not (the double 155FFFFFFFFFFFFF hex writes
//    "9,96719495109757E-206", which reads back above 2^-681 and shows "0,99671949510976E-205").
//  - The smallest normal extended values round down to a text below 2^-16382, which reads back
//    as an extended subnormal, and every subnormal shows "0".
// Nothing else changes a round trip: the reading back and the second formatting each stay
// within a few units in the last bit, while the 15-digit text absorbs any error below half a
// unit of its 18-digit integer.
#pragma once

#include "numtext/Float80.h"
#include "tests/support/StagedFormat.h"

namespace tsifromer {

enum class RoundTripCause {
    None,
    // Exactly one of the two values has the estimate one too high: a leading zero digit.
    LeadingZeroDigit,
    // A normal value whose text reads back as an extended subnormal.
    ReadsBackSubnormal,
};

inline const char* CauseName(RoundTripCause cause) {
    switch (cause) {
        case RoundTripCause::None:
            return "none";
        case RoundTripCause::LeadingZeroDigit:
            return "leading zero digit on one side only";
        case RoundTripCause::ReadsBackSubnormal:
            return "reads back as an extended subnormal";
    }
    return "?";
}

// Whether stage 1 gives this value's 18-digit integer a leading zero (e one too high).
inline bool HasLeadingZeroDigit(Float80Bits value) {
    return ToDecimalForm(value).DigitString[0] == '0';
}

// The cause, if any, that may make FormatDisplayNumber(readBack) differ from
// FormatDisplayNumber(value), where readBack = ParseDisplayNumber(FormatDisplayNumber(value)),
// both under the same separator.
// A finite value is assumed.
inline RoundTripCause RoundTripDifferenceCause(Float80Bits value, Float80Bits readBack) {
    if (value.ExponentField() != 0 && readBack.ExponentField() == 0)
        return RoundTripCause::ReadsBackSubnormal;
    if (value.ExponentField() != 0 && HasLeadingZeroDigit(value) != HasLeadingZeroDigit(readBack))
        return RoundTripCause::LeadingZeroDigit;
    return RoundTripCause::None;
}

}  // namespace tsifromer
