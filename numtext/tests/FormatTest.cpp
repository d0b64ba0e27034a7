#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "errors/Fpu.h"
#include "numtext/Float80.h"
#include "numtext/Format.h"
#include "numtext/FormatStages.h"
#include "numtext/tests/TestSupport.h"
#include "tests/support/BigNatural.h"
#include "tests/support/StagedFormat.h"

namespace tsifromer {
namespace {

Float80Bits Double(std::uint64_t bits) {
    return ToBits(DoubleFromBits(bits));
}

// The product's own stages 0 and 1 as a decimal form, to hold against the reference's.
DecimalForm ProductsEighteenDigits(Float80Bits value) {
    const format_stages::EighteenDigits stage1 = format_stages::ComputeEighteenDigits(value);
    DecimalForm form;
    form.IsNegative = stage1.negative;
    switch (stage1.kind) {
        case format_stages::Kind::Zero:
            form.IsNegative = false;
            break;
        case format_stages::Kind::Infinity:
            form.PointPos = DecimalForm::kInfinity;
            break;
        case format_stages::Kind::NaN:
            form.PointPos = DecimalForm::kNaN;
            form.IsNegative = false;
            break;
        case format_stages::Kind::Finite:
            form.PointPos = static_cast<std::int16_t>(stage1.e);
            std::snprintf(form.DigitString, sizeof form.DigitString, "%018llu",
                          static_cast<unsigned long long>(stage1.n));
            break;
    }
    return form;
}

::testing::AssertionResult SameForm(const DecimalForm& product, const DecimalForm& reference) {
    if (product.PointPos == reference.PointPos && product.IsNegative == reference.IsNegative &&
        std::strcmp(product.DigitString, reference.DigitString) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (product.IsNegative ? "-" : "") << product.DigitString << " at " << product.PointPos
           << " where the stages give " << (reference.IsNegative ? "-" : "")
           << reference.DigitString << " at " << reference.PointPos;
}

std::string WithSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), ',', separator);
    return text;
}

struct WorkedExample {
    const char* name;
    Float80Bits value;
    const char* n;  // the 18-digit integer and e after stage 1
    int e;
    const char* digits;  // DigitString and PointPos after stage 2
    int pointPos;
    const char* text;  // with the comma as separator
};

