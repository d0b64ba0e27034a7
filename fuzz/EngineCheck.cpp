// The engine driven through the key driver, beside an independent model of its rules.
//
// The model is written from the rules, not from the engine: each command's effect on
// EntryActive, EntryIsResult, PendingOp, Accumulator, Operand and the display, its faults and the
// exact answer line. It shares only the two number conversions with the core, whose own
// properties the other checks cover.
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "driver/KeyDriver.h"
#include "engine/Calculator.h"
#include "errors/Faults.h"
#include "fuzz/CheckSupport.h"
#include "fuzz/Properties.h"
#include "numtext/DecimalChar.h"
#include "numtext/Float80.h"
#include "numtext/Format.h"
#include "numtext/Parse.h"

namespace tsifromer::fuzz {

namespace {

// Zero stands apart from Digit because a zero typed after a lone "0" is dropped, while 1 to 9 are
// appended to whatever entry is under way.
enum class Command {
    Digit,
    Zero,
    Decimal,
    Clear,
    Operation,
    Function,
};
enum class Function { Sqr, Sqrt, Sin, Cos, Tg, Ctg };

struct Caption {
    std::string_view text;
    Command command;
    int detail;  // the digit, the PendingOp code or the function
};

// A line must equal one of these texts in full to count as a key. "=" is an operation with code 0:
// it applies the pending operation like the others and leaves none pending.
constexpr Caption kCaptions[] = {
    {"0", Command::Zero, 0},
    {"1", Command::Digit, 1},
    {"2", Command::Digit, 2},
    {"3", Command::Digit, 3},
    {"4", Command::Digit, 4},
    {"5", Command::Digit, 5},
    {"6", Command::Digit, 6},
    {"7", Command::Digit, 7},
    {"8", Command::Digit, 8},
    {"9", Command::Digit, 9},
    {",", Command::Decimal, 0},
    {"\xD1\x81", Command::Clear, 0},  // the Cyrillic es of the keypad
    {"c", Command::Clear, 0},
    {"=", Command::Operation, 0},
    {"+", Command::Operation, 1},
    {"-", Command::Operation, 2},
    {"*", Command::Operation, 3},
    {"/", Command::Operation, 4},
    {"sqr", Command::Function, static_cast<int>(Function::Sqr)},
    {"sqrt", Command::Function, static_cast<int>(Function::Sqrt)},
    {"sin", Command::Function, static_cast<int>(Function::Sin)},
    {"cos", Command::Function, static_cast<int>(Function::Cos)},
    {"tg", Command::Function, static_cast<int>(Function::Tg)},
    {"ctg", Command::Function, static_cast<int>(Function::Ctg)},
};

struct Fault {
    const char* kind;
    std::string message;  // without the final full stop
};

Fault InvalidOperationFault() {
    return {"EInvalidOp", "Invalid floating point operation"};
}
Fault ZeroDivideFault() {
    return {"EZeroDivide", "Floating point division by zero"};
}
Fault OverflowFault() {
    return {"EOverflow", "Floating point overflow"};
}

// NAME alone gives an empty argument, "NAME ARGUMENT" the argument; anything else nothing.
std::optional<std::string_view> ArgumentOf(std::string_view line, std::string_view name) {
    if (line == name) return std::string_view();
    // The size test comes first so that the index of the space stays inside the line. "set " gives
    // an empty argument just as "set" does, and "sets" gives nothing.
    if (line.size() > name.size() && line.substr(0, name.size()) == name &&
        line[name.size()] == ' ')
        return line.substr(name.size() + 1);
    return std::nullopt;
}

// The first four digits fill the sign and exponent, the other sixteen the significand:
// "3FFF8000000000000000" gives 0x3FFF and 0x8000000000000000, the value 1. Another length or a
// stray character gives nothing.
std::optional<Float80Bits> TwentyHexDigits(std::string_view text) {
    if (text.size() != 20) return std::nullopt;
    Float80Bits bits;
    for (std::size_t i = 0; i < 20; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        if (i < 4)
            bits.signExponent = static_cast<std::uint16_t>(bits.signExponent << 4 | digit);
        else
            bits.significand = bits.significand << 4 | static_cast<std::uint64_t>(digit);
    }
    return bits;
}

// The angle in radians: π (rounded to the extended format) times the degrees, then over 180.
long double Radians(double degrees) {
    const long double pi = FromBits(0x4000, 0xC90FDAA22168C235);
    // Multiplying before dividing is part of the rule: each step rounds, so forming π / 180 first
    // could change the last bits of the angle and with them the displayed digits.
    const long double product = pi * static_cast<long double>(degrees);
    return product / 180.0L;
}

// The unit's own sine and cosine, which refuse magnitudes of 2^63 and more: those give +0.
long double Sine(long double r) {
    // Outside its range fsin leaves the operand as it was, so without this test the angle itself
    // would come back as the sine.
    if (std::fabs(r) >= 0x1p63L) return 0.0L;
    asm("fsin" : "+t"(r));
    return r;
}

long double Cosine(long double r) {
    if (std::fabs(r) >= 0x1p63L) return 0.0L;
    asm("fcos" : "+t"(r));
    return r;
}

// Answer is the way in: a key goes through Press to Operation or ApplyFunction, and the other
// commands are handled in Answer itself. Calculation faults travel as return values, with an empty
// optional for success, so that the state line can still follow the fault.
class EngineModel {
  public:
    // The driver's answer to one line; the model's state, display and separator move on as the
    // rules say.
    std::string Answer(std::string_view line);

