/*
 * Holds the power-of-ten tables and the scaling built on them to exact bit patterns. The tables
 * are compared with big-integer powers rounded once, and ScaleByPowerOfTen with stored results
 * that cover rounding, overflow and underflow. A power is split over tables with steps of 1, 32
 * and 512, so the largest magnitude they reach is 31 + 15 × 32 + 9 × 512 = 5119. The last test
 * checks both sides of that limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "numtext/Float80.h"
#include "numtext/PowerOfTen.h"
#include "numtext/tests/TestSupport.h"
#include "tests/support/BigNatural.h"
#include "tests/support/MaskedFpuScope.h"

namespace tsifromer {
namespace {

TEST(PowerOfTenTable, EveryEntryIsTheExactPowerRoundedToNearest) {
    BigNatural power(1);
    // power equals 10^n at the top of each pass, because the multiplication runs together with ++n
    // after the body. The end, 4608, is 9 × 512, the largest exponent checked in the coarsest
    // table.
    for (int n = 0; n <= 4608; ++n, power.MultiplyBy(10)) {
        const Float80Bits exact = power.RoundedToExtended();
        if (n < 32) {
            SCOPED_TRACE("10^" + std::to_string(n));
            EXPECT_EQ(ToBits(pow10table::kUnits[n]), exact);
        }
        // n = 480 is entry 15, the last one here; n = 512 would be count 16 and belongs to the
        // next table.
        if (n % 32 == 0 && n / 32 >= 1 && n / 32 <= 15) {
            SCOPED_TRACE("10^" + std::to_string(n));
            EXPECT_EQ(ToBits(pow10table::kThirtyTwos[n / 32]), exact);
        }
        if (n % 512 == 0 && n / 512 >= 1 && n / 512 <= 9) {
            SCOPED_TRACE("10^" + std::to_string(n));
            EXPECT_EQ(ToBits(pow10table::kFiveTwelves[n / 512]), exact);
        }
    }
}

// Expected results from an exact rational model of the three rounded steps.
TEST(ScaleByPowerOfTen, RoundsOnceForEachFactorInTheirOrder) {
    struct Row {
        const char* name;
        // The sign and the exponent field biased by 16383, then the significand with its explicit
        // integer bit: {0x4000, 0xC000000000000000} is 1.5 × 2 = 3.
        Float80Bits x;
        std::int64_t p;
        Float80Bits expected;
    };
    // The power decides the factors: 4932 = 4 + 10 × 32 + 9 × 512 takes three, 500 = 20 + 15 × 32
    // takes two. 10^27 is exact because 5^27 fits in 64 bits, while 5^28 does not.
    static const Row kRows[] = {
        {"one by 10^27 is exact", {0x3FFF, 0x8000000000000000}, 27, {0x4058, 0xCECB8F27F4200F3A}},
        {"one by 10^28 takes the rounded table entry",
         {0x3FFF, 0x8000000000000000},
         28,
         {0x405C, 0x813F3978F8940984}},
        {"10^500 is 10^20 times the rounded 10^480",
         {0x3FFF, 0x8000000000000000},
         500,
         {0x467B, 0xF9B2FF649B8695D7}},
        {"10^4932 uses all three factors",
         {0x3FFF, 0x8000000000000000},
         4932,
         {0x7FFE, 0xD72CB2A95C7EF6CD}},
        {"10^-400 divides by 10^16 then 10^384",
         {0x3FFF, 0x8000000000000000},
         -400,
         {0x3ACE, 0x95FE7E07C91EFAFA}},
        {"three times 10^4000", {0x4000, 0xC000000000000000}, 4000, {0x73E8, 0x9D4BE25AFEC02949}},
        {"1.5 by 10^-4940 becomes an extended subnormal",
         {0x3FFF, 0xC000000000000000},
         -4940,
         {0x0000, 0x0000000994BB5593}},
        {"the largest extended by 10^-5119",
         {0x7FFE, 0xFFFFFFFFFFFFFFFF},
         -5119,
         {0x3D92, 0x84857EE0A887A791}},
        {"the smallest subnormal by 10^4949",
         {0x0000, 0x0000000000000001},
         4949,
         {0x3FFA, 0x954EAFFC4AF230D4}},
        {"0.1 as a double by 10^330",
         {0x3FFB, 0xCCCCCCCCCCCCD000},
         330,
         {0x4443, 0xF13E34AABB430DDB}},
        {"2^64 - 1 by 10^-27", {0x403E, 0xFFFFFFFFFFFFFFFF}, -27, {0x3FE5, 0x9E74D1B791E07E48}},
        {"7 by 10^-5119 underflows to zero", {0x4001, 0xE000000000000000}, -5119, {0x0000, 0}},
        {"10^5119 overflows to infinity",
         {0x3FFF, 0x8000000000000000},
         5119,
         {0x7FFF, 0x8000000000000000}},
    };
    MaskedFpuScope masked;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToBits(ScaleByPowerOfTen(FromBits(row.x), row.p)), row.expected);
    }
}

TEST(ScaleByPowerOfTen, PowerZeroReturnsTheOperandUnchanged) {
    static const Float80Bits kOperands[] = {
        {0x0000, 0x0000000000000001}, {0x3FFF, 0xC000000000000000}, {0x7FFE, 0xFFFFFFFFFFFFFFFF}};
    MaskedFpuScope masked;
    for (const Float80Bits& x : kOperands) EXPECT_EQ(ToBits(ScaleByPowerOfTen(FromBits(x), 0)), x);
}

TEST(ScaleByPowerOfTen, PowersBeyondTheTablesGiveInfinityOrZeroWhateverTheOperand) {
    constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
    // Zeros are compared as bits because == would also accept a negative zero.
    const Float80Bits positiveZero = ToBits(0.0L);
    MaskedFpuScope masked;
    // The operand plays no part: zero still gives infinity at 5120, and the largest value gives
    // zero at -5120 although the true product, about 10^-188, is representable. INT64_MIN is a
    // case of its own because its magnitude does not fit in an int64_t.
    for (const long double x : {0.0L, 1.0L, std::numeric_limits<long double>::max()}) {
        EXPECT_EQ(ScaleByPowerOfTen(x, 5120), kInfinity);
        EXPECT_EQ(ScaleByPowerOfTen(x, INT64_MAX), kInfinity);
        EXPECT_EQ(ToBits(ScaleByPowerOfTen(x, -5120)), positiveZero);
        EXPECT_EQ(ToBits(ScaleByPowerOfTen(x, -10'000'001)), positiveZero);
        EXPECT_EQ(ToBits(ScaleByPowerOfTen(x, INT64_MIN)), positiveZero);
    }
    // The last power inside the tables still divides.
    EXPECT_GT(ScaleByPowerOfTen(std::numeric_limits<long double>::max(), -5119), 0.0L);
}

}  // namespace
}  // namespace tsifromer