const WorkedExample kWorkedExamples[] = {
    {"1/3 as a double", Double(0x3FD5555555555555), "333333333333333315", 0, "333333333333333", 0,
     "0,333333333333333"},
    {"2/3 as a double", Double(0x3FE5555555555555), "666666666666666630", 0, "666666666666667", 0,
     "0,666666666666667"},
    {"1/3 as an extended",
     {0x3FFD, 0xAAAAAAAAAAAAAAAB},
     "333333333333333333",
     0,
     "333333333333333",
     0,
     "0,333333333333333"},
    {"2/3 as an extended",
     {0x3FFE, 0xAAAAAAAAAAAAAAAB},
     "666666666666666667",
     0,
     "666666666666667",
     0,
     "0,666666666666667"},
    {"0.1 + 0.2 as a double", Double(0x3FD3333333333334), "300000000000000044", 0, "3", 0, "0,3"},
    {"0.1 as a double", Double(0x3FB999999999999A), "100000000000000006", 0, "1", 0, "0,1"},
    {"10^14 is the largest power in fixed notation", Double(0x42D6BCC41E900000),
     "100000000000000000", 15, "1", 15, "100000000000000"},
    {"10^15 is scientific", Double(0x430C6BF526340000), "100000000000000000", 16, "1", 16, "1E15"},
    {"10^16", Double(0x4341C37937E08000), "100000000000000000", 17, "1", 17, "1E16"},
    {"123456789012345678 held as ...680", Double(0x437B69B4BA630F35), "123456789012345680", 18,
     "123456789012346", 18, "1,23456789012346E17"},
    {"0.0001 is fixed", Double(0x3F1A36E2EB1C432D), "100000000000000005", -3, "1", -3, "0,0001"},
    {"0.00001 is scientific", Double(0x3EE4F8B588E368F1), "100000000000000008", -4, "1", -4,
     "1E-5"},
    {"0.000012345 held just below", Double(0x3EE9E3ABE16FC70D), "123449999999999995", -4, "12345",
     -4, "1,2345E-5"},
    {"-2.5", Double(0xC004000000000000), "250000000000000000", 1, "25", 1, "-2,5"},
    {"10^400, the square of the double nearest 10^200",
     {0x452F, 0xDA763FC8CB9FF62D},
     "999999999999999940",
     400,
     "1",
     401,
     "1E400"},
    {"square root of 2 as an extended",
     {0x3FFF, 0xB504F333F9DE6484},
     "141421356237309505",
     1,
     "14142135623731",
     1,
     "1,4142135623731"},
    {"999999999999999.9 carries into 1E15", Double(0x430C6BF52633FFFF), "999999999999999875", 15,
     "1", 16, "1E15"},
    {"99999999999999.95 carries into fixed 10^14", Double(0x42D6BCC41E8FFFFD), "999999999999999531",
     14, "1", 15, "100000000000000"},
    {"16th digit 5 rounds up in 1234567890123445", Double(0x43118B54F22AEAD4), "123456789012344500",
     16, "123456789012345", 16, "1,23456789012345E15"},
    {"16th digit 5 rounds up in 100000000000000.5", Double(0x42D6BCC41E900020),
     "100000000000000500", 15, "100000000000001", 15, "100000000000001"},
    {"-1791681933.408005 below the halfway point still rounds up", Double(0xC1DAB2B9635A1CC1),
     "179168193340800500", 10, "179168193340801", 10, "-1791681933,40801"},
    {"0.00012345678901234567 uses all 18 places after the separator", Double(0x3F202E85BE180B74),
     "123456789012345671", -3, "123456789012346", -3, "0,000123456789012346"},
    {"9.97E-206 keeps a leading zero digit", Double(0x156001271948E895), "099700000000000010", -204,
     "0997", -204, "0,997E-205"},
    {"the smallest subnormal double", Double(0x0000000000000001), "494065645841246544", -323,
     "494065645841247", -323, "4,94065645841247E-324"},
    {"the largest double", Double(0x7FEFFFFFFFFFFFFF), "179769313486231571", 309, "179769313486232",
     309, "1,79769313486232E308"},
};

TEST(FormatDisplayNumber, WorkedExamplesStageByStage) {
    for (const char separator : {',', '.'}) {
        for (const WorkedExample& row : kWorkedExamples) {
            SCOPED_TRACE(row.name);
            DecimalForm form = ToDecimalForm(row.value);
            EXPECT_TRUE(SameForm(ProductsEighteenDigits(row.value), form));
            EXPECT_STREQ(form.DigitString, row.n);
            EXPECT_EQ(form.PointPos, row.e);
            EXPECT_EQ(form.IsNegative, row.value.Negative());
            RoundToFifteenDigits(form);
            EXPECT_STREQ(form.DigitString, row.digits);
            EXPECT_EQ(form.PointPos, row.pointPos);
            const std::string expected = WithSeparator(row.text, separator);
            EXPECT_EQ(LayOutDecimalForm(form, separator), expected);
            EXPECT_EQ(FormatDisplayNumber(row.value, separator), expected);
        }
    }
}

