// The command interpreter of the headless key driver: one calculator, driven one command line at
// a time, answering in plain text lines. Kept apart from main() so that other harnesses (a
// fuzzer, the tests) can feed it lines directly.
//
// Commands, each a whole line matched exactly (never trimmed):
//   0 … 9  ,  с (or c)  +  -  *  /  =  sqr  sqrt  sin  cos  tg  ctg   press the key
//   set TEXT     the display becomes TEXT, as if typed by hand ("set" alone empties it)
//   sep C        the decimal separator becomes C, as after a settings change, by the rule a
//                locale's separator follows: one byte that is no part of a number, else "."
//   format HEX20 the display text of an 80-bit value: 4 hex digits of sign and exponent, then
//                16 of the significand
//   parse TEXT   the 80-bit value of a display text ("parse" alone parses the empty text)
// Answers:
//   entry=E op=P acc=HEX16 operand=HEX16 display=TEXT   after a key, set or sep
//   text=TEXT                                            after format
//   value=HEX20                                          after parse
//   fault KIND: MESSAGE.                                 first, when the command faults
//   error: unknown command: LINE                         for anything else
//   fault EOutOfMemory: Out of memory.                   alone, when memory ran out anywhere
//                                                        in the command
// Every TEXT is taken and written byte for byte; hex is written in upper case and read in
// either case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Calculator.h"

namespace tsifromer {

class KeyDriver {
  public:
    KeyDriver();

    // Runs one command line (the bytes before its LF) and appends its answer lines, each ending
    // in LF, to out. Returns false when memory ran out anywhere in the command, a key's own
    // work included: out is then as it was, and the answer is OutOfMemoryAnswer() alone, for the
    // caller to write.
    bool RunCommand(std::string_view line, std::string& out);

    // The whole answer to a command that ran out of memory, the fault line of EOutOfMemory: made
    // with the driver, so that writing it takes no memory.
    std::string_view OutOfMemoryAnswer() const { return outOfMemoryAnswer_; }

    const CalculatorState& State() const { return state_; }
    std::string DisplayText() const { return display_.ReadText(); }

  private:
    void Answer(std::string_view line, std::string& out);
    bool RunKey(std::string_view line, std::string& out);
    // The most a state line takes, the display included.
    std::size_t StateLineRoom() const;
    void AppendState(std::string& out) const;

    CalculatorState state_;
    TextDisplay display_;
    std::string outOfMemoryAnswer_;
};

}  // namespace tsifromer
