// For the tests about the process-wide separator itself, which must change it: every other
// test hands the conversions and the engine its separator.
#pragma once

#include "numtext/DecimalChar.h"

namespace tsifromer {

// Puts the separator in force back when the scope ends, however it ends.
class SavedDecimalChar {
  public:
    SavedDecimalChar() : saved_{DecimalChar(), '\0'} {}
    ~SavedDecimalChar() { SetDecimalSeparator(saved_); }
    SavedDecimalChar(const SavedDecimalChar&) = delete;
    SavedDecimalChar& operator=(const SavedDecimalChar&) = delete;

  private:
    char saved_[2];
};

}  // namespace tsifromer
