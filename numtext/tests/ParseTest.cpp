/*
 * Checks ParseDisplayNumber, which turns a text and a separator character into an 80-bit extended
 * value or throws EConvertError. Tables of Case rows go through ExpectConversion, which compares
 * bit patterns for valid rows and the fault's message and text for the others; one table serves
 * both separators by swapping the two characters. Random texts are checked against strtold and
 * against a second parse under another control word. The remaining tests load a control word,
 * convert, then read the control and status words. That word outlives the call, so these tests
 * finish with ResetFpu to keep it from reaching the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "errors/Faults.h"
#include "errors/Fpu.h"
#include "numtext/Float80.h"
#include "numtext/Parse.h"
#include "numtext/tests/TestSupport.h"

namespace tsifromer {
namespace {

// One row of a conversion table. The text is a std::string so that a row can hold a NUL byte or
// millions of characters.
struct Case {
    // Shown by SCOPED_TRACE when the row fails, as the loops over the tables give no other hint of
    // which row it was.
    std::string name;
    std::string text;
    bool valid;
    Float80Bits value;  // when valid
};

Case Valid(std::string name, std::string text, Float80Bits value) {
    return {std::move(name), std::move(text), true, value};
}
// The empty value only fills the field: ExpectConversion doesn't read it when valid is false.
Case Invalid(std::string name, std::string text) {
    return {std::move(name), std::move(text), false, {}};
}

// The first word holds the sign in its top bit and an exponent biased by 0x3FFF; the second is the
// significand with its integer bit written out. For kFive, 0x4001 - 0x3FFF = 2 and
// 0xA000000000000000 stands for 1.25, so the value is 1.25 × 2^2 = 5.
constexpr Float80Bits kZero{0x0000, 0};
constexpr Float80Bits kNegativeZero{0x8000, 0};
constexpr Float80Bits kOne{0x3FFF, 0x8000000000000000};
constexpr Float80Bits kFive{0x4001, 0xA000000000000000};
constexpr Float80Bits kTenToThe500{0x467B, 0xF9B2FF649B8695D7};

// Written for "," as the separator; swapping "," and "." gives the same table for ".".
std::vector<Case> CommaCases() {
    // Integer and fraction digits build one integer, which is scaled by a power of ten afterwards.
    // So 4933 nines after "0," overflow although the number is below 1. An exponent that has
    // reached 500 refuses a further digit: 1E-4999 has 499 before its last digit and gives zero,
    // while 1E-5000 has 500 and is invalid. The NUL rows pass a length because a plain literal
    // would end at the NUL, and "\xA0" stands apart from "5" because the hex escape would
    // otherwise take the 5 in.
    return {
        Invalid("empty text", ""),
        Invalid("blanks alone", " "),
        Invalid("minus alone", "-"),
        Invalid("plus alone", "+"),
        Valid("separator alone is zero", ",", kZero),
        Valid("minus separator is negative zero", "-,", kNegativeZero),
        Valid("minus zero is negative zero", "-0", kNegativeZero),
        Valid("fraction without integer digits", ",5", {0x3FFE, 0x8000000000000000}),
        Valid("integer with a bare separator", "5,", kFive),
        Valid("blanks around the number", " 1,5 ", {0x3FFF, 0xC000000000000000}),
        Valid("leading zeros", "00012", {0x4002, 0xC000000000000000}),
        Valid("plus sign", "+5", kFive),
        Valid("minus sign within blanks", " -5 ", {0xC001, 0xA000000000000000}),
        Invalid("the other separator", "1.5"),
        Invalid("a second separator", "1,5,5"),
        Invalid("a blank inside the digits", "1 000"),
        Invalid("a blank after the sign", "- 5"),
        Invalid("a trailing sign", "5-"),
        Invalid("two signs", "--5"),
        Invalid("plus then minus", "+-5"),
        Valid("capital exponent letter", "1E5", {0x400F, 0xC350000000000000}),
        Valid("small exponent letter", "1e5", {0x400F, 0xC350000000000000}),
        Valid("exponent letter alone", "1E", kOne),
        Valid("exponent letter and plus", "1E+", kOne),
        Valid("exponent letter and minus", "1E-", kOne),
        Invalid("exponent without mantissa", "E5"),
        Valid("exponent after a bare separator", ",E5", kZero),
        Invalid("a blank after the exponent letter", "1E 5"),
        Invalid("a blank before the exponent letter", "1 E5"),
        Invalid("two exponent letters", "1EE5"),
        Invalid("a separator in the exponent", "1E5,"),
        Invalid("a tab before the number", "\t5"),
        Invalid("a non-breaking space before the number",
                "\xA0"
                "5"),
        Invalid("a NUL byte after the number", std::string("5\0", 2)),
        Invalid("a NUL byte alone", std::string("\0", 1)),
        Invalid("hexadecimal", "0x10"),
        Invalid("INF", "INF"),
        Invalid("NAN", "NAN"),
        Valid("twenty digits below 2^64 are exact", "12345678901234567890",
              {0x403E, 0xAB54A98CEB1F0AD2}),
        // Where M stops being exact: 2^64 - 1 is the last integer held exactly, 2^64 is held
        // too, and past it each step rounds, ties to even.
        Valid("2^64 - 1 is the largest exact mantissa", "18446744073709551615",
              {0x403E, 0xFFFFFFFFFFFFFFFF}),
        Valid("2^64 is held exactly", "18446744073709551616", {0x403F, 0x8000000000000000}),
        Valid("2^64 + 3 is a tie rounded to the even 2^64 + 4", "18446744073709551619",
              {0x403F, 0x8000000000000002}),
        Valid("2^64 + 5 is a tie rounded to the even 2^64 + 4", "18446744073709551621",
              {0x403F, 0x8000000000000002}),
        Valid("a 21st digit after 2^64 - 1 rounds to 10 × 2^64", "184467440737095516159",
              {0x4042, 0xA000000000000000}),
        Valid("one tenth is the nearest extended", "0,1", {0x3FFB, 0xCCCCCCCCCCCCCCCD}),
        Valid("exponent 500 is beyond the double range only", "1E500", kTenToThe500),
        Valid("leading zero before exponent 500", "1E0500", kTenToThe500),
        Valid("exponent leading zeros are free", "1E0000000000003", {0x4008, 0xFA00000000000000}),
        Valid("10^4932", "1E4932", {0x7FFE, 0xD72CB2A95C7EF6CD}),
        // About the largest extended value, found with exact arithmetic
        // (numtext/tests/find-hard-cases.py): an exact mantissa scaled onto it, and the digits
        // alone, which come no nearer than nine units below it.
        Valid("a scaling that rounds to the largest extended value", "11897314953572317651E4913",
              {0x7FFE, 0xFFFFFFFFFFFFFFFF}),
        Valid("a scaling that rounds to one below the largest", "11897314953572317650E4913",
              {0x7FFE, 0xFFFFFFFFFFFFFFFE}),
        Invalid("a scaling that rounds past the largest", "11897314953572317652E4913"),
        Valid("the highest mantissa that 4933 digits reach",
              "11897314953572317648" + std::string(4913, '0'), {0x7FFE, 0xFFFFFFFFFFFFFFF6}),
        Valid("that mantissa over ten", "11897314953572317648" + std::string(4913, '0') + "E-1",
              {0x7FFB, 0xCCCCCCCCCCCCCCC5}),
        Invalid("the lowest 4933 digits that overflow as one integer",
                "11897314953572317649" + std::string(4913, '0')),
        Invalid("10^4933 overflows", "1E4933"),
        Invalid("10^4999 overflows", "1E4999"),
        Invalid("a digit after the exponent reached 500", "1E5000"),
        Valid("10^-400", "1E-400", {0x3ACE, 0x95FE7E07C91EFAFA}),
        Valid("10^-4940 is an extended subnormal", "1E-4940", {0x0000, 0x0000000663278E62}),
        Valid("10^-4999 is zero", "1E-4999", kZero),
        Invalid("a digit after the negative exponent reached 500", "1E-5000"),
        Invalid("fraction digits overflowing as one integer", "0," + std::string(4933, '9')),
        Valid("4933 fraction ones stay in range", "0," + std::string(4933, '1'),
              {0x3FFB, 0xE38E38E38E38E365}),
        Valid("a power below -5119 is zero", "0," + std::string(5200, '0') + "1", kZero),
        Valid("a negative power below -5119 is negative zero", "-0," + std::string(5200, '0') + "1",
              kNegativeZero),
        Valid("a leading zero digit as the display writes it", "0,997E-205",
              {0x3D56, 0x800938CA4744A468}),
    };
}

// Works on its own copy in one pass. The else keeps a character just changed from being changed
// back, so "1,5" becomes "1.5" and "1.5" becomes "1,5".
std::string SwapSeparators(std::string text) {
    for (char& c : text) {
        if (c == ',')
            c = '.';
        else if (c == '.')
            c = ',';
    }
    return text;
}

// Compares bits, not long doubles, since 0 and -0 are equal as numbers and the table must tell
// them apart.
void ExpectConversion(const Case& row, char separator) {
    SCOPED_TRACE(row.name);
    if (row.valid) {
        EXPECT_EQ(ToBits(ParseDisplayNumber(row.text, separator)), row.value);
        return;
    }
    // Only EConvertError counts as a refusal; another exception type passes this handler and fails
    // the test.
    try {
        ParseDisplayNumber(row.text, separator);
        // Reached only when nothing was thrown. It records the failure without leaving the test,
        // so the rows that follow still run.
        ADD_FAILURE() << "converted";
    } catch (const EConvertError& fault) {
        // The message must quote the whole text, including outer blanks and NUL bytes, and not the
        // part where parsing stopped.
        EXPECT_EQ(fault.Message(), "'" + row.text + "' is not a valid floating point value");
        EXPECT_EQ(fault.Text(), row.text);
    }
}

TEST(ParseDisplayNumber, EdgeCasesWithTheComma) {
    for (const Case& row : CommaCases()) ExpectConversion(row, ',');
}

TEST(ParseDisplayNumber, EdgeCasesWithTheFullStop) {
    // Taken by value because the text is rewritten; the expected message is then built from the
    // swapped text too.
    for (Case row : CommaCases()) {
        row.text = SwapSeparators(row.text);
        ExpectConversion(row, '.');
    }
    // Written for the full stop directly, so these rows must not go through SwapSeparators. For
    // 3.5, 0x4000 gives 2^1 and 0xE000000000000000 stands for 1.75.
    const Case kFullStopCases[] = {
        Valid("a full-stop fraction", "3.5", {0x4000, 0xE000000000000000}),
        Invalid("a comma fraction", "3,5"),
        Invalid("the decimal key's bare comma", "0,"),
        Invalid("the decimal key after a result", "1.5,"),
        Valid("a whole number", "12", {0x4002, 0xC000000000000000}),
    };
    for (const Case& row : kFullStopCases) ExpectConversion(row, '.');
}

// The blanks around a number are accepted, so the full stop is what makes this text invalid under
// the comma. The message still has to show the blanks.
TEST(ParseDisplayNumber, FaultQuotesTheTextAsPassed) {
    try {
        ParseDisplayNumber(" 1.5 ", ',');
        FAIL() << "converted";
    } catch (const EConvertError& fault) {
        EXPECT_STREQ(fault.ClassName(), "EConvertError");
        EXPECT_EQ(fault.Message(), "' 1.5 ' is not a valid floating point value");
    }
}

// Texts of millions of characters: each still meets its verdict after one pass.
TEST(ParseDisplayNumber, LongTexts) {
    constexpr std::size_t kLength = 10'000'000;
    // Zeros before the first nonzero digit leave the integer at 0 and only lower the power, so
    // that row ends as zero. Zeros after a one multiply the integer by ten each time, so "1,000…"
    // overflows although its value is 1. In the long exponent, the zeros keep the count at 0, then
    // 5, 50 and 500 are reached and the next digit is refused.
    const std::vector<Case> cases = {
        Invalid("ten million digits", std::string(kLength, '7')),
        Invalid("ten million blanks", std::string(kLength, ' ')),
        Valid("a digit within ten million blanks",
              std::string(kLength, ' ') + "5" + std::string(kLength, ' '), kFive),
        Valid("ten million zeros", std::string(kLength, '0'), kZero),
        Invalid("5000 nines after the separator", "0," + std::string(5000, '9')),
        Valid("an exponent with 100000 leading zeros", "1E" + std::string(100000, '0') + "3",
              {0x4008, 0xFA00000000000000}),
        Invalid("a long exponent past 500", "1E" + std::string(100000, '0') + "50000"),
        Valid("ten million fraction zeros before a one", "0," + std::string(kLength, '0') + "1",
              kZero),
        Invalid("ten million fraction zeros after a one overflow as one integer",
                "1," + std::string(kLength, '0')),
    };
    for (const Case& row : cases) ExpectConversion(row, ',');
}

// With an exact integer mantissa and a power from -27 to 27 the one rounding gives the nearest
// extended value, as glibc's correctly rounded strtold does.
TEST(ParseDisplayNumber, ExactMantissaAndSmallPowerGiveTheNearestValue) {
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t mantissa = random();
        // Shifts by 0 to 63 bits, so that short mantissas turn up as well as those of 19 or 20
        // digits.
        mantissa >>= random() % 64;
        const std::string digits = std::to_string(mantissa);
        const auto fractionDigits = static_cast<int>(random() % (digits.size() + 1));
        // Gives -27 to 27. 5^27 is below 2^64 and 5^28 above it, so 10^27 is the largest power of
        // ten that a 64-bit significand holds exactly; that leaves a single rounding, in the final
        // multiplication or division.
        const int power = static_cast<int>(random() % 55) - 27;
        // Makes up for the digits moved behind the separator. Mantissa 12345 with 2 fraction
        // digits and power 3 gives "123.45E5", which is 12345 × 10^3.
        const int exponent = power + fractionDigits;
        const std::string point = digits.substr(0, digits.size() - fractionDigits) + "." +
                                  digits.substr(digits.size() - fractionDigits) + "E" +
                                  std::to_string(exponent);
        // strtold takes its decimal point from the C library's current locale, so the reference
        // text needs one that uses the full stop.
        const long double nearest = std::strtold(point.c_str(), nullptr);
        std::string comma = point;
        std::replace(comma.begin(), comma.end(), '.', ',');
        ASSERT_EQ(ToBits(ParseDisplayNumber(comma, ',')), ToBits(nearest)) << comma;
    }
}

// The texts cover values in range, an overflow, a subnormal, an invalid text, more digits than 64
// bits hold and a result of zero, since each may leave the FPU differently.
TEST(ParseDisplayNumber, LeavesTheControlWordAndNoFaultFlag) {
    for (const char* text :
         {"1E4932", "1E4933", "1E-4940", "0,1", "x", "123456789012345678901234,5", "1E-5119"}) {
        SCOPED_TRACE(text);
        fpu::LoadControlWord(0x1332);  // faults unmasked, as the calculator records them
        try {
            // Value and fault are both dropped: returning and throwing must leave the same FPU
            // state.
            ParseDisplayNumber(text, ',');
        } catch (const EConvertError&) {
        }
        EXPECT_EQ(fpu::ReadControlWord(), 0x1332);
        EXPECT_EQ(fpu::ReadStatusWord() & fpu::kFaultFlags, 0);
        ResetFpu();
    }
}

// Under a word that already masks everything, the conversion neither reloads it nor leaves a
// fault flag, also where the text overflows; the flags of masked conditions may stay set, having
// no effect.
TEST(ParseDisplayNumber, KeepsAMaskedWordAndLeavesNoFaultFlag) {
    // Overflows while its digits are gathered, whereas 1E4933 has the mantissa 1 and overflows in
    // the scaling.
    const std::string nines = "0," + std::string(4933, '9');
    // Both words have all six exception masks set; they differ only in bit 12, which must come
    // back as it was.
    for (const std::uint16_t word : {std::uint16_t{0x133F}, std::uint16_t{0x033F}}) {
        for (const std::string& text :
             {std::string("0,1"), std::string("1E4933"), nines, std::string("1E-4940")}) {
            // Cut short because the text of nines has 4935 characters.
            SCOPED_TRACE(text.substr(0, 8));
            fpu::LoadControlWord(word);
            try {
                ParseDisplayNumber(text, ',');
            } catch (const EConvertError&) {
            }
            EXPECT_EQ(fpu::ReadControlWord(), word);
            EXPECT_EQ(fpu::ReadStatusWord() & fpu::kFaultFlags, 0);
        }
    }
    ResetFpu();
}

// Under the calculator's own word the common texts take a shorter way, without the x87 set-up;
// under a word that differs in its masks they take the set-up's way. Both give the same bits and
// the same verdicts, on texts that the shorter way takes, that it leaves (long mantissas, powers
// near the range's edges, invalid texts) and near its bounds.
TEST(ParseDisplayNumber, GivesTheSameBitsWhicheverWayTheWordInForceSends) {
    std::mt19937_64 random(11);
    // Turns a refusal into nullopt, so that two verdicts compare with one == whether the text
    // converts or not.
    const auto verdict = [](const std::string& text) -> std::optional<Float80Bits> {
        try {
            return ToBits(ParseDisplayNumber(text, ','));
        } catch (const EConvertError&) {
            return std::nullopt;
        }
    };
    for (int i = 0; i < 100000; ++i) {
        // 1 to 24 digits, which goes past the 20 digits of 2^64 and so also reaches mantissas that
        // must be rounded.
        std::string digits(1 + random() % 24, '0');
        for (char& c : digits) c = static_cast<char>('0' + random() % 10);
        const std::size_t point = random() % (digits.size() + 1);
        std::string text = (random() % 2 != 0 ? "-" : "") + digits.substr(0, point);
        // With no digits left for the fraction, half the texts still get a bare separator, such as
        // "12,". A point of 0 gives the opposite form, ",12".
        if (point != digits.size() || random() % 2 != 0) text += "," + digits.substr(point);
        // Small powers, powers about the largest and the smallest values, any power.
        const auto kind = random() % 6;
        // Half the draws give -30 to 30. The others give 4870 to 4949, -5199 to -4900, or -5000 to
        // 4999, so some exponents also run into the refusal of a digit after 500.
        const int exponent = kind < 3    ? static_cast<int>(random() % 61) - 30
                             : kind == 3 ? 4870 + static_cast<int>(random() % 80)
                             : kind == 4 ? -4900 - static_cast<int>(random() % 300)
                                         : static_cast<int>(random() % 10000) - 5000;
        if (random() % 8 != 0) text += "E" + std::to_string(exponent);
        // An "x" makes the text invalid, while a trailing blank must change nothing.
        if (random() % 16 == 0) text += random() % 2 != 0 ? "x" : " ";
        SCOPED_TRACE(text);
        // Has to come before the first parse, because the previous round left 0x1332 loaded and
        // both parses would then go the same way.
        ResetFpu();
        const std::optional<Float80Bits> shorter = verdict(text);
        fpu::LoadControlWord(0x1332);
        const std::optional<Float80Bits> setUp = verdict(text);
        ASSERT_EQ(shorter, setUp);
    }
    ResetFpu();
}

// A caller's word that unmasks the precision condition gets no pending fault back from an
// inexact conversion: the next arithmetic would otherwise trap.
TEST(ParseDisplayNumber, PutsBackAWordThatUnmasksPrecisionWithItsFlagClear) {
    constexpr std::uint16_t kPrecisionUnmasked = 0x1312;
    fpu::LoadControlWord(kPrecisionUnmasked);
    // One tenth has no finite binary form, so this conversion is sure to be inexact. The
    // parentheses around the braced value keep the macro from splitting it at its comma.
    EXPECT_EQ(ToBits(ParseDisplayNumber("0,1", ',')), (Float80Bits{0x3FFB, 0xCCCCCCCCCCCCCCCD}));
    EXPECT_EQ(fpu::ReadControlWord(), kPrecisionUnmasked);
    EXPECT_EQ(fpu::ReadStatusWord() & fpu::kPrecisionFlag, 0);
    ResetFpu();
}

// Rounded to 53 bits, one tenth would have the significand 0xCCCCCCCCCCCCD000, so the expected
// bits show that the caller's precision was not used. The caller's word must still be in force
// afterwards.
TEST(ParseDisplayNumber, WorksInSixtyFourBitsWhateverTheCallersPrecision) {
    fpu::LoadControlWord(0x123F);  // 53-bit significand
    EXPECT_EQ(ToBits(ParseDisplayNumber("0,1", ',')), (Float80Bits{0x3FFB, 0xCCCCCCCCCCCCCCCD}));
    EXPECT_EQ(fpu::ReadControlWord(), 0x123F);
    ResetFpu();
}

}  // namespace
}  // namespace tsifromer
