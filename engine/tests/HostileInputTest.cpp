// Display texts no keypad produces: ten megabytes pasted at once, an exponent padded with a
// hundred thousand zeros, control characters, NUL bytes and broken UTF-8. Each converts to its
// value or faults with the whole text quoted byte for byte, and the calculator carries on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Calculator.h"
#include "engine/tests/KeySequence.h"
#include "errors/Faults.h"
#include "numtext/Float80.h"
#include "numtext/Parse.h"

namespace tsifromer {
namespace {

using testing::CommaCalculator;

constexpr std::size_t kMegabyte = 1024 * 1024;

std::string Repeated(std::size_t count, char c) {
    return std::string(count, c);
}

// Bytes that are neither a number nor a line break, the same on every run.
std::string Junk(std::size_t count) {
    std::string text(count, '\0');
    std::uint32_t seed = 2024;
    for (char& c : text) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
        if (c == '\n') c = 'x';
    }
    return text;
}

struct LongTextRow {
    const char* name;
    std::string text;
    bool converts;
    Float80Bits value;       // when it converts
    const char* resultText;  // the display after "=" applies it, when it converts
};

// The rows under "," as the separator.
std::vector<LongTextRow> LongTextRows() {
    const std::size_t ten = 10 * kMegabyte;
    return {
        {"ten megabytes of digits", Repeated(ten, '7'), false, {}, nullptr},
        {"a number between five megabytes of blanks on each side",
         Repeated(ten / 2, ' ') + "1,5" + Repeated(ten / 2, ' '),
         true,
         {0x3FFF, 0xC000000000000000},
         "1,5"},
        {"a fraction of ten megabytes of zeros after a one overflows as one integer",
         "1," + Repeated(ten, '0'),
         false,
         {},
         nullptr},
        {"ten megabytes of leading zeros",
         Repeated(ten, '0') + "12",
         true,
         {0x4002, 0xC000000000000000},
         "12"},
        {"a one ten megabytes below the separator",
         "0," + Repeated(ten, '0') + "1",
         true,
         {0x0000, 0},
         "0"},
        {"a fraction of ten megabytes of ones overflows as one integer",
         "0," + Repeated(ten, '1'),
         false,
         {},
         nullptr},
        {"five thousand nines after the separator", "0," + Repeated(5000, '9'), false, {}, nullptr},
        {"ten megabytes of junk", Junk(ten), false, {}, nullptr},
        {"an exponent with a hundred thousand leading zeros",
         "1E" + Repeated(100000, '0') + "3",
         true,
         {0x4008, 0xFA00000000000000},
         "1000"},
        {"a negative exponent with a hundred thousand leading zeros",
         "5E-" + Repeated(100000, '0') + "1", true, ToBits(0.5L), "0,5"},
        {"ten megabytes of exponent digits after 500",
         "1E5" + Repeated(ten, '0'),
         false,
         {},
         nullptr},
    };
}

TEST_F(CommaCalculator, LongTextsConvertOrFaultWhole) {
    for (const LongTextRow& row : LongTextRows()) {
        SCOPED_TRACE(row.name);
        // The conversion itself.
        try {
            const Float80Bits value = ToBits(ParseDisplayNumber(row.text, Separator()));
            EXPECT_TRUE(row.converts);
            EXPECT_EQ(value, row.value);
        } catch (const EConvertError& fault) {
            EXPECT_FALSE(row.converts);
            // Not EXPECT_EQ: a failure would print ten megabytes.
            EXPECT_TRUE(fault.Message() ==
                        "'" + row.text + "' is not a valid floating point value");
        }

        // Pasted into the display and applied by "=".
        CalculatorState state;
        TextDisplay display;
        display.ReplaceText(row.text);
        DisplayEdited(state);
        std::string faults;
        Press(state, display, "=", &faults);
        if (row.converts) {
            EXPECT_EQ(faults, "");
            EXPECT_EQ(display.ReadText(), row.resultText);
            EXPECT_EQ(state.EntryActive, 0);
        } else {
            EXPECT_TRUE(faults ==
                        "EConvertError: '" + row.text + "' is not a valid floating point value");
            EXPECT_TRUE(display.ReadText() == row.text);
            EXPECT_EQ(state.EntryActive, 1);
        }
        faults.clear();
        Press(state, display, "c 2 + 3 =", &faults);
        EXPECT_EQ(faults, "");
        EXPECT_EQ(display.ReadText(), "5");
    }
}

TEST_F(CommaCalculator, BytesNoKeyTypesFaultWithTheTextQuotedExactly) {
    const std::string nul(1, '\0');
    static const std::string texts[] = {
        nul,
        "1" + nul + "5",
        "5" + nul,
        "\x01\x02\x03",
        "\x7F",
        "\x1B[2J5",
        "\t5",
        "5\r",
        "5\n",
        "\xFF\xFE\xFD",
        "\xC3",          // a UTF-8 sequence cut short
        "\xED\xA0\x80",  // a surrogate, invalid in UTF-8
        "\xC0\xB1",      // "1" in an overlong form
        "1\xD9\xAB"
        "5",  // the Arabic decimal separator, two bytes
        "\xEF\xBB\xBF"
        "5",          // a byte order mark before the number
        "5\xC2\xA0",  // a no-break space after it
        "\xE2\x88\x92"
        "5",             // the minus sign U+2212
        "\xEF\xBC\x95",  // the fullwidth digit five
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        for (const char* key : {"sqr", "+", "ctg"}) {
            CalculatorState state;
            state.Accumulator = 7;
            state.SetPending(PendingCode::Multiply);
            TextDisplay display;
            display.ReplaceText(text);
            DisplayEdited(state);
            const CalculatorState before = state;
            std::string faults;
            Press(state, display, key, &faults);
            EXPECT_EQ(faults, "EConvertError: '" + text + "' is not a valid floating point value");
            EXPECT_EQ(display.ReadText(), text);
            EXPECT_EQ(state, before);
        }
    }
}

}  // namespace
}  // namespace tsifromer
