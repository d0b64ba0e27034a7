/*
 * Scales by a power of ten in at most three rounded steps, one factor from each table, after
 * settling exponents beyond the tables' reach.
 */
#include "numtext/PowerOfTen.h"

#include <limits>

namespace tsifromer {

long double ScaleByPowerOfTen(long double x, std::int64_t p) {
    constexpr std::int64_t kLimit = 5120;  // 10 × 512: beyond the largest table factor
    if (p == 0) return x;
    if (p >= kLimit) return std::numeric_limits<long double>::infinity();
    if (p <= -kLimit) return 0.0L;

    const std::int64_t q = p < 0 ? -p : p;
    // For p = 1000 the indexes are 8, 15 and 1, since 8 + 32·15 + 512·1 = 1000.
    const long double units = pow10table::kUnits[q % 32];
    const std::int64_t thirtyTwos = (q / 32) % 16;
    const std::int64_t fiveTwelves = q / 512;
    if (p > 0) {
        x = x * units;
        if (thirtyTwos != 0) x = x * pow10table::kThirtyTwos[thirtyTwos];
        if (fiveTwelves != 0) x = x * pow10table::kFiveTwelves[fiveTwelves];
    } else {
        // Dividing keeps the factor exact up to 10^27, whereas negative powers of ten have no
        // exact binary form.
        x = x / units;
        if (thirtyTwos != 0) x = x / pow10table::kThirtyTwos[thirtyTwos];
        if (fiveTwelves != 0) x = x / pow10table::kFiveTwelves[fiveTwelves];
    }
    return x;
}

}  // namespace tsifromer
