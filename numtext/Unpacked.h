// Integer arithmetic on positive 80-bit values in the normal range, giving the x87's results
// bit for bit (64-bit significand, round to nearest, ties to even). Both conversions compute on
// it and so set no x87 flag: on some processors clearing a set precision flag costs more than
// a whole conversion. A step whose result leaves the normal range says so, and the caller then
// redoes the computation on the x87, which rounds it as a subnormal.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "errors/Fpu.h"
#include "numtext/Float80.h"
#include "numtext/PowerOfTen.h"

namespace tsifromer::unpacked {

// value = significand × 2^(exponent − 63), the integer bit set.
struct Unpacked {
    std::uint64_t significand = 0;
    int exponent = 0;  // unbiased
};

// Leaves no exception flag set, as a conversion under MaskedFpuScope does, without touching the
// control word; reading the status word first spares the clearing, slow on some processors,
// when nothing is set.
inline void ClearFlagsIfSet() {
    if ((fpu::ReadStatusWord() & fpu::kAllMasks) != 0) fpu::ClearFlags();
}

inline constexpr int kMaxExponent = 16383;   // the binade of the largest finite value
inline constexpr int kMinExponent = -16382;  // the binade of the smallest normal value

constexpr Unpacked Unpack(long double value) {
    struct Raw {
        std::uint64_t significand;
        std::uint16_t signExponent;
        unsigned char padding[sizeof(long double) - 10];
    };
    const Raw raw = std::bit_cast<Raw>(value);
    return {raw.significand,
            (raw.signExponent & Float80Bits::kExponentMask) - Float80Bits::kExponentBias};
}

inline Float80Bits Pack(Unpacked x, bool negative) {
    return {static_cast<std::uint16_t>((x.exponent + Float80Bits::kExponentBias) |
                                       (negative ? Float80Bits::kSignMask : 0)),
            x.significand};
}

template <std::size_t N>
constexpr std::array<Unpacked, N> UnpackTable(const long double (&table)[N]) {
    std::array<Unpacked, N> unpacked{};
    for (std::size_t i = 0; i < N; ++i) unpacked[i] = Unpack(table[i]);
    return unpacked;
}

inline constexpr auto kUnits = UnpackTable(pow10table::kUnits);
inline constexpr auto kThirtyTwos = UnpackTable(pow10table::kThirtyTwos);
inline constexpr auto kFiveTwelves = UnpackTable(pow10table::kFiveTwelves);

// The arithmetic needs 128-bit integers and the 64-bit division instruction; elsewhere the
// x87 does everything.
#if defined(__x86_64__)

// Adds one unit in the last place when asked; a carry out of the significand moves to the next
// binade.
inline void RoundUpIf(Unpacked& x, bool up) {
    if (up && ++x.significand == 0) {
        x.significand = Float80Bits::kIntegerBit;
        ++x.exponent;
    }
}

// x × y, rounded once. The exact product of the significands, in [2^126, 2^128), is held whole.
inline void Multiply(Unpacked& x, Unpacked y) {
    const unsigned __int128 product = static_cast<unsigned __int128>(x.significand) * y.significand;
    const auto high = static_cast<std::uint64_t>(product >> 64);
    const auto low = static_cast<std::uint64_t>(product);
    bool roundBit, sticky;
    if ((high & Float80Bits::kIntegerBit) != 0) {
        x.significand = high;
        x.exponent += y.exponent + 1;
        roundBit = (low >> 63) != 0;
        sticky = (low << 1) != 0;
    } else {
        x.significand = high << 1 | low >> 63;
        x.exponent += y.exponent;
        roundBit = (low >> 62 & 1) != 0;
        sticky = (low << 2) != 0;
    }
    RoundUpIf(x, roundBit && (sticky || (x.significand & 1) != 0));
}

// x ÷ y, rounded once: a 64-bit quotient of the significands, the remainder deciding.
inline void Divide(Unpacked& x, Unpacked y) {
    const std::uint64_t a = x.significand;
    const std::uint64_t b = y.significand;
    // a × 2^63 or a × 2^64, so that the quotient lies in [2^63, 2^64); its high word is below b,
    // so the one division instruction cannot overflow.
    std::uint64_t high, low;
    x.exponent -= y.exponent;
    if (a >= b) {
        high = a >> 1;
        low = a << 63;
    } else {
        high = a;
        low = 0;
        --x.exponent;
    }
    std::uint64_t quotient, remainder;
    asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(b) : "cc");
    x.significand = quotient;
    const std::uint64_t toNext = b - remainder;  // remainder / b against one half
    RoundUpIf(x, remainder > toNext || (remainder == toNext && (quotient & 1) != 0));
}

enum class Outcome {
    Normal,
    Infinity,  // a step rounded beyond the largest finite value
    Zero,      // p <= -5120
    Subnormal  // a step fell below the normal range: the x87 must redo the computation
};

// ScaleByPowerOfTen for a normal x, step by step as there.
inline Outcome Scale(Unpacked& x, std::int64_t p) {
    if (p == 0) return Outcome::Normal;
    if (p >= 5120) return Outcome::Infinity;
    if (p <= -5120) return Outcome::Zero;
    const std::int64_t q = p < 0 ? -p : p;
    const std::int64_t thirtyTwos = (q / 32) % 16;
    const std::int64_t fiveTwelves = q / 512;
    // The exponent is kept unbounded. Every factor is at least 1, so a product that rounded
    // beyond the range stays beyond it, and so does a quotient that fell below it; for the
    // latter the x87's subnormal rounding would differ, so the caller hands it over.
    if (p > 0) {
        Multiply(x, kUnits[q % 32]);
        if (thirtyTwos != 0) Multiply(x, kThirtyTwos[thirtyTwos]);
        if (fiveTwelves != 0) Multiply(x, kFiveTwelves[fiveTwelves]);
        return x.exponent > kMaxExponent ? Outcome::Infinity : Outcome::Normal;
    }
    Divide(x, kUnits[q % 32]);
    if (thirtyTwos != 0) Divide(x, kThirtyTwos[thirtyTwos]);
    if (fiveTwelves != 0) Divide(x, kFiveTwelves[fiveTwelves]);
    return x.exponent < kMinExponent ? Outcome::Subnormal : Outcome::Normal;
}

#endif

}  // namespace tsifromer::unpacked
