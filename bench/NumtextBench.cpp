// The display conversions against two others on the same inputs: the C library's
// (snprintf "%.15Lg", strtold) and double-conversion's (ToPrecision with 15 digits,
// StringToDoubleConverter).
//
//   numtext_bench [--rounds N] [--each-mode M] [--max-seconds S]
//
// N rounds at least (201), then on until each of the two speed modes below has been met in M
// rounds (20; 0: not waited for), for at most S seconds (300).
//
// The inputs: 4096 doubles of random bit patterns over the whole double range; 4096 extended
// values over the whole extended range (the C library only: double-conversion has no such
// type); the values and texts the display shows. Parsing reads the texts our format writes for
// each set, with the full stop, so that every converter reads the same bytes.
//
// A round times each converter on each set in turn, a few passes over the set, the order turned
// round by one each round; the figures are the median and the range over the rounds, in ns per
// conversion. On a shared virtual machine everything here runs in two speed modes, the C
// library 1.3 to 1.8 times slower in the slow one, in phases of a fraction of a second to
// minutes: they follow the load elsewhere on the machine (a busy loop on one of a few other
// cores switched them, either way), not any setting of the process (the locale, the x87 control
// word and flags, MXCSR, the upper vector registers, the first call: all tried), nor the core's
// clock (chains of additions run as fast in both). What differs is a store followed by a load
// of the same address, over twice as slow in the slow mode: a probe of it opens each round and
// is shown for each mode as its witness, too short and noisy to sort rounds by. The rounds are
// sorted by the C library's own time in them (fast: within 1.25 times its best), and the ratios
// are taken within the same rounds: against the C library over its fast rounds, against
// double-conversion over all.
#include <double-conversion/double-conversion.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "errors/Fpu.h"
#include "numtext/Float80.h"
#include "numtext/Format.h"
#include "numtext/Parse.h"

