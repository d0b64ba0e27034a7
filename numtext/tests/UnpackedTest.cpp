/*
 * Holds the integer arithmetic on pairs of significand and exponent against the x87 as the
 * reference, and requires equal bits. Multiplication and division are compared first, then the
 * whole scaling with its four outcomes, then the unpacked tables with their long double
 * counterparts. Operands come from generators with fixed seeds, so the same sequence is drawn on
 * each run. Outside x86-64 builds no test is compiled here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "errors/Fpu.h"
#include "numtext/Float80.h"
#include "numtext/PowerOfTen.h"
#include "numtext/Unpacked.h"
#include "numtext/tests/TestSupport.h"

namespace tsifromer {
namespace {

#if defined(__x86_64__)

using unpacked::Unpacked;

long double Value(Unpacked x) {
    return FromBits(unpacked::Pack(x, false));
}

// Significands of all kinds: random, with few bits set (products then end in exact ties), and
// near the binade's ends.
std::uint64_t DrawSignificand(std::mt19937_64& random) {
    // Bit 63 is set in each case, as a normal significand requires. A left shift by 60 leaves only
    // the top four bits to vary, and a right shift by 60 gives a value at most 15 above 2^63.
    switch (random() % 4) {
        case 0:
            return Float80Bits::kIntegerBit | random() << (random() % 64);
        case 1:
            return Float80Bits::kIntegerBit | random() >> (random() % 64);
        case 2:
            return ~std::uint64_t{0} - random() % 1024;
        default:
            return Float80Bits::kIntegerBit | random();
    }
}

TEST(UnpackedArithmetic, MultiplyAndDivideRoundAsTheX87Does) {
    std::mt19937_64 random(99);
    MaskedFpuScope masked;
    for (int i = 0; i < 1'000'000; ++i) {
        // Exponents from -1000 to 999 keep products and quotients between 2^-2000 and 2^2000, well
        // inside the normal range, so that rounding alone is compared here.
        const Unpacked x{DrawSignificand(random), static_cast<int>(random() % 2000) - 1000};
        const Unpacked y{DrawSignificand(random), static_cast<int>(random() % 2000) - 1000};
        // Multiply and Divide write their result into the first argument, so each works on its own
        // copy of x.
        Unpacked product = x;
        unpacked::Multiply(product, y);
        const long double x87Product = Value(x) * Value(y);
        ASSERT_EQ(unpacked::Pack(product, false), ToBits(x87Product))
            << ::testing::PrintToString(ToBits(Value(x))) << " × "
            << ::testing::PrintToString(ToBits(Value(y)));
        Unpacked quotient = x;
        unpacked::Divide(quotient, y);
        const long double x87Quotient = Value(x) / Value(y);
        ASSERT_EQ(unpacked::Pack(quotient, false), ToBits(x87Quotient))
            << ::testing::PrintToString(ToBits(Value(x))) << " ÷ "
            << ::testing::PrintToString(ToBits(Value(y)));
    }
}

// The integer scaling against ScaleByPowerOfTen on the x87 over the whole range of values and
// powers; where it hands over, the x87 result is indeed subnormal or zero.
TEST(UnpackedArithmetic, ScaleMatchesTheX87StepsOrHandsOverBelowTheNormalRange) {
    std::mt19937_64 random(2024);
    MaskedFpuScope masked;
    for (int i = 0; i < 300'000; ++i) {
        const auto field = static_cast<std::uint16_t>(1 + random() % 0x7FFE);
        const Float80Bits x{field, DrawSignificand(random)};
        // Mostly powers that keep the result in range (the x87 is slow with subnormals and
        // infinities), some anywhere.
        const int decimalExponent = (field - Float80Bits::kExponentBias) * 30103 / 100000;
        // 30103 / 100000 approximates log10 of 2, so decimalExponent is about log10 of x: field
        // 0x7FFE gives 16383 × 30103 / 100000 = 4931. Subtracting it aims the result between about
        // 10^-4950 and 10^4929. One draw in eight ignores x and runs from -5200 to 5199, past the
        // table limit on both sides. The casts come before the subtraction, which would wrap in
        // unsigned arithmetic.
        const std::int64_t p =
            random() % 8 != 0 ? static_cast<std::int64_t>(random() % 9880) - 4950 - decimalExponent
                              : static_cast<std::int64_t>(random() % 10400) - 5200;
        Unpacked scaled{x.significand, field - Float80Bits::kExponentBias};
        const unpacked::Outcome outcome = unpacked::Scale(scaled, p);
        const Float80Bits expected = ToBits(ScaleByPowerOfTen(FromBits(x), p));
        SCOPED_TRACE(::testing::PrintToString(x) + " × 10^" + std::to_string(p));
        switch (outcome) {
            case unpacked::Outcome::Normal:
                ASSERT_EQ(unpacked::Pack(scaled, false), expected);
                break;
            case unpacked::Outcome::Infinity:
                // The parentheses keep the comma inside the braces from splitting the macro's
                // arguments.
                ASSERT_EQ(expected, (Float80Bits{0x7FFF, Float80Bits::kIntegerBit}));
                break;
            // Zero is accepted only for powers beyond the tables; a result that is too small for a
            // power within them has to come back as Subnormal.
            case unpacked::Outcome::Zero:
                ASSERT_LE(p, -5120);
                ASSERT_EQ(expected, (Float80Bits{0, 0}));
                break;
            // An exponent field of 0 covers subnormals and zero alike, and scaled is not compared
            // because the x87 path supplies the value in this case.
            case unpacked::Outcome::Subnormal:
                ASSERT_EQ(expected.ExponentField(), 0);
                break;
        }
    }
}

TEST(UnpackedArithmetic, TablesUnpackTheLiterals) {
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(unpacked::Pack(unpacked::kUnits[i], false), ToBits(pow10table::kUnits[i]));
    // The two coarser tables are compared from entry 1, the same entries that the exact-power test
    // covers.
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(unpacked::Pack(unpacked::kThirtyTwos[i], false),
                  ToBits(pow10table::kThirtyTwos[i]));
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(unpacked::Pack(unpacked::kFiveTwelves[i], false),
                  ToBits(pow10table::kFiveTwelves[i]));
}

#endif

}  // namespace
}  // namespace tsifromer
