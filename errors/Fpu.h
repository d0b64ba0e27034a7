// The x87 floating-point set-up under which all calculation runs.
//
// DefaultFpuControlWord records which conditions are faults for the calculator: invalid
// operation, division by zero and overflow (1332 hex: those three unmasked, 64-bit significand,
// round to nearest). The unit itself always runs with every condition masked (the same word with
// the low six bits set, 133F hex): an unmasked x87 exception would be delivered as SIGFPE to
// whatever code in the process happened to meet it (a font library, the graphics driver), with
// no guard to catch it. The core therefore detects the three conditions itself, from operands
// and status flags, before any faulting value is stored, and raises the fault kind from
// ordinary code.
#pragma once

#include <cstdint>
#include <limits>

#if !defined(__x86_64__) && !defined(__i386__)
#error "The calculator computes in the x87 80-bit extended format and needs an x86 processor"
#endif
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 extended format with a 64-bit significand");

namespace tsifromer {

namespace fpu {
// Control word fields.
inline constexpr std::uint16_t kInvalidMask = 0x0001;
inline constexpr std::uint16_t kDenormalMask = 0x0002;
inline constexpr std::uint16_t kZeroDivideMask = 0x0004;
inline constexpr std::uint16_t kOverflowMask = 0x0008;
inline constexpr std::uint16_t kUnderflowMask = 0x0010;
inline constexpr std::uint16_t kPrecisionMask = 0x0020;
inline constexpr std::uint16_t kAllMasks = 0x003F;
inline constexpr std::uint16_t kPrecision64 = 0x0300;
inline constexpr std::uint16_t kRoundingField = 0x0C00;  // 00: to nearest, ties to even
inline constexpr std::uint16_t kInfinityControl = 0x1000;
inline constexpr std::uint16_t kReservedBit6 = 0x0040;

// Status word flags of the same six conditions, at the masks' bit positions.
inline constexpr std::uint16_t kInvalidFlag = kInvalidMask, kDenormalFlag = kDenormalMask,
                               kZeroDivideFlag = kZeroDivideMask, kOverflowFlag = kOverflowMask,
                               kUnderflowFlag = kUnderflowMask, kPrecisionFlag = kPrecisionMask;
// The conditions that are faults for the calculator and must never be left set.
inline constexpr std::uint16_t kFaultFlags = kInvalidFlag | kZeroDivideFlag | kOverflowFlag;

// The word the text conversion works under: every condition masked.
inline constexpr std::uint16_t kConversionControlWord = 0x133F;

// Reads the control word in force, reserved bits clear.
std::uint16_t ReadControlWord();
// Reads the status word (exception flags in the low six bits).
std::uint16_t ReadStatusWord();
// Clears every exception flag without waiting.
void ClearFlags();
// Loads a control word as it is, masks included. Only the text conversion's save-and-restore
// uses it; everything else goes through SetFpuControlWord, which never unmasks.
void LoadControlWord(std::uint16_t word);

// The word actually loaded for a recorded word: the same fields with every condition masked.
constexpr std::uint16_t RunningWord(std::uint16_t recorded) {
    return recorded | kAllMasks;
}
}  // namespace fpu

// The recorded default control word, 1332 hex unless SetFpuControlWord changed it.
std::uint16_t DefaultFpuControlWord();

// Reinitialises the unit (flags cleared, register stack emptied) and loads the running form of
// DefaultFpuControlWord.
void ResetFpu();

// Makes the word the new DefaultFpuControlWord, clears the pending flags without waiting and
// loads its running form (conditions stay masked).
void SetFpuControlWord(std::uint16_t word);

// Runs a call into the system (creating a window, a message box, the default handling of a
// message), which may leave the control word changed, and puts back the word in force before
// it, flags cleared first, however the call ends, by a return or an exception.
template <class Action>
decltype(auto) KeepingControlWord(Action&& action) {
    struct Restore {
        std::uint16_t word;
        ~Restore() {
            if (fpu::ReadControlWord() != word) {
                fpu::ClearFlags();
                fpu::LoadControlWord(word);
            }
        }
    } restore{fpu::ReadControlWord()};
    return action();
}

}  // namespace tsifromer
