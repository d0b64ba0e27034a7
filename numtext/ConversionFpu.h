// The x87 set-up for one text conversion: every condition masked, a 64-bit significand and
// rounding to nearest, and afterwards the caller's control word and no fault flag.
#pragma once

#include <cstdint>

#include "errors/Fpu.h"

namespace tsifromer {

// Touches the unit only where it must. Loading a control word that changes the masks, and
// clearing the flags once an inexact result has set one, each cost more than a whole conversion
// on some processors, so:
// - the word is loaded (and the caller's put back) only when its masks, precision or rounding
//   differ from those of the conversion word; as the calculator runs, they never do;
// - the flags are cleared only when one that must not stay is set at the end: invalid operation,
//   division by zero or overflow (only a text that overflows sets one), or a condition that the
//   restored word unmasks. The flags of masked conditions (precision, underflow, denormal
//   operand) that ordinary arithmetic sets have no effect and may stay set.
class ConversionFpuScope {
  public:
    ConversionFpuScope()
        : saved_(ReadControlWord()),
          loads_((saved_ & kFields) != (fpu::kConversionControlWord & kFields)) {
        if (!loads_) return;
        // A flag set for a condition that the caller's word unmasks is a pending fault, which
        // loading a word would deliver as a trap; it is cleared first.
        if ((ReadStatusWord() & UnmaskedIn(saved_)) != 0) fpu::ClearFlags();
        fpu::LoadControlWord(fpu::kConversionControlWord);
    }
    ~ConversionFpuScope() {
        const unsigned mustBeClear = fpu::kFaultFlags | (loads_ ? UnmaskedIn(saved_) : 0u);
        if ((ReadStatusWord() & mustBeClear) != 0) fpu::ClearFlags();
        if (loads_) fpu::LoadControlWord(saved_);
    }
    ConversionFpuScope(const ConversionFpuScope&) = delete;
    ConversionFpuScope& operator=(const ConversionFpuScope&) = delete;

    // Whether the word in force is the conversion's in all that decides the arithmetic, so that
    // a scope would load none.
    static bool CallerWordIsTheConversions() {
        return (ReadControlWord() & kFields) == (fpu::kConversionControlWord & kFields);
    }

  private:
    // As fpu::ReadControlWord and fpu::ReadStatusWord, inline: they run on every conversion.
    static std::uint16_t ReadControlWord() {
        std::uint16_t word;
        asm volatile("fnstcw %0" : "=m"(word));
        return word & ~fpu::kReservedBit6;
    }
    static std::uint16_t ReadStatusWord() {
        std::uint16_t word;
        asm volatile("fnstsw %0" : "=a"(word));
        return word;
    }

    static unsigned UnmaskedIn(std::uint16_t word) { return ~word & fpu::kAllMasks; }

    // The fields that decide the arithmetic; the infinity control has no effect.
    static constexpr std::uint16_t kFields =
        fpu::kAllMasks | fpu::kPrecision64 | fpu::kRoundingField;

    std::uint16_t saved_;
    bool loads_;
};

// Keeps the compiler from moving work on x across this point, so that the arithmetic on it runs
// under the scope's word and is done before the scope ends.
inline void PinOnX87(long double& x) {
    asm volatile("" : "+t"(x));
}

}  // namespace tsifromer
