// Multiplication by a power of ten in 80-bit arithmetic, shared by both conversions.
#pragma once

#include <cstdint>

namespace tsifromer {

// x × 10^p for x >= 0, each step rounded to a 64-bit significand, to nearest, ties to even:
// the factors 10^(p mod 32), 10^(32·((p div 32) mod 16)) and 10^(512·(p div 512)) are applied
// in this order (divided by, for p < 0). p >= 5120 gives +infinity, p <= -5120 gives +0.
long double ScaleByPowerOfTen(long double x, std::int64_t p);

namespace pow10table {
// Each entry is the power of ten rounded to the nearest 64-bit-significand value.
extern const long double kUnits[32];      // 10^0 .. 10^31 (10^0 to 10^27 exact)
extern const long double kThirtyTwos[16]; // [i] = 10^(32·i); [0] unused
extern const long double kFiveTwelves[10]; // [i] = 10^(512·i); [0] unused
}  // namespace pow10table

}  // namespace tsifromer
