#include "ui/model/CombiningMarks.h"

#include <algorithm>
#include <iterator>

namespace tsifromer {

namespace {

constexpr CodePointRange kCombiningMarks[] = {
#include "ui/model/CombiningMarks.inc"
};

}  // namespace

std::span<const CodePointRange> CombiningMarkRanges() {
    return kCombiningMarks;
}

bool IsCombiningMark(char32_t c) {
    // Every mark lies at or above the first range; most text is below it.
    if (c < kCombiningMarks[0].first) return false;
    // The first range that ends at or after c is the only one that can hold it.
    const auto* range =
        std::lower_bound(std::begin(kCombiningMarks), std::end(kCombiningMarks), c,
                         [](const CodePointRange& r, char32_t value) { return r.last < value; });
    return range != std::end(kCombiningMarks) && range->first <= c;
}

}  // namespace tsifromer
