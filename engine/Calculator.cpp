#include "engine/Calculator.h"

#include <cmath>
#include <string>
#include <string_view>

#include "errors/Faults.h"
#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "numtext/Float80.h"
#include "numtext/Format.h"
#include "numtext/Parse.h"

namespace tsifromer {

namespace {

// The unit runs with every condition masked, so a condition that is a fault for the calculator
// leaves only its flag behind; the flag is cleared before the fault is raised so that the next
// command finds the unit clean.
[[noreturn]] void RaiseOverflow() {
    fpu::ClearFlags();
    throw Overflow();
}

// The quotient of two extended values, with the two faults of division decided on the operands
// before the unit divides.
long double Divide(long double dividend, long double divisor) {
    if (divisor == 0.0L) {
        if (dividend == 0.0L) throw InvalidOperation();
        throw DivisionByZero();
    }
    return dividend / divisor;
}

// An extended value rounded to a double for storage. The decision is made on the rounded
// result: a value a little above the largest double may still round down to it.
double ToStoredDouble(long double value) {
    const double rounded = static_cast<double>(value);
    if (std::isinf(rounded)) RaiseOverflow();
    return rounded;
}

// The display text converted and rounded to the double that takes part in the calculation.
double ReadDisplayValue(const Display& display, char separator) {
    std::string buffer;
    return ToStoredDouble(ParseDisplayNumber(display.ViewText(buffer), separator));
}

// π rounded to the nearest extended value.
long double Pi() {
    return FromBits(0x4000, 0xC90FDAA22168C235);
}

// The angle in radians: the product first, then the quotient by the exact 180.
long double Radians(double degrees) {
    const long double product = Pi() * static_cast<long double>(degrees);
    return product / 180.0L;
}

// FSIN and FCOS refuse arguments of magnitude 2^63 or more; those give +0.
constexpr long double kTrigLimit = 9223372036854775808.0L;  // 2^63

long double X87Sine(long double x) {
    if (std::fabs(x) >= kTrigLimit) return 0.0L;
    asm("fsin" : "+t"(x));
    return x;
}

long double X87Cosine(long double x) {
    if (std::fabs(x) >= kTrigLimit) return 0.0L;
    asm("fcos" : "+t"(x));
    return x;
}

bool NoEntry(const CalculatorState& state) {
    return state.EntryActive == 0 || state.EntryIsResult != 0;
}

void StartEntry(CalculatorState& state) {
    state.EntryActive = 1;
    state.EntryIsResult = 0;
}

void PressDigit(CalculatorState& state, Display& display, char digit) {
    if (NoEntry(state)) {
        display.ReplaceText(std::string(1, digit));
        StartEntry(state);
        return;
    }
    display.AppendText(std::string_view(&digit, 1));
}

void PressZero(CalculatorState& state, Display& display) {
    if (NoEntry(state)) {
        display.ReplaceText("0");
        StartEntry(state);
        return;
    }
    std::string buffer;
    if (display.ViewText(buffer) != "0") display.AppendText("0");
}

void PressDecimal(CalculatorState& state, Display& display, char separator) {
    if (NoEntry(state)) {
        display.ReplaceText(std::string{'0', separator});
        StartEntry(state);
        return;
    }
    std::string buffer;
    if (display.ViewText(buffer).find(separator) == std::string_view::npos)
        display.AppendText(std::string_view(&separator, 1));
}

void PressClear(CalculatorState& state, Display& display) {
    display.ReplaceText("0");
    state.Accumulator = 0.0;
    state.SetPending(PendingCode::Assign);
    state.EntryActive = 0;
    state.EntryIsResult = 0;
}

void PressOperation(CalculatorState& state, Display& display, PendingCode code, char separator) {
    if (state.EntryActive != 0) {
        // A fault here leaves PendingOp and the entry as they were.
        ApplyPending(state, display, separator);
        state.EntryActive = 0;
        state.EntryIsResult = 0;
    }
    state.SetPending(code);
}

enum class Function { Sqr, Sqrt, Sin, Cos, Tg, Ctg };

long double Compute(Function function, double operand) {
    const long double x = operand;
    switch (function) {
        case Function::Sqr:
            return x * x;  // the extended range holds the square of every double
        case Function::Sqrt:
            if (x < 0.0L) throw InvalidOperation();  // -0 is not negative: its root is -0
            return std::sqrt(x);
        case Function::Sin:
            return X87Sine(Radians(operand));
        case Function::Cos:
            return X87Cosine(Radians(operand));
        case Function::Tg: {
            const long double sine = X87Sine(Radians(operand));
            const long double cosine = X87Cosine(Radians(operand));
            return Divide(sine, cosine);
        }
        case Function::Ctg: {
            const long double cosine = X87Cosine(Radians(operand));
            const long double sine = X87Sine(Radians(operand));
            return Divide(cosine, sine);
        }
    }
    return x;
}

void PressFunction(CalculatorState& state, Display& display, Function function, char separator) {
    state.Operand = ReadDisplayValue(display, separator);
    // From here on a fault leaves Operand holding the new value and nothing else changed.
    const long double result = Compute(function, state.Operand);
    display.ReplaceText(FormatDisplayNumber(result, separator));
    // A result shown with no entry active is the number the next operation key applies, but
    // the next digit starts a new number.
    if (state.EntryActive == 0) {
        state.EntryActive = 1;
        state.EntryIsResult = 1;
    }
}

}  // namespace

void ApplyPending(CalculatorState& state, Display& display, char separator) {
    const double b = ReadDisplayValue(display, separator);
    const long double accumulator = state.Accumulator;
    const long double operand = b;
    double result = b;
    switch (state.Pending()) {
        case PendingCode::Assign:
            break;
        case PendingCode::Add:
            result = ToStoredDouble(accumulator + operand);
            break;
        case PendingCode::Subtract:
            result = ToStoredDouble(accumulator - operand);
            break;
        case PendingCode::Multiply:
            result = ToStoredDouble(accumulator * operand);
            break;
        case PendingCode::Divide:
            result = ToStoredDouble(Divide(accumulator, operand));
            break;
    }
    state.Accumulator = result;
    display.ReplaceText(
        FormatDisplayNumber(static_cast<long double>(state.Accumulator), separator));
}

void DisplayEdited(CalculatorState& state) {
    StartEntry(state);
}

void PressKey(CalculatorState& state, Display& display, Key key, char separator) {
    switch (key) {
        case Key::Digit0:
            PressZero(state, display);
            break;
        case Key::Digit1:
        case Key::Digit2:
        case Key::Digit3:
        case Key::Digit4:
        case Key::Digit5:
        case Key::Digit6:
        case Key::Digit7:
        case Key::Digit8:
        case Key::Digit9:
            PressDigit(
                state, display,
                static_cast<char>('0' + (static_cast<int>(key) - static_cast<int>(Key::Digit0))));
            break;
        case Key::Decimal:
            PressDecimal(state, display, separator);
            break;
        case Key::Clear:
            PressClear(state, display);
            break;
        case Key::Add:
            PressOperation(state, display, PendingCode::Add, separator);
            break;
        case Key::Subtract:
            PressOperation(state, display, PendingCode::Subtract, separator);
            break;
        case Key::Multiply:
            PressOperation(state, display, PendingCode::Multiply, separator);
            break;
        case Key::Divide:
            PressOperation(state, display, PendingCode::Divide, separator);
            break;
        case Key::Equals:
            PressOperation(state, display, PendingCode::Assign, separator);
            break;
        case Key::Sqr:
            PressFunction(state, display, Function::Sqr, separator);
            break;
        case Key::Sqrt:
            PressFunction(state, display, Function::Sqrt, separator);
            break;
        case Key::Sin:
            PressFunction(state, display, Function::Sin, separator);
            break;
        case Key::Cos:
            PressFunction(state, display, Function::Cos, separator);
            break;
        case Key::Tg:
            PressFunction(state, display, Function::Tg, separator);
            break;
        case Key::Ctg:
            PressFunction(state, display, Function::Ctg, separator);
            break;
    }
}

void PressKey(CalculatorState& state, Display& display, Key key) {
    PressKey(state, display, key, DecimalChar());
}

}  // namespace tsifromer
