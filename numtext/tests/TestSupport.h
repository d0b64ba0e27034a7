// Helpers shared by the number-text tests.
#pragma once

#include <cstdio>
#include <ostream>

#include "numtext/Float80.h"

namespace tsifromer {

// Failures show bit patterns as the hexadecimal fields they are built from.
inline void PrintTo(const Float80Bits& bits, std::ostream* out) {
    char text[32];
    std::snprintf(text, sizeof text, "{0x%04X, 0x%016llX}", bits.signExponent,
                  static_cast<unsigned long long>(bits.significand));
    *out << text;
}

}  // namespace tsifromer
