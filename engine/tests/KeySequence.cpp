/*
 * Turns a text of key names into calls on the engine and gathers the faults they raise. Press
 * splits the text into edits, digit runs and named keys, and sends each through Checked, which
 * records a fault and then tests the floating-point unit. RunKeys wraps this around a new state
 * and returns state, display text and faults together. Only the fixture's SetUp resets the unit,
 * so several runs in one test share it.
 */
#include "engine/tests/KeySequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "errors/Faults.h"
#include "errors/Fpu.h"

namespace tsifromer::testing {

namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

constexpr NamedKey kKeys[] = {
    {"0", Key::Digit0}, {"1", Key::Digit1},   {"2", Key::Digit2},   {"3", Key::Digit3},
    {"4", Key::Digit4}, {"5", Key::Digit5},   {"6", Key::Digit6},   {"7", Key::Digit7},
    {"8", Key::Digit8}, {"9", Key::Digit9},   {",", Key::Decimal},  {"c", Key::Clear},
    {"+", Key::Add},    {"-", Key::Subtract}, {"*", Key::Multiply}, {"/", Key::Divide},
    {"=", Key::Equals}, {"sqr", Key::Sqr},    {"sqrt", Key::Sqrt},  {"sin", Key::Sin},
    {"cos", Key::Cos},  {"tg", Key::Tg},      {"ctg", Key::Ctg},
};

// Throws for an unknown name. Press calls it outside Checked, so a typing error in a table ends
// the test instead of being recorded as a calculator fault.
Key KeyNamed(std::string_view name) {
    for (const NamedKey& k : kKeys)
        if (k.name == name) return k.key;
    throw std::invalid_argument("no key named " + std::string(name));
}

bool IsEntryRun(std::string_view token) {
    return token.find_first_not_of("0123456789,") == std::string_view::npos;
}

// One command with the unit's cleanliness checked after it.
template <typename Command>
void Checked(std::string_view what, std::string* faults, Command command) {
    const std::uint16_t word = fpu::ReadControlWord();
    try {
        command();
    } catch (const Exception& e) {
        // With no string given the fault is dropped without a trace. Otherwise it is appended, so
        // a string reused across calls keeps the earlier faults.
        if (faults != nullptr) {
            if (!faults->empty()) *faults += "; ";
            *faults += std::string(e.ClassName()) + ": " + e.Message();
        }
    }
    // Placed after the try block so that a command that faulted is checked too.
    EXPECT_EQ(fpu::ReadControlWord(), word) << "control word changed by " << what;
    EXPECT_EQ(fpu::ReadStatusWord() & fpu::kFaultFlags, 0) << "fault flag left by " << what;
}

}  // namespace

void Press(CalculatorState& state, Display& display, std::string_view keys, char separator,
           std::string* faults) {
    std::size_t i = 0;
    while (i < keys.size()) {
        if (keys[i] == ' ') {
            ++i;
            continue;
        }
        // Edits are handled before the split at blanks because their text may contain some, as in
        // "[ 12a ]". The first "]" ends the edit, so the text cannot contain one.
        if (keys[i] == '[') {
            const std::size_t close = keys.find(']', i);
            if (close == std::string_view::npos) throw std::invalid_argument("unclosed edit");
            const std::string text(keys.substr(i + 1, close - i - 1));
            Checked("an edit", faults, [&] {
                display.ReplaceText(text);
                DisplayEdited(state);
            });
            i = close + 1;
            continue;
        }
        // For the last token find returns npos, the largest size, and min turns that into the end
        // of the text.
        const std::size_t end = std::min(keys.find(' ', i), keys.size());
        const std::string_view token = keys.substr(i, end - i);
        if (IsEntryRun(token)) {
            for (char c : token) {
                const Key key = KeyNamed(std::string_view(&c, 1));
                Checked(std::string_view(&c, 1), faults,
                        [&] { PressKey(state, display, key, separator); });
            }
        } else {
            const Key key = KeyNamed(token);
            Checked(token, faults, [&] { PressKey(state, display, key, separator); });
        }
        i = end;
    }
}

void SeparatorFixture::SetUp() {
    ResetFpu();
}

Outcome RunKeys(std::string_view keys, char separator, Display& display) {
    Outcome outcome;
    Press(outcome.state, display, keys, separator, &outcome.faults);
    outcome.display = display.ReadText();
    return outcome;
}

Outcome RunKeys(std::string_view keys, char separator) {
    TextDisplay display;
    return RunKeys(keys, separator, display);
}

}  // namespace tsifromer::testing