namespace tsifromer {
namespace {

// Keeps a result alive without storing it anywhere the compiler could drop.
template <typename T>
void Keep(const T& value) {
    asm volatile("" ::"g"(&value) : "memory");
}

// Results as the calculator shows them: doubles from the operations, extended values from the
// immediate functions, a few beyond the double range.
std::vector<long double> DisplayValues() {
    std::vector<long double> values = {
        0.0L,
        2.0L,
        12.0L,
        100.0L,
        -7.0L,
        1000000.0L,
        0.5L,
        -2.5L,
        DoubleFromBits(0x3FB999999999999A),    // 0.1
        DoubleFromBits(0x3FD5555555555555),    // 1/3 as a double
        FromBits(0x3FFE, 0xAAAAAAAAAAAAAAAB),  // 2/3 as an extended
        FromBits(0x3FFF, 0xB504F333F9DE6484),  // square root of 2
        FromBits(0x3FFE, 0xDDB3D742C265539D),  // sine of 60 degrees
        DoubleFromBits(0x40FE240C9FBE76C9),    // 123456.789
        DoubleFromBits(0x400921FB54442D18),    // pi
        DoubleFromBits(0x3EE4F8B588E368F1),    // 0.00001
        DoubleFromBits(0x3E8421F5F40D8376),    // 1.5E-7
        DoubleFromBits(0x42D6BCC41E8FFFFD),    // 99999999999999.95
        DoubleFromBits(0xC1DAB2B9635A1CC1),    // -1791681933.408005
        DoubleFromBits(0x442043561A882930),    // 1.5E20
        DoubleFromBits(0x7FEFFFFFFFFFFFFF),    // the largest double
        FromBits(0x452F, 0xDA763FC8CB9FF62D),  // 1E400
    };
    return values;
}

// Typed texts, beside the written ones.
std::vector<std::string> TypedTexts() {
    return {"12", "3.5", "0.1", "1E5", "-7", "2.5E-3", "100", "0", "42", "3.14159"};
}

constexpr int kRandomValues = 4096;
constexpr std::uint64_t kSeed = 20261231;

// Finite doubles, every exponent field alike likely (subnormals included), random significand
// and sign.
std::vector<long double> RandomDoubles() {
    std::mt19937_64 random(kSeed);
    std::vector<long double> values;
    while (values.size() < kRandomValues) {
        const std::uint64_t bits = random();
        if ((bits >> 52 & 0x7FF) == 0x7FF) continue;
        values.push_back(DoubleFromBits(bits));
    }
    return values;
}

// Normal extended values, every exponent field alike likely, random significand and sign.
std::vector<long double> RandomExtended() {
    std::mt19937_64 random(kSeed + 1);
    std::vector<long double> values;
    while (values.size() < kRandomValues) {
        const std::uint64_t top = random();
        const auto field = static_cast<std::uint16_t>(top & 0x7FFF);
        if (field == 0 || field == 0x7FFF) continue;
        const auto sign = static_cast<std::uint16_t>(top >> 48 & 0x8000);
        values.push_back(FromBits(static_cast<std::uint16_t>(sign | field),
                                  random() | Float80Bits::kIntegerBit));
    }
    return values;
}

std::vector<std::string> Written(const std::vector<long double>& values) {
    std::vector<std::string> texts;
    for (const long double value : values) texts.push_back(FormatDisplayNumber(value, '.'));
    return texts;
}

// One converter on one input set: the work of one pass and the time of each round.
struct Entry {
    std::string name;
    std::function<void()> pass;
    std::size_t items;
    std::vector<double> ns;  // per conversion, one a round
};

struct Comparison {
    std::string title;
    std::vector<Entry> entries;       // ours first, then the C library's, then double-conversion's
    std::vector<double> storeToLoad;  // the probe below, one a round
};

using Clock = std::chrono::steady_clock;

// A store and a load of one address, in a chain: the operation found to differ between the two
// modes (about 0.3 against 0.5 to 0.75 ns a step), where additions, x87 multiplications and
// loads from the cache run alike in both. Shown beside the modes as their witness.
double StoreToLoadNs() {
    constexpr int kSteps = 20000;
    volatile std::uint64_t cell = 0;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kSteps; ++i) cell = cell + 1;
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    return took.count() / kSteps;
}

// About a millisecond of work per converter and round, whole passes.
void TimeRound(Entry& entry, int passes) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < passes; ++i) entry.pass();
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    entry.ns.push_back(took.count() / (static_cast<double>(passes) * entry.items));
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<double> Pick(const std::vector<double>& values, const std::vector<bool>& which) {
    std::vector<double> picked;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (which[i]) picked.push_back(values[i]);
    return picked;
}

void PrintFigure(const char* label, const std::vector<double>& ns, int decimals = 1) {
    if (ns.empty()) {
        std::printf("  %-34s (no round)\n", label);
        return;
    }
    const auto [low, high] = std::minmax_element(ns.begin(), ns.end());
    std::printf("  %-34s %8.*f ns [%.*f–%.*f]\n", label, decimals, Median(ns), decimals, *low,
                decimals, *high);
}

// The ratio of the two converters' times within each chosen round, median and range.
void PrintRatio(const char* label, const std::vector<double>& theirs,
                const std::vector<double>& ours) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(theirs[i] / ours[i]);
    if (ratios.empty()) return;
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("  %-34s %8.2f×    [%.2f–%.2f]\n", label, Median(ratios), *low, *high);
}

