// Every fault a command can meet: its kind and message, the state it leaves, and a unit that is
// clean afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Calculator.h"
#include "engine/tests/KeySequence.h"
#include "errors/Fpu.h"

namespace tsifromer {
namespace {

using testing::CommaCalculator;

// Each constant holds a fault the way Press records it, class name, colon and message, so a change
// to either part fails the rows below.
constexpr const char* kEmptyText = "EConvertError: '' is not a valid floating point value";
constexpr const char* kZeroDivide = "EZeroDivide: Floating point division by zero";
constexpr const char* kInvalid = "EInvalidOp: Invalid floating point operation";
constexpr const char* kOverflow = "EOverflow: Floating point overflow";

// One case, played from a fresh calculator. Several faults in a row stand in one string, joined by
// "; " in the order the keys met them.
struct FaultRow {
    const char* name;
    const char* keys;
    const char* faults;
    const char* display;
    // Filled by position, so the values must follow the member order of CalculatorState. In the
    // rows PendingOp is 1 for add, 3 for multiply, 4 for divide and 0 when nothing waits.
    CalculatorState state;  // EntryActive, PendingOp, Accumulator, Operand, EntryIsResult
};

TEST_F(CommaCalculator, FaultsLeaveTheStateAsBeforeTheFaultPoint) {
    // What a command stored before its fault stays. In "[1E200] sqr sqr" the first square stores
    // 1e200 as Operand and shows 1E400; the second cannot hold 1E400 in a double, so Operand is
    // still 1e200. In "[-2] sqrt" the value fits, so Operand is already -2 when the root faults.
    // In "5 / 0 = 2 =" the 5 and the waiting division survive the fault, so the 2 gives 5 / 2 =
    // 2,5.
    static const FaultRow rows[] = {
        {"function on the empty display at start", "sqr", kEmptyText, "", {0, 0, 0, 0, 0}},
        {"every function on the empty display",
         "sqrt sin cos tg ctg",
         "EConvertError: '' is not a valid floating point value; "
         "EConvertError: '' is not a valid floating point value; "
         "EConvertError: '' is not a valid floating point value; "
         "EConvertError: '' is not a valid floating point value; "
         "EConvertError: '' is not a valid floating point value",
         "",
         {0, 0, 0, 0, 0}},
        {"conversion fault quotes the text with its blanks",
         "[ 12a ] sqr",
         "EConvertError: ' 12a ' is not a valid floating point value",
         " 12a ",
         {1, 0, 0, 0, 0}},
        {"operation key on a display emptied by hand", "5 [] +", kEmptyText, "", {1, 0, 0, 0, 0}},
        {"nonzero divided by zero", "5 / 0 =", kZeroDivide, "0", {1, 4, 5, 0, 0}},
        {"division by zero faults again on equals",
         "5 / 0 = =",
         "EZeroDivide: Floating point division by zero; "
         "EZeroDivide: Floating point division by zero",
         "0",
         {1, 4, 5, 0, 0}},
        {"digit after a division fault appends to the entry",
         "5 / 0 = 2 =",
         kZeroDivide,
         "2,5",
         {0, 0, 2.5, 0, 0}},
        {"zero divided by zero", "0 / 0 =", kInvalid, "0", {1, 4, 0, 0, 0}},
        {"faulting operation key is not recorded", "5 / 0 +", kZeroDivide, "0", {1, 4, 5, 0, 0}},
        {"root of a negative number", "3 - 5 = sqrt", kInvalid, "-2", {0, 0, -2, -2, 0}},
        {"root of a negative edited number", "[-2] sqrt", kInvalid, "-2", {1, 0, 0, -2, 0}},
        {"cotangent of zero", "c ctg", kZeroDivide, "0", {0, 0, 0, 0, 0}},
        {"square of a value beyond the double range",
         "[1E200] sqr sqr",
         kOverflow,
         "1E400",
         {1, 0, 0, 1e200, 0}},
        {"operation key on a value beyond the double range",
         "[1E200] sqr +",
         kOverflow,
         "1E400",
         {1, 0, 0, 1e200, 0}},
        {"function on a result beyond the double range",
         "2 + [1E200] = sqr sqr",
         kOverflow,
         "1E400",
         {1, 0, 1e200, 1e200, 1}},
        {"product beyond the double range",
         "[1E300] * [1E10] =",
         kOverflow,
         "1E10",
         {1, 3, 1e300, 0, 0}},
        {"quotient beyond the double range",
         "[1E300] / [1E-10] =",
         kOverflow,
         "1E-10",
         {1, 4, 1e300, 0, 0}},
        {"sum just past the largest double",
         "[1,7976931348623157E308] + [2E292] =",
         kOverflow,
         "2E292",
         {1, 1, 1.7976931348623157e308, 0, 0}},
        {"text rounding past the largest double",
         "[1,79769313486231581E308] =",
         kOverflow,
         "1,79769313486231581E308",
         {1, 0, 0, 0, 0}},
        {"text rounding to the largest extended value converts, then overflows as a double",
         "[11897314953572317651E4913] =",
         kOverflow,
         "11897314953572317651E4913",
         {1, 0, 0, 0, 0}},
        {"tangent beyond 2^63 radians is zero by zero",
         "[6E20] tg",
         kInvalid,
         "6E20",
         {1, 0, 0, 6e20, 0}},
        {"cotangent beyond 2^63 radians is zero by zero",
         "[-6E20] ctg",
         kInvalid,
         "-6E20",
         {1, 0, 0, -6e20, 0}},
        {"faulting function keeps the result state",
         "c 1 - 2 = sin sqrt",
         kInvalid,
         "-0,0174524064372835",
         {1, 0, -1, -0.0174524064372835, 1}},
        {"faulting function keeps no entry", "0 + ctg", kZeroDivide, "0", {0, 1, 0, 0, 0}},
    };
    for (const FaultRow& row : rows) {
        SCOPED_TRACE(row.name);
        CalculatorState state;
        TextDisplay display;
        std::string faults;
        // Press carries on after a fault, so later keys of the row act on the state the fault
        // left.
        Press(state, display, row.keys, &faults);
        EXPECT_EQ(faults, row.faults);
        EXPECT_EQ(display.ReadText(), row.display);
        EXPECT_EQ(state.EntryActive, row.state.EntryActive);
        EXPECT_EQ(state.EntryIsResult, row.state.EntryIsResult);
        EXPECT_EQ(state.PendingOp, row.state.PendingOp);
        // Exact comparison holds even for -0.0174524064372835, because Operand is read back from
        // the fifteen digits on show and the table repeats those digits.
        EXPECT_EQ(state.Accumulator, row.state.Accumulator);
        EXPECT_EQ(state.Operand, row.state.Operand);

        // The calculator and the unit carry on as if nothing had happened.
        faults.clear();
        // State and display are reused on purpose: "c" has to drop what the row left, such as a
        // waiting division. Press appends to faults, hence the clearing first.
        Press(state, display, "c 2 + 3 =", &faults);
        EXPECT_EQ(faults, "");
        EXPECT_EQ(display.ReadText(), "5");
    }
}

// A long run over every key and every awkward display text: after every single command,
// faulting or not, the control word is unchanged and no fault flag is left (Press checks both).
TEST_F(CommaCalculator, UnitStaysCleanOverEveryKindOfCommand) {
    // Each entry is a whole key sequence for Press. The edits sit at range edges: 1E400 fits an
    // extended value but no double, 1E-320 is subnormal as a double, and 1E4933 is above the
    // largest extended value.
    static const char* const kTokens[] = {
        "0",        "1",
        "5",        "9",
        ",",        "c",
        "+",        "-",
        "*",        "/",
        "=",        "sqr",
        "sqrt",     "sin",
        "cos",      "tg",
        "ctg",      "[1E400]",
        "[-2]",     "[0]",
        "[-0]",     "[6E20]",
        "[1E300]",  "[1E-300]",
        "[90]",     "[1,7976931348623157E308]",
        "[1E-320]", "[12a]",
        "[]",       "[,]",
        "[1E4933]",
    };
    constexpr std::size_t kCount = sizeof kTokens / sizeof kTokens[0];
    // Declared outside the loop, so each command meets whatever the ones before it left, faults
    // included.
    CalculatorState state;
    TextDisplay display;
    std::string faults;
    std::uint32_t seed = 12345;
    // Stops at the first failure, since the commands after it would start from a state already
    // known to be wrong.
    for (int i = 0; i < 20000 && !HasFailure(); ++i) {
        seed = seed * 1664525u + 1013904223u;  // a fixed linear congruential sequence
        // The lowest bit of this sequence merely alternates, as multiplier and increment are both
        // odd, so the low eight bits are dropped. The first step gives 87628868, shifted 342300,
        // and 342300 % 31 = 29 picks "[,]".
        Press(state, display, kTokens[(seed >> 8) % kCount], &faults);
        // Keep the display short so that the run stays quick.
        if (display.ReadText().size() > 40) Press(state, display, "c");
    }
    // Proves that the run really met all four kinds of fault; without this the checks in Press
    // could pass on harmless commands alone.
    EXPECT_NE(faults.find("EZeroDivide"), std::string::npos);
    EXPECT_NE(faults.find("EInvalidOp"), std::string::npos);
    EXPECT_NE(faults.find("EOverflow"), std::string::npos);
    EXPECT_NE(faults.find("EConvertError"), std::string::npos);
    // Press compares the control word only with its value before each command; this pins the
    // absolute value at the end.
    EXPECT_EQ(fpu::ReadControlWord(), fpu::RunningWord(DefaultFpuControlWord()));
}

}  // namespace
}  // namespace tsifromer
