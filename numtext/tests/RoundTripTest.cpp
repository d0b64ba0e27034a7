#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numtext/Float80.h"
#include "numtext/Format.h"
#include "numtext/Parse.h"
#include "numtext/tests/RoundTripExceptions.h"
#include "numtext/tests/TestSupport.h"

namespace tsifromer {
namespace {

// A display text's exact value: significand × 10^exponent, leading zero digits dropped.
struct TextValue {
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;
    int digits = 0;  // significant digits of significand
};

TextValue ValueOfText(const std::string& text) {
    TextValue value;
    std::size_t i = 0;
    if (text[i] == '-') {
        value.negative = true;
        ++i;
    }
    int fractionDigits = 0;
    bool inFraction = false;
    for (; i < text.size() && text[i] != 'E'; ++i) {
        if (text[i] == ',') {
            inFraction = true;
            continue;
        }
        value.significand = value.significand * 10 + static_cast<unsigned>(text[i] - '0');
        if (value.significand != 0) ++value.digits;
        if (inFraction) ++fractionDigits;
    }
    value.exponent = -fractionDigits + (i < text.size() ? std::stoi(text.substr(i + 1)) : 0);
    return value;
}

bool IsLeadingZeroText(const std::string& text) {
    const std::size_t first = text[0] == '-' ? 1 : 0;
    return text[first] == '0' && text.find('E') != std::string::npos;
}

// The two texts name values less than one unit of the 14th significant digit apart.
::testing::AssertionResult WithinOneUnitOfTheFourteenthDigit(const std::string& a,
                                                             const std::string& b) {
    const TextValue x = ValueOfText(a);
    const TextValue y = ValueOfText(b);
    const int low = std::min(x.exponent, y.exponent);
    const int top = std::max(x.exponent + x.digits, y.exponent + y.digits);  // above the msd
    if (x.negative != y.negative || std::max(x.exponent, y.exponent) - low > 3)
        return ::testing::AssertionFailure() << a << " and " << b << " are far apart";
    const auto scaled = [low](const TextValue& v) {
        std::uint64_t s = v.significand;
        for (int i = low; i < v.exponent; ++i) s *= 10;
        return s;
    };
    std::uint64_t unit = 1;
    for (int i = low; i < top - 14; ++i) unit *= 10;
    const std::uint64_t sx = scaled(x), sy = scaled(y);
    if ((sx > sy ? sx - sy : sy - sx) < unit) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ by a unit or more";
}

class RoundTrip {
  public:
    void Check(Float80Bits value) {
        const std::string text = FormatDisplayNumber(value, ',');
        const Float80Bits readBack = ToBits(ParseDisplayNumber(text, ','));  // never faults
        const std::string again = FormatDisplayNumber(readBack, ',');
        const RoundTripCause cause = RoundTripDifferenceCause(value, readBack);
        ++checked_;
        if (again == text) return;
        ++counts_[static_cast<int>(cause)];
        SCOPED_TRACE(::testing::PrintToString(value) + " writes " + text + ", reads back as " +
                     ::testing::PrintToString(readBack) + " and writes " + again);
        switch (cause) {
            case RoundTripCause::None:
                FAIL() << "the round trip changes the text without a known cause";
            case RoundTripCause::ReadsBackSubnormal:
                EXPECT_EQ(value.ExponentField(), 1);
                EXPECT_EQ(again, "0");
                break;
            case RoundTripCause::LeadingZeroDigit:
                EXPECT_NE(IsLeadingZeroText(text), IsLeadingZeroText(again));
                EXPECT_TRUE(WithinOneUnitOfTheFourteenthDigit(text, again));
                break;
        }
    }
    int Count(RoundTripCause cause) const { return counts_[static_cast<int>(cause)]; }
    int Checked() const { return checked_; }

