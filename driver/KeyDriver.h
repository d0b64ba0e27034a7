// The command interpreter of the headless key driver: one calculator, driven one command line at
// a time, answering in plain text lines. Kept apart from main() so that other harnesses (a
// fuzzer, the tests) can feed it lines directly.
//
// Commands, each a whole line matched exactly (never trimmed):
//   0 … 9  ,  с (or c)  +  -  *  /  =  sqr  sqrt  sin  cos  tg  ctg   press the key
//   set TEXT     the display becomes TEXT, as if typed by hand ("set" alone empties it)
//   sep C        the decimal separator becomes C, a single byte, as after a settings change;
//                anything else gives "."
//   format HEX20 the display text of an 80-bit value: 4 hex digits of sign and exponent, then
//                16 of the significand
//   parse TEXT   the 80-bit value of a display text ("parse" alone parses the empty text)
// Answers:
//   entry=E op=P acc=HEX16 operand=HEX16 display=TEXT   after a key, set or sep
//   text=TEXT                                            after format
//   value=HEX20                                          after parse
//   fault KIND: MESSAGE.                                 first, when the command faults
//   error: unknown command: LINE                         for anything else
// Every TEXT is taken and written byte for byte; hex is written in upper case and read in
// either case.
#pragma once

#include <string>
#include <string_view>

#include "engine/Calculator.h"

namespace tsifromer {

class KeyDriver {
  public:
    // Runs one command line (the bytes before its LF) and appends its answer lines, each ending
    // in LF, to out.
    void RunCommand(std::string_view line, std::string& out);

    const CalculatorState& State() const { return state_; }
    std::string DisplayText() const { return display_.ReadText(); }

  private:
    bool RunKey(std::string_view line, std::string& out);
    void AppendState(std::string& out) const;

    CalculatorState state_;
    TextDisplay display_;
};

}  // namespace tsifromer
