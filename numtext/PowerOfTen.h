// Multiplication by a power of ten in 80-bit arithmetic, shared by both conversions.
#pragma once

#include <cstdint>
#include <limits>

namespace tsifromer {

namespace pow10table {
// Each entry is the power of ten rounded to the nearest 64-bit-significand value; the compiler
// rounds each literal so, as the tests check against the exact powers.
inline constexpr long double kUnits[32] = {
    // 10^0 .. 10^31 (10^0 to 10^27 exact)
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
    1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
    1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L,
};
inline constexpr long double kThirtyTwos[16] = {
    // [i] = 10^(32·i); [0] unused
    1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L, 1e192L, 1e224L,
    1e256L, 1e288L, 1e320L, 1e352L, 1e384L, 1e416L, 1e448L, 1e480L,
};
inline constexpr long double kFiveTwelves[10] = {
    // [i] = 10^(512·i); [0] unused
    1e0L, 1e512L, 1e1024L, 1e1536L, 1e2048L, 1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L,
};
}  // namespace pow10table

// x × 10^p for x >= 0, each step rounded to a 64-bit significand, to nearest, ties to even:
// the factors 10^(p mod 32), 10^(32·((p div 32) mod 16)) and 10^(512·(p div 512)) are applied
// in this order (divided by, for p < 0). p >= 5120 gives +infinity, p <= -5120 gives +0.
inline long double ScaleByPowerOfTen(long double x, std::int64_t p) {
    constexpr std::int64_t kLimit = 5120;  // 10 × 512: beyond the largest table factor
    if (p == 0) return x;
    if (p >= kLimit) return std::numeric_limits<long double>::infinity();
    if (p <= -kLimit) return 0.0L;

    const std::int64_t q = p < 0 ? -p : p;
    const long double units = pow10table::kUnits[q % 32];
    const std::int64_t thirtyTwos = (q / 32) % 16;
    const std::int64_t fiveTwelves = q / 512;
    if (p > 0) {
        x = x * units;
        if (thirtyTwos != 0) x = x * pow10table::kThirtyTwos[thirtyTwos];
        if (fiveTwelves != 0) x = x * pow10table::kFiveTwelves[fiveTwelves];
    } else {
        x = x / units;
        if (thirtyTwos != 0) x = x / pow10table::kThirtyTwos[thirtyTwos];
        if (fiveTwelves != 0) x = x / pow10table::kFiveTwelves[fiveTwelves];
    }
    return x;
}

}  // namespace tsifromer