TEST(FormatDisplayNumber, EdgeCases) {
    struct Row {
        const char* name;
        Float80Bits value;
        const char* text;  // with the comma as separator
    };
    static const Row kRows[] = {
        {"negative zero shows no sign", Double(0x8000000000000000), "0"},
        {"999999999999999 stays fixed", Double(0x430C6BF52633FFF8), "999999999999999"},
        {"-0.00015 is fixed", Double(0xBF23A92A30553261), "-0,00015"},
        {"1.5E20 has no plus sign", Double(0x442043561A882930), "1,5E20"},
        {"1.5E-7 has no leading exponent zeros", Double(0x3E8421F5F40D8376), "1,5E-7"},
        {"0.00009999999999999999 carries into fixed 0.0001", Double(0x3F1A36E2EB1C432C), "0,0001"},
        {"the double nearest 10^-205 has no leading zero", Double(0x15600D7B2E28C65C), "1E-205"},
        {"2.5", Double(0x4004000000000000), "2,5"},
        {"the largest extended", {0x7FFE, 0xFFFFFFFFFFFFFFFF}, "1,18973149535723E4932"},
        {"the smallest normal extended", {0x0001, 0x8000000000000000}, "3,36210314311209E-4932"},
        {"the longest text", {0x8001, 0x8000000000000000}, "-3,36210314311209E-4932"},
        {"a tiny negative value keeps its sign", Double(0x8000000000000001),
         "-4,94065645841247E-324"},
        // Values whose first integer has 19 digits ending in 4995, found with exact arithmetic
        // (numtext/tests/find-hard-cases.py): its division by 10 is a tie, which goes to the
        // even ...500 and so rounds the 16th digit up.
        {"a double whose division by 10 is a tie", Double(0x29BAAF5883ECAA83),
         "1,13623421531629E-107"},
        {"a negative double whose division by 10 is a tie", Double(0xFD9BDD3B7AECA968),
         "-1,13894341202297E297"},
        {"an extended whose division by 10 is a tie",
         {0x3DA9, 0xBBF1ABA6C4F64726},
         "1,41540637638398E-180"},
        {"a large extended whose division by 10 is a tie",
         {0x43BB, 0xE2820EE273E55649},
         "1,07782811143075E288"},
        {"10^18 + 4995, whose division by 10 is a tie",
         {0x403A, 0xDE0B6B3A76413830},
         "1,00000000000001E18"},
    };
    for (const char separator : {',', '.'}) {
        for (const Row& row : kRows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(FormatDisplayNumber(row.value, separator),
                      WithSeparator(row.text, separator));
        }
    }
    EXPECT_EQ(std::string("-3,36210314311209E-4932").size(), kMaxDisplayNumberLength);
}