    CalculatorState state;
    std::string display;
    // Must start as the same character that RunLines puts in force for the driver, or the two
    // sides differ from the first command.
    char separator = ',';

  private:
    std::optional<Fault> Press(const Caption& key);
    std::optional<Fault> Operation(int code);
    std::optional<Fault> ApplyFunction(Function function);
    // The display value rounded to the double that takes part in the calculation.
    std::optional<Fault> ReadDouble(double& value) const;
    // A function result shown with no entry counts as no entry here, so the next digit, zero or
    // separator replaces it instead of extending it.
    bool NoEntry() const { return state.EntryActive == 0 || state.EntryIsResult != 0; }
    void StartEntry() {
        state.EntryActive = 1;
        state.EntryIsResult = 0;
    }
    std::string StateLine() const;
};

std::string FaultLine(const Fault& fault) {
    return std::string("fault ") + fault.kind + ": " + fault.message + ".\n";
}

// The doubles are written as bit patterns, so a difference in the last bit or in the sign of a
// zero shows up. EntryIsResult is not part of this line; CompareAfter checks it through the state.
std::string EngineModel::StateLine() const {
    return "entry=" + std::to_string(state.EntryActive) + " op=" + std::to_string(state.PendingOp) +
           " acc=" + Hex(DoubleBits(state.Accumulator), 16) +
           " operand=" + Hex(DoubleBits(state.Operand), 16) + " display=" + display + "\n";
}

std::string EngineModel::Answer(std::string_view line) {
    for (const Caption& key : kCaptions) {
        if (key.text != line) continue;
        // Press has to finish before StateLine is built, since the line reports the state after
        // the key. On a fault the answer holds both lines, the fault first.
        const std::optional<Fault> fault = Press(key);
        return (fault ? FaultLine(*fault) : std::string()) + StateLine();
    }
    if (const auto text = ArgumentOf(line, "set")) {
        // The text is taken unchecked, so "set abc" answers with a plain state line and the
        // conversion fault comes from the next key that reads the display.
        display = std::string(*text);
        StartEntry();
        return StateLine();
    }
    if (const auto text = ArgumentOf(line, "sep")) {
        // A separator is handed over as a C string: one byte other than NUL and other than
        // what the parser reads as part of a number (digits, signs, E, e, space), or else ".".
        const char c = text->size() == 1 ? (*text)[0] : '\0';
        const bool partOfNumber =
            std::string_view("0123456789+-Ee ").find(c) != std::string_view::npos;
        // "sep ;" gives ';', while "sep 5", "sep ab" and a bare "sep" all give '.'.
        separator = c != '\0' && !partOfNumber ? c : '.';
        return StateLine();
    }
    // An argument that is not twenty hex digits falls through to the unknown-command line at the
    // end.
    if (const auto hex = ArgumentOf(line, "format"))
        if (const auto bits = TwentyHexDigits(*hex))
            return "text=" + FormatDisplayNumber(*bits, separator) + "\n";
    if (const auto text = ArgumentOf(line, "parse")) {
        try {
            const Float80Bits bits = ToBits(ParseDisplayNumber(*text, separator));
            return "value=" + Hex(bits.signExponent, 4) + Hex(bits.significand, 16) + "\n";
        } catch (const EConvertError&) {
            // Unlike a key's fault, this one is the whole answer: no state line follows, as the
            // command touches no state.
            return FaultLine({"EConvertError", InvalidTextMessage(*text)});
        }
    }
    return "error: unknown command: " + std::string(line) + "\n";
}

std::optional<Fault> EngineModel::Press(const Caption& key) {
    switch (key.command) {
        case Command::Digit:
            if (NoEntry()) {
                display = std::string(1, static_cast<char>('0' + key.detail));
                StartEntry();
            } else {
                // There is no special case for a lone zero: "0" and then "5" shows "05".
                display += static_cast<char>('0' + key.detail);
            }
            return std::nullopt;
        case Command::Zero:
            if (NoEntry()) {
                display.assign(1, '0');  // not = "0": GCC 12 -O3 warns falsely (-Wrestrict)
                StartEntry();
            } else if (display != "0") {
                // Just the exact text "0" swallows a zero; "0,0" still grows to "0,00".
                display += '0';
            }
            return std::nullopt;
        case Command::Decimal:
            if (NoEntry()) {
                // The braces make a two-character string. With parentheses the '0' would be taken
                // as a repeat count.
                display = std::string{'0', separator};
                StartEntry();
            } else if (display.find(separator) == std::string::npos) {
                // The search is for the separator now in force. If `sep` changed it after "1,5"
                // was entered, the old comma does not count and the new character is appended.
                display += separator;
            }
            return std::nullopt;
        case Command::Clear:
            display.assign(1, '0');  // not = "0": GCC 12 -O3 warns falsely (-Wrestrict)
            // Operand is left alone, so the state line after a clear still shows the argument of
            // the last function.
            state.Accumulator = 0.0;
            state.PendingOp = 0;
            state.EntryActive = 0;
            state.EntryIsResult = 0;
            return std::nullopt;
        case Command::Operation:
            return Operation(key.detail);
        case Command::Function:
            return ApplyFunction(static_cast<Function>(key.detail));
    }
    return std::nullopt;
}

std::optional<Fault> EngineModel::ReadDouble(double& value) const {
    long double extended;
    try {
        extended = ParseDisplayNumber(display, separator);
    } catch (const EConvertError&) {
        return Fault{"EConvertError", InvalidTextMessage(display)};
    }
    value = static_cast<double>(extended);
    // Overflow can arise from reading alone: 1E400 fits the extended format but becomes infinite
    // as a double.
    if (std::isinf(value)) return OverflowFault();
    return std::nullopt;
}

// Applies the operation chosen earlier, then stores the new one. For 2 + 3 *, the "+" stores 2
// with code 1, and the "*" computes 2 + 3 = 5 and stores code 3. Pressing "+" and then "*" with no
// digit between them merely replaces the code.
std::optional<Fault> EngineModel::Operation(int code) {
    // With no entry the key only chooses the next operation.
    if (state.EntryActive == 0) {
        state.PendingOp = code;
        return std::nullopt;
    }
    double b;
    if (auto fault = ReadDouble(b)) return fault;
    const long double a = state.Accumulator;
    const long double y = b;
    long double exact = y;
    switch (state.PendingOp) {
        case 1:
            exact = a + y;
            break;
        case 2:
            exact = a - y;
            break;
        case 3:
            exact = a * y;
            break;
        case 4:
            // Tested before dividing so that the case becomes a fault and not an infinity or NaN:
            // 0 / 0 is the invalid operation, 5 / 0 the zero divide.
            if (y == 0) return a == 0 ? InvalidOperationFault() : ZeroDivideFault();
            exact = a / y;
            break;
        default:
            break;
    }
    // The extended step has room for any result of two finite doubles, so overflow appears when
    // narrowing: 1E200 * 1E200 is finite until this line.
    const double result = static_cast<double>(exact);
    if (std::isinf(result)) return OverflowFault();
    // State is written after the last possible fault, so a failed operation keeps the accumulator,
    // the pending code and the entry as they were.
    state.Accumulator = result;
    display = FormatDisplayNumber(static_cast<long double>(result), separator);
    state.PendingOp = code;
    state.EntryActive = 0;
    state.EntryIsResult = 0;
    return std::nullopt;
}

// Works on the display alone and leaves Accumulator and PendingOp as they are, so 2 + 9 sqrt =
// turns the 9 into 3 and then gives 5.
std::optional<Fault> EngineModel::ApplyFunction(Function function) {
    double x;
    if (auto fault = ReadDouble(x)) return fault;
    // From here on a fault leaves the new Operand and nothing else changed.
    state.Operand = x;
    const long double v = x;
    long double result = 0;
    const auto quotient = [&result](long double dividend,
                                    long double divisor) -> std::optional<Fault> {
        // Shared by tg and ctg: ctg of 0 divides 1 by 0 and is a zero divide.
        if (divisor == 0) return dividend == 0 ? InvalidOperationFault() : ZeroDivideFault();
        result = dividend / divisor;
        return std::nullopt;
    };
    switch (function) {
        case Function::Sqr:
            result = v * v;
            break;
        case Function::Sqrt:
            // Checked first because the square root of a negative number would give a NaN, not a
            // fault.
            if (v < 0) return InvalidOperationFault();
            result = std::sqrt(v);
            break;
        case Function::Sin:
            result = Sine(Radians(x));
            break;
        case Function::Cos:
            result = Cosine(Radians(x));
            break;
        case Function::Tg:
            // For an angle of 2^63 radians or more both helpers give 0, so tg and ctg end in the
            // invalid operation fault.
            if (auto fault = quotient(Sine(Radians(x)), Cosine(Radians(x)))) return fault;
            break;
        case Function::Ctg:
            if (auto fault = quotient(Cosine(Radians(x)), Sine(Radians(x)))) return fault;
            break;
    }
    // The result is not narrowed to double. The square of 1E200 is therefore displayed without a
    // fault, and the overflow comes when the next key reads that text back.
    display = FormatDisplayNumber(result, separator);
    // A result shown with no entry is the number the next operation key applies.
    if (state.EntryActive == 0) {
        // After 9 = sqrt the 3 is marked as a result and a 5 replaces it. After 9 sqrt the entry
        // was already active, no mark is set, and a 5 makes "35".
        state.EntryActive = 1;
        state.EntryIsResult = 1;
    }
    return std::nullopt;
}

std::string StateText(const CalculatorState& s) {
    return "EntryActive " + std::to_string(s.EntryActive) + ", EntryIsResult " +
           std::to_string(s.EntryIsResult) + ", PendingOp " + std::to_string(s.PendingOp) +
           ", Accumulator " + Hex(DoubleBits(s.Accumulator), 16) + ", Operand " +
           Hex(DoubleBits(s.Operand), 16);
}

// Comparing bits tells 0.0 from -0.0, which == would treat as equal, and lets two identical NaNs
// match.
bool SameBits(const CalculatorState& a, const CalculatorState& b) {
    return a.EntryActive == b.EntryActive && a.EntryIsResult == b.EntryIsResult &&
           a.PendingOp == b.PendingOp && DoubleBits(a.Accumulator) == DoubleBits(b.Accumulator) &&
           DoubleBits(a.Operand) == DoubleBits(b.Operand);
}

// Returns the first difference found, or an empty string when the two sides agree.
std::string CompareAfter(const KeyDriver& driver, const EngineModel& model,
                         const std::string& answer, const std::string& expected) {
    if (answer != expected)
        return "the driver answered " + Printable(answer) + " where the rules give " +
               Printable(expected);
    const CalculatorState& s = driver.State();
    // This test does not depend on the model, so it would catch an impossible state even if the
    // model had reached the same one.
    if ((s.EntryActive != 0 && s.EntryActive != 1) ||
        (s.EntryIsResult != 0 && s.EntryIsResult != 1) ||
        (s.EntryIsResult == 1 && s.EntryActive == 0) || s.PendingOp < 0 || s.PendingOp > 4)
        return "the engine's state is impossible: " + StateText(s);
    if (!SameBits(s, model.state))
        return "the engine's state is " + StateText(s) + " where the rules give " +
               StateText(model.state);
    if (driver.DisplayText() != model.display)
        return "the display is " + Printable(driver.DisplayText()) + " where the rules give " +
               Printable(model.display);
    // The driver's side is the separator in force for the whole program, so it is read through
    // DecimalChar and not from the driver.
    if (DecimalChar() != model.separator)
        return "the separator is '" + std::string(1, DecimalChar()) + "' where the rules give '" +
               std::string(1, model.separator) + "'";
    return "";
}

// Each run starts with a new driver and model and puts the comma in force, because a `sep` from an
// earlier input would otherwise carry over.
std::string RunLines(std::string_view commands) {
    // The driver takes the separator in force, as the program does; the model keeps its own.
    SetDecimalSeparator(",");
    KeyDriver driver;
    EngineModel model;
    std::size_t number = 0;
    while (!commands.empty()) {
        const std::size_t lf = commands.find('\n');
        const std::string_view line = commands.substr(0, lf);
        // Without a line feed the rest is the last line. "1\n+\n" gives two commands, as a final
        // line feed adds no empty one, but a blank line in between is run and answered as unknown.
        // The line stays valid because only the view moves.
        commands.remove_prefix(lf == std::string_view::npos ? commands.size() : lf + 1);
        ++number;

        const std::string expected = model.Answer(line);  // before the driver: `sep` moves it
        std::string answer;
        // Created after the model has answered, so that flags raised by the model's own arithmetic
        // are cleared and not blamed on the driver.
        UnitWatch watch;
        driver.RunCommand(line, answer);
        // Read straight after the command, before the comparison runs more code that might touch
        // the unit.
        std::string broken = watch.Verdict("the command");
        if (broken.empty()) broken = CompareAfter(driver, model, answer, expected);
        if (!broken.empty())
            return broken + ", after command " + std::to_string(number) + " " + Printable(line);
    }
    return "";
}

}  // namespace

// An empty result means every command agreed. Faults are expected as answer lines, so an exception
// that gets this far counts as a broken property.
std::string CheckEngine(std::string_view commands) {
    try {
        return RunLines(commands);
    } catch (const std::exception& e) {
        return std::string("a command threw ") + e.what();
    } catch (...) {
        return "a command threw something that is no exception class";
    }
}

}  // namespace tsifromer::fuzz
