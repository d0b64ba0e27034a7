// Every text that the entry keys can build converts, to the value its digits name: all
// sequences of up to seven presses of "0", "1", "9" and the decimal key, from every kind of
// starting point, under "," and under "." as the separator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/Calculator.h"
#include "engine/tests/KeySequence.h"
#include "errors/Faults.h"
#include "errors/Fpu.h"
#include "numtext/Float80.h"
#include "numtext/Parse.h"

namespace tsifromer {
namespace {

constexpr Key kEntryKeys[] = {Key::Digit0, Key::Digit1, Key::Digit9, Key::Decimal};
constexpr int kLongestSequence = 7;

class KeyBuiltTexts {
  public:
    explicit KeyBuiltTexts(char separator) : separator_(separator) {}

    // Presses each entry key on a copy of the calculator, checks the text it leaves, and goes
    // on from there until the sequence is kLongestSequence keys long.
    void ExploreFrom(const CalculatorState& state, const TextDisplay& display, int pressed) {
        for (const Key key : kEntryKeys) {
            if (::testing::Test::HasFailure()) return;
            CalculatorState next = state;
            TextDisplay shown = display;
            PressKey(next, shown, key, separator_);
            Check(shown.ReadText());
            if (pressed + 1 < kLongestSequence) ExploreFrom(next, shown, pressed + 1);
        }
    }

    int Checked() const { return checked_; }

  private:
    // The text converts, to the value the C library reads from the same digits: with at most
    // seven digits and a power of ten below 10^7 there is one rounding only.
    void Check(const std::string& text) {
        ++checked_;
        std::string plain = text;
        std::replace(plain.begin(), plain.end(), separator_, '.');
        const long double expected = std::strtold(plain.c_str(), nullptr);
        try {
            EXPECT_EQ(ToBits(ParseDisplayNumber(text, separator_)), ToBits(expected))
                << "text " << text;
        } catch (const EConvertError& fault) {
            ADD_FAILURE() << fault.Message();
        }
    }

    char separator_;
    int checked_ = 0;
};

TEST(KeyBuiltTexts, EveryTextTheEntryKeysBuildConverts) {
    static const char* const kStarts[] = {
        "",         // a fresh calculator, its display empty
        "c",        // cleared: "0" with no entry
        "2 + 3 =",  // a result on show
        "4 + sqr",  // a function's result on show with no entry before it
        "[12]",     // an entry typed by hand
        "1 , 5 +",  // a result with a separator in it
        "9 sqrt",   // a function's result during an entry
    };
    for (const char separator : {',', '.'}) {
        for (const char* start : kStarts) {
            SCOPED_TRACE(std::string("separator ") + separator + ", start \"" + start + "\"");
            ResetFpu();
            CalculatorState state;
            TextDisplay display;
            testing::Press(state, display, start, separator);
            KeyBuiltTexts texts(separator);
            texts.ExploreFrom(state, display, 0);
            EXPECT_EQ(texts.Checked(), 4 + 16 + 64 + 256 + 1024 + 4096 + 16384);
        }
    }
}

}  // namespace
}  // namespace tsifromer
