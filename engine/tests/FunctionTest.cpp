// The immediate functions: their values, and how their results join the pending operations.
#include <gtest/gtest.h>

#include "engine/Calculator.h"
#include "engine/tests/KeySequence.h"
#include "numtext/Parse.h"

namespace tsifromer {
namespace {

using testing::CommaCalculator;
using testing::FullStopCalculator;
using testing::Outcome;

// The keys write the decimal key as "," under either separator, while display is the literal text
// in the separator of the test.
struct ValueRow {
    const char* name;
    const char* keys;
    const char* display;
};

// Plays each row on its own fresh calculator. It is no fixture member, so the caller hands over
// its separator, and the pointer pair lets tables of different lengths share it.
void ExpectDisplays(const ValueRow* begin, const ValueRow* end, char separator) {
    for (const ValueRow* row = begin; row != end; ++row) {
        SCOPED_TRACE(row->name);
        const Outcome out = testing::RunKeys(row->keys, separator);
        // Needed beside the display check: a fault leaves the old text, so a faulting "c sqrt"
        // would still show the expected "0".
        EXPECT_EQ(out.faults, "");
        EXPECT_EQ(out.display, row->display);
    }
}

TEST_F(CommaCalculator, FunctionsShowTheirExtendedResult) {
    // Results are computed in extended precision but shown with at most fifteen digits. 99999999
    // squared is 9999999800000001, shown as 9,9999998E15. The root of two shows 1,4142135623731,
    // and squaring that text, not the hidden root, gives 2,00000000000001. For the zero rows, 6E20
    // degrees is about 1.05E19 radians, above 2^63, which is about 9.22E18.
    static const ValueRow rows[] = {
        {"root of nine", "9 sqrt", "3"},
        {"root of two has fifteen digits", "2 sqrt", "1,4142135623731"},
        {"square of one and a half", "1 , 5 sqr", "2,25"},
        {"root passes to the square only as display text", "2 sqrt sqr", "2,00000000000001"},
        {"square with sixteen digits shows fifteen", "99999999 sqr", "9,9999998E15"},
        {"square beyond the double range is shown", "[1E200] sqr", "1E400"},
        {"square of the largest double", "[1,7976931348623157E308] sqr", "3,2317006071311E616"},
        {"root of minus zero is zero", "[-0] sqrt", "0"},
        {"square of zero", "c sqr", "0"},
        {"root of zero", "c sqrt", "0"},
        {"sine of zero", "c sin", "0"},
        {"cosine of zero", "c cos", "1"},
        {"tangent of zero", "c tg", "0"},
        {"sine of thirty degrees", "30 sin", "0,5"},
        {"cosine of sixty degrees", "60 cos", "0,5"},
        {"tangent of forty-five degrees", "45 tg", "1"},
        {"cotangent of forty-five degrees", "45 ctg", "1"},
        {"sine of a right angle", "90 sin", "1"},
        {"cosine of a straight angle", "180 cos", "-1"},
        {"sine of minus thirty degrees", "[-30] sin", "-0,5"},
        {"sine at r of 2^63 or more is zero", "[6E20] sin", "0"},
        {"cosine at r of 2^63 or more is zero", "[6E20] cos", "0"},
        {"negative angle beyond 2^63 radians is zero too", "[-6E20] cos", "0"},
    };
    ExpectDisplays(std::begin(rows), std::end(rows), Separator());
}

struct RangeRow {
    const char* name;
    const char* keys;
    long double above;  // the shown value lies strictly between these two
    long double below;
};

// The extended pi is rounded, so 90 degrees lands slightly past the right angle: the cosine is
// just below zero and the tangent, its reciprocal in size, is hugely negative. The rows pin sign
// and magnitude, not digits.
TEST_F(CommaCalculator, ExtendedPiMissesTheExactAnglesByATinyAmount) {
    static const RangeRow rows[] = {
        {"cosine of a right angle is a tiny negative number", "90 cos", -1e-19L, 0.0L},
        {"tangent of a right angle is a huge negative number", "90 tg", -1e20L, -1e19L},
        {"cotangent of a right angle is tiny", "90 ctg", -1e-19L, 0.0L},
        {"sine of a straight angle is tiny", "180 sin", -1e-18L, 1e-18L},
        {"sine of a full turn is tiny", "360 sin", -1e-18L, 1e-18L},
    };
    for (const RangeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome out = RunKeys(row.keys);
        EXPECT_EQ(out.faults, "");
        const long double shown = ParseDisplayNumber(out.display, Separator());
        EXPECT_GT(shown, row.above) << out.display;
        EXPECT_LT(shown, row.below) << out.display;
        // The ranges for 180 and 360 degrees contain zero, so only this check rejects a plain "0"
        // there.
        EXPECT_NE(shown, 0.0L) << out.display;
    }
}

TEST_F(CommaCalculator, SineJustBelowTheLimitIsStillComputed) {
    // 5E20 degrees is about 8.7·10^18 radians, below 2^63.
    const Outcome out = RunKeys("[5E20] sin");
    EXPECT_EQ(out.faults, "");
    // "0" is what an angle past the limit shows, as 6E20 does.
    EXPECT_NE(out.display, "0");
    const long double shown = ParseDisplayNumber(out.display, Separator());
    // Near 8.7E18 neighbouring extended values lie half a radian apart, so no particular sine is
    // expected, only one within range.
    EXPECT_LE(shown, 1.0L);
    EXPECT_GE(shown, -1.0L);
}

struct InterplayRow {
    const char* name;
    const char* keys;
    const char* display;
    int entryActive;
    // Here the result flag comes before the pending operation, unlike in FaultRow, so rows cannot
    // be copied between the two tables.
    int entryIsResult;
    int pendingOp;
    double accumulator;
};

TEST_F(CommaCalculator, FunctionResultIsTheNumberOnShow) {
    // A function during an entry leaves it open: "9 sqrt 1" appends to the 3 and shows 31. With no
    // entry open the result is flagged: "4 + sqr" shows 16 and keeps 4 in Accumulator, "=" then
    // gives 20, but a digit starts a new number. After "2 + 3 = sqrt" Accumulator is still 5 until
    // the next operation key takes over 2,23606797749979.
    static const InterplayRow rows[] = {
        {"during an entry the result is the operand", "2 + 9 sqrt =", "5", 0, 0, 0, 5},
        {"during an entry a digit appends to the result", "9 sqrt 1", "31", 1, 0, 0, 0},
        {"during an entry decimal appends to the result", "9 sqrt ,", "3,", 1, 0, 0, 0},
        {"result after an operation key is the right operand", "4 + sqr =", "20", 0, 0, 0, 20},
        {"result after an operation key is on show", "4 + sqr", "16", 1, 1, 1, 4},
        {"a further function keeps the result state", "4 + sqr sqr", "256", 1, 1, 1, 4},
        {"result after a further function is the operand", "4 + sqr sqr =", "260", 0, 0, 0, 260},
        {"result after equals is assigned by the next key",
         "2 + 3 = sqrt * 2 =", "4,47213595499958", 0, 0, 0, 4.47213595499958},
        {"result after equals is on show", "2 + 3 = sqrt", "2,23606797749979", 1, 1, 0, 5},
        {"digit after a result starts a new number", "2 + sqr 1 =", "3", 0, 0, 0, 3},
        {"digit after two functions starts a new number", "4 + sqr sqr 1", "1", 1, 0, 1, 4},
        {"zero after a result starts a new number", "4 + sqr 0", "0", 1, 0, 1, 4},
        {"decimal after a result starts a new number", "4 + sqr , 5 =", "4,5", 0, 0, 0, 4.5},
        {"result on the cleared display is assigned by the next key", "c cos + 1 =", "2", 0, 0, 0,
         2},
        {"result on the cleared display", "c cos", "1", 1, 1, 0, 0},
        {"edit after a result is an ordinary entry", "4 + sqr [7] 1", "71", 1, 0, 1, 4},
        {"clear after a result ends it", "4 + sqr c", "0", 0, 0, 0, 0},
    };
    for (const InterplayRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome out = RunKeys(row.keys);
        EXPECT_EQ(out.faults, "");
        EXPECT_EQ(out.display, row.display);
        EXPECT_EQ(out.state.EntryActive, row.entryActive);
        EXPECT_EQ(out.state.EntryIsResult, row.entryIsResult);
        EXPECT_EQ(out.state.PendingOp, row.pendingOp);
        // Exact even for 4.47213595499958: doubling 2.23606797749979 changes only the exponent, so
        // no rounding comes in.
        EXPECT_EQ(out.state.Accumulator, row.accumulator);
    }
}

TEST_F(CommaCalculator, FunctionStoresTheValueItReadAsOperand) {
    CalculatorState state;
    TextDisplay display;
    Press(state, display, "[0,1] cos");
    // Operand keeps the angle that was read, not the cosine on show.
    EXPECT_EQ(state.Operand, 0.1);
    Press(state, display, "[1E-400] sqr");  // below the double range: zero, no fault
    EXPECT_EQ(state.Operand, 0.0);
    EXPECT_EQ(display.ReadText(), "0");
}

// Only the shown text changes with the separator; the decimal key is still written ",", as "."
// names no key.
TEST_F(FullStopCalculator, FunctionResultsUseTheFullStop) {
    static const ValueRow rows[] = {
        {"square with a full stop", "1 , 5 sqr", "2.25"},
        {"root of two with a full stop", "2 sqrt", "1.4142135623731"},
        {"sine of thirty degrees with a full stop", "30 sin", "0.5"},
    };
    ExpectDisplays(std::begin(rows), std::end(rows), Separator());
}

}  // namespace
}  // namespace tsifromer