void Report(const Comparison& comparison) {
    const Entry& ours = comparison.entries[0];
    const Entry& glibc = comparison.entries[1];
    const std::vector<double>& probe = comparison.storeToLoad;
    const double best = *std::min_element(glibc.ns.begin(), glibc.ns.end());
    std::vector<bool> fast, slow;
    for (const double ns : glibc.ns) {
        fast.push_back(ns <= 1.25 * best);
        slow.push_back(ns > 1.25 * best);
    }
    const auto fastRounds = std::count(fast.begin(), fast.end(), true);
    std::printf("%s (%zu items, %zu rounds, %td of them in the fast mode)\n",
                comparison.title.c_str(), ours.items, ours.ns.size(), fastRounds);
    PrintFigure("store then load, fast mode", Pick(probe, fast), 2);
    PrintFigure("store then load, slow mode", Pick(probe, slow), 2);
    if (fastRounds == static_cast<std::ptrdiff_t>(probe.size()))
        std::printf(
            "  (one mode all along; store then load tells which: 0.3 ns here, or 0.5 to 0.75)\n");
    PrintFigure(ours.name.c_str(), ours.ns);
    PrintFigure((ours.name + ", fast mode").c_str(), Pick(ours.ns, fast));
    PrintFigure((glibc.name + ", fast mode").c_str(), Pick(glibc.ns, fast));
    PrintFigure((glibc.name + ", slow mode").c_str(), Pick(glibc.ns, slow));
    if (comparison.entries.size() > 2)
        PrintFigure(comparison.entries[2].name.c_str(), comparison.entries[2].ns);
    PrintRatio("ours faster than the C library, fast", Pick(glibc.ns, fast), Pick(ours.ns, fast));
    PrintRatio("ours faster than the C library, slow", Pick(glibc.ns, slow), Pick(ours.ns, slow));
    if (comparison.entries.size() > 2)
        PrintRatio("ours faster than double-conversion", comparison.entries[2].ns, ours.ns);
    std::printf("\n");
}

// The three formatters on a set of values; double-conversion gets each value as the nearest
// double, which all but the display's few extended values are.
Comparison FormatComparison(std::string title, const std::vector<long double>& values,
                            bool withDoubleConversion) {
    static const double_conversion::DoubleToStringConverter converter(
        double_conversion::DoubleToStringConverter::NO_TRAILING_ZERO, "INF", "NAN", 'E', -4, 15, 3,
        0);  // fixed from 0.0001 up to below 10^15, as the display
    std::vector<double> doubles(values.begin(), values.end());
    Comparison comparison{std::move(title), {}, {}};
    comparison.entries.push_back({"FormatDisplayNumber",
                                  [values] {
                                      for (const long double value : values) {
                                          std::string text = FormatDisplayNumber(value, '.');
                                          Keep(text);
                                      }
                                  },
                                  values.size(),
                                  {}});
    comparison.entries.push_back({"snprintf(\"%.15Lg\")",
                                  [values] {
                                      for (const long double value : values) {
                                          char text[40];
                                          std::snprintf(text, sizeof text, "%.15Lg", value);
                                          Keep(text);
                                      }
                                  },
                                  values.size(),
                                  {}});
    if (withDoubleConversion)
        comparison.entries.push_back({"ToPrecision(15)",
                                      [doubles] {
                                          for (const double value : doubles) {
                                              char text[40];
                                              double_conversion::StringBuilder builder(text,
                                                                                       sizeof text);
                                              converter.ToPrecision(value, 15, &builder);
                                              Keep(text);
                                              Keep(builder);
                                          }
                                      },
                                      doubles.size(),
                                      {}});
    return comparison;
}

Comparison ParseComparison(std::string title, const std::vector<std::string>& texts,
                           bool withDoubleConversion) {
    static const double_conversion::StringToDoubleConverter converter(
        double_conversion::StringToDoubleConverter::ALLOW_LEADING_SPACES |
            double_conversion::StringToDoubleConverter::ALLOW_TRAILING_SPACES,
        0.0, 0.0, nullptr, nullptr);
    Comparison comparison{std::move(title), {}, {}};
    comparison.entries.push_back({"ParseDisplayNumber",
                                  [texts] {
                                      for (const std::string& text : texts) {
                                          const long double value = ParseDisplayNumber(text, '.');
                                          Keep(value);
                                      }
                                  },
                                  texts.size(),
                                  {}});
    comparison.entries.push_back({"strtold",
                                  [texts] {
                                      for (const std::string& text : texts) {
                                          const long double value =
                                              std::strtold(text.c_str(), nullptr);
                                          Keep(value);
                                      }
                                  },
                                  texts.size(),
                                  {}});
    if (withDoubleConversion)
        comparison.entries.push_back({"StringToDoubleConverter",
                                      [texts] {
                                          for (const std::string& text : texts) {
                                              int used = 0;
                                              const double value = converter.StringToDouble(
                                                  text.data(), static_cast<int>(text.size()),
                                                  &used);
                                              Keep(value);
                                          }
                                      },
                                      texts.size(),
                                      {}});
    return comparison;
}