  private:
    int counts_[3] = {};
    int checked_ = 0;
};

TEST(RoundTrip, KnownDifferencesShowTheirCause) {
    const Float80Bits belowPower = ToBits(DoubleFromBits(0x155FFFFFFFFFFFFF));
    EXPECT_EQ(FormatDisplayNumber(belowPower, ','), "9,96719495109757E-206");
    const Float80Bits aboveIt = ToBits(ParseDisplayNumber("9,96719495109757E-206", ','));
    EXPECT_EQ(FormatDisplayNumber(aboveIt, ','), "0,99671949510976E-205");
    EXPECT_EQ(RoundTripDifferenceCause(belowPower, aboveIt), RoundTripCause::LeadingZeroDigit);

    const Float80Bits smallestNormal{0x0001, 0x8000000000000000};
    const Float80Bits subnormal =
        ToBits(ParseDisplayNumber(FormatDisplayNumber(smallestNormal, ','), ','));
    EXPECT_EQ(subnormal.ExponentField(), 0);
    EXPECT_EQ(FormatDisplayNumber(subnormal, ','), "0");
    EXPECT_EQ(RoundTripDifferenceCause(smallestNormal, subnormal),
              RoundTripCause::ReadsBackSubnormal);
}

// Every text written for a finite value converts back, and formatting that value gives the
// same text except where one of the two known causes applies.
TEST(RoundTrip, TextReadBackFormatsTheSameSaveForTheKnownCauses) {
    std::mt19937_64 random(12345);
    RoundTrip trip;

    // Doubles of every kind, subnormal ones included, widened exactly.
    for (int i = 0; i < 400000; ++i) {
        const double value = DoubleFromBits(random());
        if (std::isfinite(value)) trip.Check(ToBits(value));
    }
    // Extended values over the whole exponent range, far beyond the double range too.
    for (int i = 0; i < 400000; ++i) {
        const std::uint64_t draw = random();
        const auto field = static_cast<std::uint16_t>(1 + draw % 0x7FFE);
        const std::uint16_t sign = (draw >> 32 & 1) != 0 ? Float80Bits::kSignMask : 0;
        trip.Check({static_cast<std::uint16_t>(sign | field), random() | Float80Bits::kIntegerBit});
    }
    // Close to each binade boundary 2^b where the estimate starts being one too high, as
    // extended values and as doubles.
    std::vector<int> boundaries;
    for (int field = 1; field < Float80Bits::kExponentBias; ++field) {
        const Float80Bits power{static_cast<std::uint16_t>(field), Float80Bits::kIntegerBit};
        const Float80Bits below{static_cast<std::uint16_t>(field - 1), ~std::uint64_t{0}};
        if (field > 1 && HasLeadingZeroDigit(power) != HasLeadingZeroDigit(below))
            boundaries.push_back(field);
    }
    ASSERT_FALSE(boundaries.empty());
    for (int i = 0; i < 200000; ++i) {
        const int field = boundaries[random() % boundaries.size()];
        // up to about 10^-14 of the value on either side, which the 15-digit rounding can cross
        const std::uint64_t offset = random() % 400000;
        Float80Bits value =
            (random() & 1) != 0
                ? Float80Bits{static_cast<std::uint16_t>(field), Float80Bits::kIntegerBit + offset}
                : Float80Bits{static_cast<std::uint16_t>(field - 1), ~std::uint64_t{0} - offset};
        if ((i & 2) != 0) {  // the nearest double, when the binade lies in the double range
            const double rounded = static_cast<double>(FromBits(value));
            if (rounded != 0 && std::isnormal(rounded)) value = ToBits(rounded);
        }
        trip.Check(value);
    }
    // The smallest normal extended values.
    for (int i = 0; i < 50000; ++i)
        trip.Check({0x0001, Float80Bits::kIntegerBit | (random() >> (random() % 64))});

    EXPECT_GT(trip.Checked(), 1'000'000);
    EXPECT_GT(trip.Count(RoundTripCause::LeadingZeroDigit), 0);
    EXPECT_GT(trip.Count(RoundTripCause::ReadsBackSubnormal), 0);
}

}  // namespace
}  // namespace tsifromer