// Patterns the arithmetic never meets, each still with its text.
TEST(FormatDisplayNumber, SpecialAndNonCanonicalPatterns) {
    struct Row {
        const char* name;
        Float80Bits value;
        const char* text;
    };
    static const Row kRows[] = {
        {"positive zero", {0x0000, 0}, "0"},
        {"negative zero", {0x8000, 0}, "0"},
        {"smallest extended subnormal", {0x0000, 1}, "0"},
        {"largest negative extended subnormal", {0x8000, 0x7FFFFFFFFFFFFFFF}, "0"},
        {"pseudo-denormal", {0x0000, 0x8000000000000000}, "0"},
        {"positive infinity", {0x7FFF, 0x8000000000000000}, "INF"},
        {"negative infinity", {0xFFFF, 0x8000000000000000}, "-INF"},
        {"pseudo-infinity", {0x7FFF, 0}, "INF"},
        {"pseudo-NaN counts as infinity", {0xFFFF, 0x4000000000000000}, "-INF"},
        {"quiet NaN", {0x7FFF, 0xC000000000000000}, "NAN"},
        {"negative NaN shows no sign", {0xFFFF, 0xC000000000000000}, "NAN"},
        {"signalling NaN", {0x7FFF, 0x8000000000000001}, "NAN"},
        // Unnormals: the exponent field gives e, the value gives the digits.
        {"unnormal one half", {0x3FFF, 0x4000000000000000}, "0,5"},
        {"unnormal with leading zero digits", {0x4002, 0x0000FFFFFFFFFFFF}, "0,000244140625"},
        {"unnormal whose 16th digit rounds up", {0xBFFF, 0xC000}, "-0,00000000000001"},
        {"unnormal whose digits all round away", {0xBFFF, 1}, "0"},
        {"pseudo-zero", {0xC000, 0}, "0"},
        {"unnormal 10^15 at the exponent of 2^63", {0x403E, 1000000000000000}, "0,001E18"},
        {"unnormal that is an extended subnormal",
         {0x0001, 0x4000000000000000},
         "1,68105157155605E-4932"},
        {"unnormal at the largest exponent", {0x7FFE, 0x7FFFFFFFFFFFFFFF}, "5,94865747678616E4931"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        fpu::LoadControlWord(0x1332);  // as the calculator runs: any fault would be delivered
        EXPECT_EQ(FormatDisplayNumber(row.value, ','), row.text);
        EXPECT_EQ(fpu::ReadControlWord(), 0x1332);
        EXPECT_EQ(fpu::ReadStatusWord() & fpu::kFaultFlags, 0);
        ResetFpu();
    }
}

TEST(FormatDisplayNumber, StageZeroForms) {
    const DecimalForm zero = ToDecimalForm({0x8000, 1});
    EXPECT_EQ(zero.PointPos, 0);
    EXPECT_FALSE(zero.IsNegative);
    EXPECT_STREQ(zero.DigitString, "");
    const DecimalForm negativeInfinity = ToDecimalForm({0xFFFF, 0x8000000000000000});
    EXPECT_EQ(negativeInfinity.PointPos, DecimalForm::kInfinity);
    EXPECT_TRUE(negativeInfinity.IsNegative);
    const DecimalForm nan = ToDecimalForm({0xFFFF, 0xC000000000000000});
    EXPECT_EQ(nan.PointPos, DecimalForm::kNaN);
    EXPECT_FALSE(nan.IsNegative);
}

// Under a word that already masks everything, the conversion neither reloads it nor leaves a
// fault flag; the flags of masked conditions may stay set, having no effect.
TEST(FormatDisplayNumber, KeepsAMaskedWordAndLeavesNoFaultFlag) {
    for (const std::uint16_t word : {std::uint16_t{0x133F}, std::uint16_t{0x033F}}) {
        for (const Float80Bits value :
             {Float80Bits{0x3FFB, 0xCCCCCCCCCCCCCCCD}, Float80Bits{0x7FFE, 0xFFFFFFFFFFFFFFFF},
              Float80Bits{0x0001, 0x8000000000000000}, Float80Bits{0x0001, 0x4000000000000000}}) {
            SCOPED_TRACE(::testing::PrintToString(value));
            fpu::LoadControlWord(word);
            FormatDisplayNumber(value, ',');
            EXPECT_EQ(fpu::ReadControlWord(), word);
            EXPECT_EQ(fpu::ReadStatusWord() & fpu::kFaultFlags, 0);
        }
    }
    ResetFpu();
}

TEST(FormatDisplayNumber, WorksInSixtyFourBitsWhateverTheCallersPrecision) {
    fpu::LoadControlWord(0x123F);  // 53-bit significand
    EXPECT_EQ(FormatDisplayNumber(Float80Bits{0x3FFE, 0xAAAAAAAAAAAAAAAB}, ','),
              "0,666666666666667");
    EXPECT_STREQ(ToDecimalForm({0x3FFD, 0xAAAAAAAAAAAAAAAB}).DigitString, "333333333333333333");
    EXPECT_EQ(fpu::ReadControlWord(), 0x123F);
    ResetFpu();
}

// The decimal exponent E of each binade's lowest value, 10^(E - 1) <= 2^b < 10^E, by exponent
// field, found with exact integers: for b >= 0 the least E with 2^b < 10^E; for b < 0 the least
// F with 2^-b <= 10^F, and E = 1 - F.
std::vector<int> ExactDecimalExponentsOfBinades() {
    std::vector<int> exponents(Float80Bits::kExponentMask);  // fields 1 to 7FFE hex
    constexpr int kBias = Float80Bits::kExponentBias;
    BigNatural twoToB(1), tenToE(10);
    int e = 1;
    for (int field = kBias; field < Float80Bits::kExponentMask; ++field, twoToB.ShiftLeft(1)) {
        for (; !(twoToB < tenToE); ++e) tenToE.MultiplyBy(10);
        exponents[field] = e;
    }
    BigNatural twoToMinusB(1), tenToF(1);
    int f = 0;
    for (int field = kBias - 1; field >= 1; --field) {
        twoToMinusB.ShiftLeft(1);
        for (; tenToF < twoToMinusB; ++f) tenToF.MultiplyBy(10);
        exponents[field] = 1 - f;
    }
    return exponents;
}

// Stage 1 against the exact value of a pattern, computed with exact integers rather than by the
// estimate and the scaling it checks.
class ExactStageOne {
  public:
    ExactStageOne() : binadeExponents_(ExactDecimalExponentsOfBinades()) {
        BigNatural power(1);
        for (int i = 0; i < 5000; ++i, power.MultiplyBy(10)) powersOfTen_.push_back(power);
    }

    // The decimal exponent of the binade's lowest value, 2^(field - bias).
    int BinadeExponent(int field) const { return binadeExponents_[field]; }

    // A finite pattern's form: N = DigitString and P = PointPos lie within 1.5 of the exact
    // |v| × 10^(18 - P), which the scaling's few roundings of 2^-64 each and the last rounding
    // to an integer allow. N has 18 digits, save a leading zero where the estimate is one too high
    // (binary exponents of -681 and below); an unnormal's exponent comes from its field, so its
    // digits may begin with zeros, and P is the field's decimal exponent, or one off it.
    ::testing::AssertionResult Holds(Float80Bits value, const DecimalForm& form) const {
        const int field = value.ExponentField();
        const int b = field - Float80Bits::kExponentBias;
        const std::string digits = form.DigitString;
        const std::uint64_t n = std::stoull(digits);
        const int p = form.PointPos;
        if (digits.size() != 18)
            return ::testing::AssertionFailure()
                   << "the digit string " << digits << " is not 18 long";
        if (!WithinOneAndAHalf(value.significand, field, n, p))
            return ::testing::AssertionFailure()
                   << digits << " at " << p << " is not the value times 10^(18 - " << p << ")";
        const int e = BinadeExponent(field);
        if (!value.IntegerBit()) {
            if (p < e - 1 || p > e + (b <= -681 ? 1 : 0))
                return ::testing::AssertionFailure()
                       << "an unnormal's exponent " << p << " is not its field's " << e;
            return ::testing::AssertionSuccess();
        }
        if (digits[0] != '0') return ::testing::AssertionSuccess();
        if (b > -681 || digits[1] == '0')
            return ::testing::AssertionFailure()
                   << "a leading zero in " << digits << " for the binary exponent " << b;
        ++leadingZeros_;
        return ::testing::AssertionSuccess();
    }

    int LeadingZeros() const { return leadingZeros_; }

  private:
    // |n - m × 2^k × 10^a| < 1.5 for k = field - bias - 63 and a = 18 - p, in integers: with X
    // and Y the factors of positive and of negative powers, 2nY < 2X + 3Y and 2X < 2nY + 3Y.
    bool WithinOneAndAHalf(std::uint64_t m, int field, std::uint64_t n, int p) const {
        const int k = field - Float80Bits::kExponentBias - 63;
        const int a = 18 - p;
        BigNatural twoX = PowerOfTen(std::max(a, 0));
        twoX.MultiplyBy(m).ShiftLeft(std::max(k, 0) + 1);
        BigNatural y = PowerOfTen(std::max(-a, 0));
        y.ShiftLeft(std::max(-k, 0));
        BigNatural twoNY = y;
        twoNY.MultiplyBy(2 * n);
        BigNatural threeY = y;
        threeY.MultiplyBy(3);
        BigNatural twoXAndThreeY = twoX;
        twoXAndThreeY.Add(threeY);
        const bool below = twoNY < twoXAndThreeY;
        return below && twoX < twoNY.Add(threeY);
    }

    const BigNatural& PowerOfTen(int exponent) const { return powersOfTen_.at(exponent); }

    std::vector<int> binadeExponents_;
    std::vector<BigNatural> powersOfTen_;
    mutable int leadingZeros_ = 0;
};

TEST(FormatDisplayNumber, DecimalExponentOfEveryBinadeIsExactSaveWhereKnown) {
    const ExactStageOne exact;
    int oneTooHigh = 0;
    for (int field = 1; field < Float80Bits::kExponentMask; ++field) {
        const int b = field - Float80Bits::kExponentBias;
        const Float80Bits twoToB{static_cast<std::uint16_t>(field), Float80Bits::kIntegerBit};
        const DecimalForm lowest = ToDecimalForm(twoToB);
        ASSERT_TRUE(exact.Holds(twoToB, lowest)) << "binary exponent " << b;
        const int e = exact.BinadeExponent(field);
        if (lowest.PointPos == e + 1 && b <= -681)
            ++oneTooHigh;  // with its leading zero, as Holds checked
        else
            ASSERT_EQ(lowest.PointPos, e) << "binary exponent " << b;
        // The top of the binade, where the estimate may be one too low.
        const Float80Bits highest{static_cast<std::uint16_t>(field), ~std::uint64_t{0}};
        ASSERT_TRUE(exact.Holds(highest, ToDecimalForm(highest))) << "binary exponent " << b;
    }
    EXPECT_GT(oneTooHigh, 0);
}

TEST(FormatDisplayNumber, EighteenDigitIntegerIsTheExactValueWithinItsRoundings) {
    const ExactStageOne exact;
    std::mt19937_64 random(31);
    for (int i = 0; i < 50000; ++i) {
        const std::uint64_t draw = random();
        Float80Bits value{static_cast<std::uint16_t>(1 + draw % 0x7FFE), random()};
        if ((draw >> 20) % 8 != 0)
            value.significand |= Float80Bits::kIntegerBit;
        else
            value.significand >>= 1 + (draw >> 24) % 63;  // unnormal
        if (value.significand == 0) continue;             // a pseudo-zero has no digits
        ASSERT_TRUE(exact.Holds(value, ToDecimalForm(value))) << ::testing::PrintToString(value);
    }
    EXPECT_GT(exact.LeadingZeros(), 0);
}

// The product's stages against the reference's, its 18-digit integer and its text, over patterns
// spread across every exponent field and every kind of significand.
TEST(FormatDisplayNumber, EqualsTheStagesForEveryKindOfPattern) {
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t draw = random();
        Float80Bits value{static_cast<std::uint16_t>(draw), random()};
        switch (draw >> 16 & 7) {
            case 0:  // unnormal or pseudo-denormal
                value.significand >>= (draw >> 20) % 64;
                break;
            case 1:  // a widened double
                value = ToBits(DoubleFromBits(random()));
                break;
            case 2:  // short significands, where exact decimal ties arise
                value.significand |= Float80Bits::kIntegerBit;
                value.significand &= ~std::uint64_t{0xFFF};
                break;
            default:
                value.significand |= Float80Bits::kIntegerBit;
        }
        DecimalForm form = ToDecimalForm(value);
        ASSERT_TRUE(SameForm(ProductsEighteenDigits(value), form))
            << ::testing::PrintToString(value);
        RoundToFifteenDigits(form);
        const std::string text = FormatDisplayNumber(value, ',');
        ASSERT_EQ(text, LayOutDecimalForm(form, ',')) << ::testing::PrintToString(value);
        ASSERT_LE(text.size(), static_cast<std::size_t>(kMaxDisplayNumberLength));
    }
}

}  // namespace
}  // namespace tsifromer