// Whether the rounds so far hold at least count rounds of each mode, told apart by the C
// library's time on the display's texts: the fast within 1.25 times its best, the slow beyond
// 1.4 times (the two modes lie some 1.7 times apart there).
bool BothModesSeen(const Comparison& witness, int count) {
    const std::vector<double>& ns = witness.entries[1].ns;
    const double best = *std::min_element(ns.begin(), ns.end());
    const auto fast =
        std::count_if(ns.begin(), ns.end(), [&](double t) { return t <= 1.25 * best; });
    const auto slow = std::count_if(ns.begin(), ns.end(), [&](double t) { return t > 1.4 * best; });
    return fast >= count && slow >= count;
}

struct Options {
    int rounds = 201;         // at least
    int eachMode = 20;        // rounds of each mode to wait for after those
    double maxSeconds = 300;  // the wait's limit
};

int Run(const Options& options) {
    const std::vector<long double> display = DisplayValues();
    const std::vector<long double> doubles = RandomDoubles();
    const std::vector<long double> extended = RandomExtended();
    std::vector<std::string> displayTexts = TypedTexts();
    for (const std::string& text : Written(display)) displayTexts.push_back(text);

    std::vector<Comparison> comparisons;
    comparisons.push_back(FormatComparison("Format, the display's values", display, true));
    comparisons.push_back(FormatComparison("Format, random doubles", doubles, true));
    comparisons.push_back(FormatComparison("Format, random extended values", extended, false));
    comparisons.push_back(ParseComparison("Parse, the display's texts", displayTexts, true));
    comparisons.push_back(ParseComparison("Parse, random doubles' texts", Written(doubles), true));
    comparisons.push_back(
        ParseComparison("Parse, random extended values' texts", Written(extended), false));

    // Whole passes of about a millisecond for the slowest converter, found on a warm-up pass.
    std::vector<int> passes;
    for (Comparison& comparison : comparisons) {
        double slowest = 0;
        for (Entry& entry : comparison.entries) {
            entry.pass();
            const Clock::time_point start = Clock::now();
            entry.pass();
            slowest = std::max(
                slowest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        passes.push_back(std::max(1, static_cast<int>(1.0 / slowest)));
    }

    // A run that met one mode only would give the C library's figure of that mode as its best:
    // it goes on until it has met both, or until its time is up.
    const Comparison& witness = comparisons[3];
    const Clock::time_point start = Clock::now();
    int round = 0;
    for (;; ++round) {
        if (round >= options.rounds) {
            if (options.eachMode == 0 || BothModesSeen(witness, options.eachMode)) break;
            const std::chrono::duration<double> took = Clock::now() - start;
            if (took.count() > options.maxSeconds) {
                std::printf(
                    "Both modes not met %d times within %.0f s: the fast mode below may "
                    "be the slow one (store then load tells).\n\n",
                    options.eachMode, options.maxSeconds);
                break;
            }
        }
        for (std::size_t c = 0; c < comparisons.size(); ++c) {
            comparisons[c].storeToLoad.push_back(StoreToLoadNs());
            std::vector<Entry>& entries = comparisons[c].entries;
            for (std::size_t i = 0; i < entries.size(); ++i)
                TimeRound(entries[(i + round) % entries.size()], passes[c]);
        }
    }
    for (const Comparison& comparison : comparisons) Report(comparison);
    return 0;
}

}  // namespace
}  // namespace tsifromer

// The x87 as the calculator runs it: reset to its default word at start-up.
int main(int argc, char** argv) {
    tsifromer::Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            options.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--each-mode") == 0 && i + 1 < argc) {
            options.eachMode = std::max(0, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--max-seconds") == 0 && i + 1 < argc) {
            options.maxSeconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--each-mode M] [--max-seconds S]\n",
                         argv[0]);
            return 2;
        }
    }
    tsifromer::ResetFpu();
    return tsifromer::Run(options);
}
