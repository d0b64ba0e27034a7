// The calculator engine: its state between commands and every key command.
//
// Calculation is immediate and strictly left to right: an operation key applies the operation
// that was pending before it to the running result and the number just entered, then makes its
// own operation pending. The number being entered lives only in the display text.
#pragma once

#include <cstdint>

#include "engine/Display.h"

namespace tsifromer {

// Codes of PendingOp.
enum class PendingCode : std::int32_t {
    Assign = 0,
    Add = 1,
    Subtract = 2,
    Multiply = 3,
    Divide = 4
};

struct CalculatorState {
    // 1 while the display holds a number that the next operation key applies; 0 when it holds
    // a result or nothing new. Only 0 and 1 are written.
    std::int32_t EntryActive = 0;
    std::int32_t PendingOp = 0;  // a PendingCode, read and written through the two below
    double Accumulator = 0.0;    // the running result
    double Operand = 0.0;        // the value the last immediate function read
    // 1 while EntryActive is 1 only because an immediate function put its result on show with
    // no entry active: the next operation key applies that result, but the next digit, zero or
    // decimal key starts a new number instead of appending to it.
    std::int32_t EntryIsResult = 0;

    PendingCode Pending() const { return static_cast<PendingCode>(PendingOp); }
    void SetPending(PendingCode code) { PendingOp = static_cast<std::int32_t>(code); }

    friend bool operator==(const CalculatorState&, const CalculatorState&) = default;
};

// The keys of the keypad (and of the menu items that repeat them).
// clang-format off
enum class Key {
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Decimal, Clear,
    Add, Subtract, Multiply, Divide, Equals,
    Sqr, Sqrt, Sin, Cos, Tg, Ctg,
};
// clang-format on

// Runs one key's command on the state and the display, with the decimal separator given for the
// decimal key and both conversions. A fault (EConvertError, EOverflow, EZeroDivide, EInvalidOp)
// ends the command where it arises: nothing after that point has happened and no faulting value
// is stored anywhere. After every command, faulting or not, the x87 control word is as before
// and no invalid, zero-divide or overflow flag is set.
void PressKey(CalculatorState& state, Display& display, Key key, char separator);

// The same with DecimalChar(), read once as the command starts.
void PressKey(CalculatorState& state, Display& display, Key key);

// The user changed the display text by hand (typing, deleting, cut, paste, undo): the edited
// text is the number being entered. The text itself has already been changed by the caller.
void DisplayEdited(CalculatorState& state);

// The pending operation applied to Accumulator and the display value, with the result shown.
// Called by the operation keys and equals only.
void ApplyPending(CalculatorState& state, Display& display, char separator);

}  // namespace tsifromer
