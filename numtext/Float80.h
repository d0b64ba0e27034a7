// Bit-level view of the x87 80-bit extended value: sign, 15-bit biased exponent and a 64-bit
// significand whose top bit is the explicit integer bit.
#pragma once

#include <cstdint>
#include <cstring>

#include "errors/Fpu.h"  // the compile-time check that long double is the 80-bit format

namespace tsifromer {

struct Float80Bits {
    std::uint16_t signExponent = 0;  // sign bit, then the 15-bit exponent field
    std::uint64_t significand = 0;   // explicit integer bit, then 63 fraction bits

    static constexpr std::uint16_t kSignMask = 0x8000;
    static constexpr std::uint16_t kExponentMask = 0x7FFF;
    static constexpr int kExponentBias = 16383;
    static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kFractionMask = kIntegerBit - 1;  // excludes the integer bit

    bool Negative() const { return (signExponent & kSignMask) != 0; }
    int ExponentField() const { return signExponent & kExponentMask; }
    bool IntegerBit() const { return (significand & kIntegerBit) != 0; }

    friend bool operator==(const Float80Bits&, const Float80Bits&) = default;
};

inline Float80Bits ToBits(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    Float80Bits bits;
    std::memcpy(&bits.significand, bytes, 8);
    std::memcpy(&bits.signExponent, bytes + 8, 2);
    return bits;
}

inline long double FromBits(Float80Bits bits) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &bits.significand, 8);
    std::memcpy(bytes + 8, &bits.signExponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline long double FromBits(std::uint16_t signExponent, std::uint64_t significand) {
    return FromBits(Float80Bits{signExponent, significand});
}

inline std::uint64_t DoubleBits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline double DoubleFromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace tsifromer
