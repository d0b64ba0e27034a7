// Pieces shared by the property checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "errors/Fpu.h"

namespace tsifromer::fuzz {

// Watches the unit around one call into the code under test: the flags are cleared first, so
// that a flag found afterwards was left by that call and not by the check's own arithmetic.
class UnitWatch {
  public:
    UnitWatch() : word_(fpu::ReadControlWord()) { fpu::ClearFlags(); }
    // An empty string when the control word is unchanged and no fault flag is set.
    std::string Verdict(std::string_view what) const;

  private:
    std::uint16_t word_;
};

// The message of the conversion fault for a text, built here rather than taken from the core.
inline std::string InvalidTextMessage(std::string_view text) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string.
    std::string message;
    message.reserve(text.size() + 40);
    message.append("'").append(text).append("' is not a valid floating point value");
    return message;
}

std::string Hex(std::uint64_t value, int digits);

}  // namespace tsifromer::fuzz
