// Helpers shared by the number-text tests.
#pragma once

#include <cstdio>
#include <ostream>

#include "numtext/DecimalChar.h"
#include "numtext/Float80.h"

namespace tsifromer {

// Failures show bit patterns as the hexadecimal fields they are built from.
inline void PrintTo(const Float80Bits& bits, std::ostream* out) {
    char text[32];
    std::snprintf(text, sizeof text, "{0x%04X, 0x%016llX}", bits.signExponent,
                  static_cast<unsigned long long>(bits.significand));
    *out << text;
}

// Puts a separator in force for one test and the previous one back afterwards.
class SeparatorScope {
  public:
    explicit SeparatorScope(char separator) : saved_(DecimalChar()) { Set(separator); }
    ~SeparatorScope() { Set(saved_); }
    SeparatorScope(const SeparatorScope&) = delete;
    SeparatorScope& operator=(const SeparatorScope&) = delete;

  private:
    static void Set(char separator) {
        const char text[2] = {separator, '\0'};
        SetDecimalSeparator(text);
    }
    char saved_;
};

}  // namespace tsifromer
