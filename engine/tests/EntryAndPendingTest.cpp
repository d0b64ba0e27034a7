// Number entry, the pending operations and equals, checked by the state after the keys.
#include <gtest/gtest.h>

#include <utility>

#include "engine/Calculator.h"
#include "engine/tests/KeySequence.h"
#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "numtext/Float80.h"
#include "tests/support/SavedDecimalChar.h"

namespace tsifromer {
namespace {

using testing::CommaCalculator;
using testing::FullStopCalculator;
using testing::Outcome;

// One key and the state expected straight after it. The rows share one state and one display, so
// each row depends on those above it, and inserting or moving one changes what the later rows must
// hold.
struct ChainRow {
    const char* key;
    const char* display;
    int entryActive;
    int pendingOp;
    double accumulator;
};

// The running result is 12, then 12 + 3 = 15 when * is pressed, then 15 * 2 = 30 at equals; with
// precedence it would be 18. The rows that repeat an operation key or equals find EntryActive 0,
// so nothing is applied again and just PendingOp changes: 30 stays 30 through =, + and -, and the
// 5 that follows is subtracted.
TEST_F(CommaCalculator, WorkedChainComputesLeftToRightWithoutPrecedence) {
    const ChainRow rows[] = {
        {"c", "0", 0, 0, 0},   {"1", "1", 1, 0, 0},     {"2", "12", 1, 0, 0},
        {"+", "12", 0, 1, 12}, {"3", "3", 1, 1, 12},    {"*", "15", 0, 3, 15},
        {"2", "2", 1, 3, 15},  {"=", "30", 0, 0, 30},   {"=", "30", 0, 0, 30},
        {"+", "30", 0, 1, 30}, {"-", "30", 0, 2, 30},   {"5", "5", 1, 2, 30},
        {"=", "25", 0, 0, 25}, {"7", "7", 1, 0, 25},    {"/", "7", 0, 4, 7},
        {"2", "2", 1, 4, 7},   {"=", "3,5", 0, 0, 3.5},
    };
    CalculatorState state;
    TextDisplay display;
    int step = 0;
    for (const ChainRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << "step " << ++step << ": " << row.key);
        std::string faults;
        Press(state, display, row.key, &faults);
        EXPECT_EQ(faults, "");
        EXPECT_EQ(display.ReadText(), row.display);
        EXPECT_EQ(state.EntryActive, row.entryActive);
        EXPECT_EQ(state.EntryIsResult, 0);
        EXPECT_EQ(state.PendingOp, row.pendingOp);
        EXPECT_EQ(state.Accumulator, row.accumulator);
        // Operand is written by the function keys alone, and the chain has none, so it keeps its
        // initial zero.
        EXPECT_EQ(state.Operand, 0.0);
    }
}

// A whole key sequence with the state expected at its end. In keys, a comma stands for the decimal
// key whatever the separator is, and text in square brackets is a hand edit that becomes the
// entry, so "[12] + 3 =" gives 15.
struct EntryRow {
    const char* name;
    const char* keys;
    const char* display;
    int entryActive;
    int pendingOp;
    double accumulator;
};

// Each row through the driver's display and through one that only reads and replaces, as the
// window's does.
void ExpectRows(const EntryRow* begin, const EntryRow* end, char separator) {
    for (const EntryRow* row = begin; row != end; ++row) {
        SCOPED_TRACE(row->name);
        // Both displays are new for each row, so no text carries over. TextDisplay has its own
        // ViewText and AppendText, and the pair must end in the same text and state for the same
        // keys.
        TextDisplay text;
        testing::ReplacingDisplay replacing;
        const std::pair<const char*, Display*> displays[] = {{"text display", &text},
                                                             {"replacing display", &replacing}};
        for (const auto& [name, display] : displays) {
            SCOPED_TRACE(name);
            const Outcome out = testing::RunKeys(row->keys, separator, *display);
            EXPECT_EQ(out.faults, "");
            EXPECT_EQ(out.display, row->display);
            EXPECT_EQ(out.state.EntryActive, row->entryActive);
            // This has no column because no row uses a function key. A row that ends with one
            // pressed while no entry is active would leave 1 here and needs its own check.
            EXPECT_EQ(out.state.EntryIsResult, 0);
            EXPECT_EQ(out.state.PendingOp, row->pendingOp);
            // The comparison is exact, so a row must give the very double that is stored: 0.1 +
            // 0.2 is listed as 0.30000000000000004 although the display shows 0,3.
            EXPECT_EQ(out.state.Accumulator, row->accumulator);
        }
    }
}

// Only the zero key looks for a lone "0", and it compares the text exactly: "0 5" becomes "05",
// and an edited "-0" still takes another zero. After equals the old result stays in Accumulator
// while a new number is entered, so "1 2 + 3 = ," shows "0," beside 15; assignment is pending, so
// the next operation key overwrites that 15.
TEST_F(CommaCalculator, EntryKeysBuildTheDisplayText) {
    static const EntryRow rows[] = {
        {"digit at start replaces the empty display", "5", "5", 1, 0, 0},
        {"zero pressed again at the start of a number stays one zero", "0 0 0", "0", 1, 0, 0},
        {"digit after a starting zero appends", "0 5", "05", 1, 0, 0},
        {"digit after clear starts a number", "c 7", "7", 1, 0, 0},
        {"zero after clear starts a number", "c 0", "0", 1, 0, 0},
        {"decimal after clear starts zero point", "c ,", "0,", 1, 0, 0},
        {"zero after zero point appends", "0 , 0", "0,0", 1, 0, 0},
        {"digits after the separator append", "1 , 0 5", "1,05", 1, 0, 0},
        {"second decimal anywhere changes nothing", "1 , 0 , 5 ,", "1,05", 1, 0, 0},
        {"decimal at start starts zero point", ",", "0,", 1, 0, 0},
        {"digit after decimal at start appends", ", 5", "0,5", 1, 0, 0},
        {"decimal after a result starts zero point", "1 2 + 3 = ,", "0,", 1, 0, 15},
        {"digit after decimal after a result appends", "1 2 + 3 = , 3", "0,3", 1, 0, 15},
        {"decimal after a result with a separator starts zero point", "1 / 2 = ,", "0,", 1, 0, 0.5},
        {"decimal after an operation key starts the right operand", "7 + , 5 =", "7,5", 0, 0, 7.5},
        {"decimal after equals starts a new calculation", "2 + 3 = , 5 * 4 =", "2", 0, 0, 2},
        {"clear drops the pending operation", "7 + c 2 =", "2", 0, 0, 2},
        {"zero appends to an edited minus zero", "[-0] 0", "-00", 1, 0, 0},
        {"zero appends to an edited blank zero", "[ 0] 0", " 00", 1, 0, 0},
        {"zero refuses an edited exact zero", "[0] 0", "0", 1, 0, 0},
        {"twenty digit keys give twenty digits", "12345678901234567890", "12345678901234567890", 1,
         0, 0},
        {"digits append to an edited text", "[12] 3", "123", 1, 0, 0},
        {"an edit at start is the entry", "[12] + 3 =", "15", 0, 0, 15},
        {"an edit after a result is the entry", "2 + 3 = [7] +", "7", 0, 1, 7},
        {"an edit after an operation key is the right operand", "2 + [40] =", "42", 0, 0, 42},
    };
    ExpectRows(std::begin(rows), std::end(rows), Separator());
}

// At the start an operation key skips ApplyPending, so the empty display is never converted. In
// the range rows a result is rounded to a double before it is stored and shown: 1E-400 fits the
// extended range but is stored as 0, and 1E-320 shows the digits of its subnormal double. Adding
// 9E291 to the largest double is less than half a step, about 9.98E291, so it rounds back down
// instead of overflowing.
TEST_F(CommaCalculator, OperationKeysApplyThePendingOperation) {
    static const EntryRow rows[] = {
        {"plus at start only makes addition pending", "+", "", 0, 1, 0},
        {"plus at start then five equals adds to zero", "+ 5 =", "5", 0, 0, 5},
        {"equals at start changes nothing", "=", "", 0, 0, 0},
        {"equals repeated without an entry changes nothing", "= = =", "", 0, 0, 0},
        {"equals after an operation key replaces it with assignment", "5 + = 3 =", "3", 0, 0, 3},
        {"second operation key replaces the first", "5 + - * 2 =", "10", 0, 0, 10},
        {"running result is the left operand of minus", "8 - 2 =", "6", 0, 0, 6},
        {"running result is the left operand of divide", "8 / 2 =", "4", 0, 0, 4},
        {"negative result", "3 - 5 =", "-2", 0, 0, -2},
        {"applied entry is rewritten in display format", "0 7 +", "7", 0, 1, 7},
        {"trailing separator is rewritten away", "2 , +", "2", 0, 1, 2},
        {"sum of two doubles shows fifteen digits", "0 , 1 + 0 , 2 =", "0,3", 0, 0,
         0.30000000000000004},
        {"one third", "1 / 3 =", "0,333333333333333", 0, 0, 1.0 / 3.0},
        {"operation key after equals continues from the result", "1 2 + 3 * 2 = + 1 =", "31", 0, 0,
         31},
        {"product below the double range is zero", "[1E-200] * [1E-200] =", "0", 0, 0, 0},
        {"quotient below the double range is subnormal",
         "[1E-300] / [1E20] =", "9,99988867182683E-321", 0, 0, 1e-320},
        {"value just above the largest double rounds down to it",
         "[1,7976931348623158E308] =", "1,79769313486232E308", 0, 0, 1.7976931348623157e308},
        {"sum rounding down to the largest double is no overflow",
         "[1,7976931348623157E308] + [9E291] =", "1,79769313486232E308", 0, 0,
         1.7976931348623157e308},
        {"a twenty-digit entry of 2^64 is held, not wrapped", "[18446744073709551616] +",
         "1,84467440737096E19", 0, 1, 18446744073709551616.0},
    };
    ExpectRows(std::begin(rows), std::end(rows), Separator());
}

TEST_F(CommaCalculator, ArithmeticRoundsTwiceThroughExtended) {
    // 1 + (2^-53 + 2^-78): extended keeps 1 + 2^-53, a tie that the double rounds to even (1);
    // a direct double sum would round up to 1 + 2^-52.
    CalculatorState state;
    // The left operand and the pending addition are set directly, so the exact bits reach the sum
    // without passing through decimal text. Near 1 the last extended bit is 2^-63, which is why
    // the 2^-78 part is lost in the first rounding.
    state.Accumulator = DoubleFromBits(0x3CA0000002000000);  // 2^-53 + 2^-78
    state.SetPending(PendingCode::Add);
    TextDisplay display;
    Press(state, display, "1 =");
    EXPECT_EQ(DoubleBits(state.Accumulator), DoubleBits(1.0));
    // Fifteen digits cannot show a difference of 2^-52, so the text is "1" for either rounding and
    // the bit comparison above is what tells them apart.
    EXPECT_EQ(display.ReadText(), "1");
}

TEST_F(CommaCalculator, ClearKeepsOperandOnly) {
    CalculatorState state;
    TextDisplay display;
    // Squaring leaves 2 in Operand and 4 on the display; + stores the 4, and * adds 7 to make 11
    // and leaves multiplication pending. Clear therefore has a nonzero Accumulator and PendingOp
    // to reset.
    Press(state, display, "2 sqr + 7 *");
    ASSERT_EQ(state.Operand, 2.0);
    Press(state, display, "c");
    EXPECT_EQ(display.ReadText(), "0");
    // The initializer follows the field order of CalculatorState: EntryActive, PendingOp,
    // Accumulator, Operand, EntryIsResult. Reordering the fields would change what this expects.
    EXPECT_EQ(state, (CalculatorState{0, 0, 0.0, 2.0, 0}));
}

// The separator is used both ways here, to write the decimal key and to convert the text back: ",
// 2 5 * 4 =" enters 0.25 and gives 1. The last row raises no fault because clear replaces the text
// without converting it.
TEST_F(FullStopCalculator, DecimalKeyWritesTheLocaleSeparator) {
    static const EntryRow rows[] = {
        {"decimal key writes a full stop", "1 , 5", "1.5", 1, 0, 0},
        {"number keyed with the decimal key converts", "1 , 5 +", "1.5", 0, 1, 1.5},
        {"second decimal is refused by the full stop", "2 , , 5", "2.5", 1, 0, 0},
        {"decimal at start starts zero point", ", 2 5 * 4 =", "1", 0, 0, 1},
        {"result is written with a full stop", "1 / 4 =", "0.25", 0, 0, 0.25},
        {"edited comma text is no longer the decimal", "[3,5] c", "0", 0, 0, 0},
    };
    ExpectRows(std::begin(rows), std::end(rows), Separator());
}

// The conversion fails before ApplyPending writes anything, so the text stays on the display and
// the entry stays active; once the text is corrected, the same key can be pressed again.
TEST_F(FullStopCalculator, CommaTextFailsToConvert) {
    const Outcome out = RunKeys("[3,5] +");
    EXPECT_EQ(out.faults, "EConvertError: '3,5' is not a valid floating point value");
    EXPECT_EQ(out.display, "3,5");
    EXPECT_EQ(out.state.EntryActive, 1);
}

// The window and the driver press keys without a separator: each command takes the one in force
// as it starts, for the decimal key and for both conversions.
TEST(PressKey, TakesTheSeparatorInForceAtEachCommand) {
    const SavedDecimalChar saved;
    ResetFpu();
    CalculatorState state;
    TextDisplay display;
    SetDecimalSeparator(";");
    for (const Key key : {Key::Digit1, Key::Decimal, Key::Digit5, Key::Add}) {
        PressKey(state, display, key);
    }
    // The + key rewrites the entry from the stored value, so this text shows that the result is
    // formatted with the semicolon as well as read with it.
    EXPECT_EQ(display.ReadText(), "1;5");
    EXPECT_EQ(state.Accumulator, 1.5);
    // The separator changes between commands, while 1.5 waits in Accumulator with addition
    // pending. The old "1;5" is not read again, since the next digit replaces it; 2'25 is then
    // added to give 3'75.
    SetDecimalSeparator("'");
    for (const Key key : {Key::Digit2, Key::Decimal, Key::Digit2, Key::Digit5, Key::Equals}) {
        PressKey(state, display, key);
    }
    EXPECT_EQ(display.ReadText(), "3'75");
    EXPECT_EQ(state.Accumulator, 3.75);
}

}  // namespace
}  // namespace tsifromer
