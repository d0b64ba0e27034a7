// Pasted texts of one and ten megabytes, through the conversion and through the key driver: the
// time grows with the length, never faster (compare each kind's 1 MB and 10 MB rows).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "driver/KeyDriver.h"
#include "errors/Faults.h"
#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "numtext/Parse.h"

namespace tsifromer {
namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;

enum Kind : std::int64_t { Digits, BlanksAroundNumber, ZeroFraction, NinesThenJunk, Junk };

const char* KindName(std::int64_t kind) {
    switch (kind) {
        case Digits:
            return "digits (fault)";
        case BlanksAroundNumber:
            return "blanks around 1,5";
        case ZeroFraction:
            return "0, zeros 1 (value 0)";
        case NinesThenJunk:
            return "0, 5000 nines, junk (fault)";
        case Junk:
            return "junk (fault)";
    }
    return "?";
}

std::string Text(std::int64_t kind, std::int64_t length) {
    const auto n = static_cast<std::size_t>(length);
    switch (kind) {
        case Digits:
            return std::string(n, '7');
        case BlanksAroundNumber:
            return std::string(n / 2, ' ') + "1,5" + std::string(n / 2, ' ');
        case ZeroFraction:
            return "0," + std::string(n, '0') + "1";
        case NinesThenJunk:
            return "0," + std::string(5000, '9') + std::string(n, 'x');
        default: {
            std::string text(n, '\0');
            std::uint32_t seed = 5;
            for (char& c : text) {
                seed = seed * 1664525u + 1013904223u;
                c = static_cast<char>('!' + (seed >> 24) % 90);
            }
            return text;
        }
    }
}

void Arguments(benchmark::internal::Benchmark* b) {
    for (std::int64_t kind = Digits; kind <= Junk; ++kind)
        for (const std::int64_t megabytes : {1, 10}) b->Args({kind, megabytes * kMegabyte});
    b->Unit(benchmark::kMillisecond);
}

// The conversion alone, the fault's message (a copy of the whole text) included.
void ParseLongText(benchmark::State& state) {
    ResetFpu();
    SetDecimalSeparator(",");
    const std::string text = Text(state.range(0), state.range(1));
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(ParseDisplayNumber(text));
        } catch (const EConvertError& fault) {
            benchmark::DoNotOptimize(fault.Message().data());
        }
    }
    state.SetLabel(KindName(state.range(0)));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ParseLongText)->Apply(Arguments);

// The driver's "set TEXT" and "=": the paste, the conversion, and the answer lines that quote
// the text.
void DriverLongLine(benchmark::State& state) {
    ResetFpu();
    SetDecimalSeparator(",");
    const std::string set = "set " + Text(state.range(0), state.range(1));
    std::string out;
    for (auto _ : state) {
        KeyDriver driver;
        out.clear();
        driver.RunCommand(set, out);
        driver.RunCommand("=", out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(KindName(state.range(0)));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(set.size()));
}
BENCHMARK(DriverLongLine)->Apply(Arguments);

}  // namespace
}  // namespace tsifromer

BENCHMARK_MAIN();
