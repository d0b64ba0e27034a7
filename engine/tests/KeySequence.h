// Runs key sequences written as text, for the engine's tables of cases.
//
// Tokens are separated by blanks: "0" to "9" (a run of digits and commas such as "12,5" presses
// each key in turn), "," the decimal key, "c" clear, "+", "-", "*", "/", "=", "sqr", "sqrt",
// "sin", "cos", "tg", "ctg", and "[TEXT]", an edit that replaces the display with TEXT (blanks
// allowed; "[]" empties it). "1 + [1E200] sqr" types 1, +, then edits the display to "1E200".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/Calculator.h"

namespace tsifromer::testing {

struct Outcome {
    CalculatorState state;
    std::string display;
    // Every fault met, in order, as "EKind: message" separated by "; "; empty when none.
    std::string faults;
};

// Presses the keys on the given calculator under the given decimal separator, recording faults
// and carrying on after each like the window does. After every command it checks (with gtest
// expectations) that the control word is the one in force before and that no invalid,
// zero-divide or overflow flag is set.
void Press(CalculatorState& state, Display& display, std::string_view keys, char separator,
           std::string* faults = nullptr);

// The same from a fresh calculator: state zero, the display given (empty) or a TextDisplay.
Outcome RunKeys(std::string_view keys, char separator, Display& display);
Outcome RunKeys(std::string_view keys, char separator);

// A display that only reads and replaces its whole text, as the window's does: the engine's
// views and appends take their general road through it.
class ReplacingDisplay final : public Display {
  public:
    std::string ReadText() const override { return text_; }
    void ReplaceText(const std::string& text) override { text_ = text; }

  private:
    std::string text_;
};

// Runs each test with a freshly reset unit and presses its keys under the fixture's separator.
class SeparatorFixture : public ::testing::Test {
  protected:
    explicit SeparatorFixture(char separator) : separator_(separator) {}
    void SetUp() override;

    void Press(CalculatorState& state, Display& display, std::string_view keys,
               std::string* faults = nullptr) const {
        testing::Press(state, display, keys, separator_, faults);
    }
    Outcome RunKeys(std::string_view keys) const { return testing::RunKeys(keys, separator_); }
    char Separator() const { return separator_; }

  private:
    char separator_;
};

class CommaCalculator : public SeparatorFixture {
  protected:
    CommaCalculator() : SeparatorFixture(',') {}
};

class FullStopCalculator : public SeparatorFixture {
  protected:
    FullStopCalculator() : SeparatorFixture('.') {}
};

}  // namespace tsifromer::testing
