// The display conversions against the C library's on the same values and texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "numtext/Float80.h"
#include "numtext/Format.h"
#include "numtext/Parse.h"

namespace tsifromer {
namespace {

// Results as the calculator shows them: doubles from the operations, extended values from the
// immediate functions, a few beyond the double range.
std::vector<long double> Values() {
    std::vector<long double> values = {
        12.0L,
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

// Display texts, typed and written, with the full stop so that strtold reads the same bytes.
std::vector<std::string> Texts() {
    SetDecimalSeparator(".");
    std::vector<std::string> texts = {"12", "3.5", "0.1", "1E5", "-7", "2.5E-3", "100"};
    for (const long double value : Values()) texts.push_back(FormatDisplayNumber(value));
    return texts;
}

void FormatDisplayNumberMix(benchmark::State& state) {
    SetDecimalSeparator(".");
    const std::vector<long double> values = Values();
    for (auto _ : state) {
        for (const long double value : values) {
            std::string text = FormatDisplayNumber(value);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(FormatDisplayNumberMix);

void SnprintfMix(benchmark::State& state) {
    const std::vector<long double> values = Values();
    for (auto _ : state) {
        for (const long double value : values) {
            char text[40];
            std::snprintf(text, sizeof text, "%.15Lg", value);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(SnprintfMix);

void ParseDisplayNumberMix(benchmark::State& state) {
    const std::vector<std::string> texts = Texts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            long double value = ParseDisplayNumber(text);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(ParseDisplayNumberMix);

void StrtoldMix(benchmark::State& state) {
    const std::vector<std::string> texts = Texts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            long double value = std::strtold(text.c_str(), nullptr);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(StrtoldMix);

}  // namespace
}  // namespace tsifromer

// The x87 as the calculator runs it: reset to its default word at start-up.
int main(int argc, char** argv) {
    tsifromer::ResetFpu();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
