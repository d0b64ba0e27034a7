// Pasted texts of a tenth of a megabyte, one and ten megabytes, through the conversion and
// through the key driver: the time must grow with the length, never faster. After the runs a
// table gives each kind's growth per tenfold length, ×10 being linear, as the median and the
// range over the repetitions (each repetition of the longer text against the same repetition
// of the shorter), and marks a growth whose median passes ×12. A plain copy of the text is the
// yardstick: what linear looks like on the machine.
//
// Each iteration starts with the caches holding none of its memory, as after a paste: a text
// of a megabyte would otherwise be worked on in the cache and one of ten in main memory, and
// the growth would show the size of the cache rather than the work per byte. --warm-caches
// leaves the caches as the iteration before left them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/KeyDriver.h"
#include "errors/Faults.h"
#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "numtext/Parse.h"

namespace tsifromer {
namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;
constexpr std::int64_t kLengths[] = {kMegabyte / 10, kMegabyte, 10 * kMegabyte};
constexpr int kRepetitions = 5;
// Fixed, since each iteration also reads kEvictedBytes untimed.
constexpr int kIterations = 40;
constexpr double kMostGrowth = 12;
// Three times the last-level cache of the machines this runs on (32 MB).
constexpr std::size_t kEvictedBytes = std::size_t{96} << 20;

bool g_warmCaches = false;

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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Least(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

double Most(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

void Arguments(benchmark::internal::Benchmark* b) {
    for (std::int64_t kind = Digits; kind <= Junk; ++kind)
        for (const std::int64_t length : kLengths) b->Args({kind, length});
    b->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Repetitions(kRepetitions)
        ->ComputeStatistics("min", Least)
        ->ComputeStatistics("max", Most);
    if (!g_warmCaches) b->Iterations(kIterations);
}

// Reads through memory far larger than the caches, so that they hold none of what came before.
void EvictCaches() {
    static const std::vector<unsigned char> memory(kEvictedBytes, 1);
    unsigned sum = 0;
    for (std::size_t i = 0; i < memory.size(); i += 64) sum += memory[i];
    benchmark::DoNotOptimize(sum);
}

// Times work alone in each iteration, the caches emptied before it. Once untimed first, so
// that the memory it keeps for later lines, as the program does, is there from the start.
template <typename Work>
void TimeEach(benchmark::State& state, std::string_view text, Work work) {
    work();
    for (auto _ : state) {
        if (!g_warmCaches) EvictCaches();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetLabel(KindName(state.range(0)));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The yardstick: the text copied into memory that holds a copy already.
void CopyText(benchmark::State& state) {
    const std::string text = Text(state.range(0), state.range(1));
    std::string copy = text;
    TimeEach(state, text, [&] {
        copy.assign(text);
        benchmark::DoNotOptimize(copy.data());
    });
}

// The conversion alone, the fault's message (the one copy of the whole text) included.
void ParseLongText(benchmark::State& state) {
    ResetFpu();
    SetDecimalSeparator(",");
    const std::string text = Text(state.range(0), state.range(1));
    TimeEach(state, text, [&] {
        try {
            benchmark::DoNotOptimize(ParseDisplayNumber(text));
        } catch (const EConvertError& fault) {
            benchmark::DoNotOptimize(fault.Message().data());
        }
    });
}

// The driver's "set TEXT" and "=" as the program runs them, one driver and one answer buffer
// for every line: the paste, the conversion, and the answer lines that quote the text.
void DriverLongLine(benchmark::State& state) {
    ResetFpu();
    SetDecimalSeparator(",");
    const std::string set = "set " + Text(state.range(0), state.range(1));
    KeyDriver driver;
    std::string out;
    TimeEach(state, set, [&] {
        out.clear();
        driver.RunCommand(set, out);
        driver.RunCommand("=", out);
        benchmark::DoNotOptimize(out.data());
    });
}

// The console's report, with the aggregates alone when there are repetitions, and each
// repetition's time kept for the table of growth.
class GrowthReporter : public benchmark::ConsoleReporter {
  public:
    // In colour on a terminal only, as the library's own report.
    GrowthReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            long long kind = 0;
            long long length = 0;
            if (std::sscanf(run.run_name.args.c_str(), "%lld/%lld", &kind, &length) != 2) continue;
            times_[{run.run_name.function_name, kind}][length].push_back(run.GetAdjustedRealTime());
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    void PrintGrowth() const {
        std::printf("\nGrowth per tenfold length (x10 is linear): median (min-max)\n");
        for (const auto& [benchmark, byLength] : times_) {
            // The lengths run in tenfold steps.
            for (auto shorter = byLength.begin(); std::next(shorter) != byLength.end(); ++shorter) {
                const auto longer = std::next(shorter);
                const std::size_t n = std::min(shorter->second.size(), longer->second.size());
                if (n == 0) continue;
                std::vector<double> growth;
                for (std::size_t i = 0; i < n; ++i)
                    growth.push_back(longer->second[i] / shorter->second[i]);
                const double median = Median(growth);
                std::printf("%-15s %-28s %8.2f MB -> %6.2f MB  x%6.2f (%.2f-%.2f)%s\n",
                            benchmark.first.c_str(), KindName(benchmark.second),
                            static_cast<double>(shorter->first) / kMegabyte,
                            static_cast<double>(longer->first) / kMegabyte, median, Least(growth),
                            Most(growth), median > kMostGrowth ? "  over x12" : "");
            }
        }
    }

  private:
    // The times of each repetition, by benchmark and kind, then by length.
    std::map<std::pair<std::string, long long>, std::map<long long, std::vector<double>>> times_;
};

}  // namespace
}  // namespace tsifromer

int main(int argc, char** argv) {
    // Taken out before the library reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--warm-caches")
            tsifromer::g_warmCaches = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // Registered here, once the choice of caches is known.
    benchmark::RegisterBenchmark("CopyText", tsifromer::CopyText)->Apply(tsifromer::Arguments);
    benchmark::RegisterBenchmark("ParseLongText", tsifromer::ParseLongText)
        ->Apply(tsifromer::Arguments);
    benchmark::RegisterBenchmark("DriverLongLine", tsifromer::DriverLongLine)
        ->Apply(tsifromer::Arguments);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tsifromer::GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintGrowth();
    benchmark::Shutdown();
    return 0;
}
