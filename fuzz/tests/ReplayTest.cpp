// Replays through the property checks the seed corpus of every fuzz target and every input that
// a fuzzer once found breaking a property (fuzz/regressions/<target>/, one input per file).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Properties.h"

namespace tsifromer::fuzz {
namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    std::string (*check)(std::string_view);
};

constexpr Target kTargets[] = {
    {"fuzz_parse", CheckParse},
    {"fuzz_format", CheckFormat},
    {"fuzz_engine", CheckEngine},
};

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files under a folder, in a fixed order; none when the folder does not exist.
std::vector<fs::path> FilesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class Replay : public ::testing::Test {
  protected:
    void SetUp() override { StartLikeTheProgram(); }

    // Every file under fuzz/<part>/<target> keeps the target's properties; returns how many
    // files each target has. A folder there that names no target would never be replayed, so
    // it fails the test.
    static std::vector<std::size_t> ReplayAll(const char* part) {
        const fs::path root = fs::path(TSIFROMER_FUZZ_DIR) / part;
        std::vector<std::size_t> replayed;
        for (const Target& target : kTargets) {
            const std::vector<fs::path> files = FilesUnder(root / target.name);
            for (const fs::path& file : files) {
                SCOPED_TRACE(file.string());
                EXPECT_EQ(target.check(Contents(file)), "");
            }
            replayed.push_back(files.size());
        }
        if (fs::is_directory(root)) {
            for (const auto& entry : fs::directory_iterator(root)) {
                const std::string name = entry.path().filename().string();
                const bool known = std::any_of(std::begin(kTargets), std::end(kTargets),
                                               [&](const Target& t) { return name == t.name; });
                EXPECT_TRUE(known) << entry.path() << " names no fuzz target";
            }
        }
        return replayed;
    }
};

TEST_F(Replay, SeedCorpusKeepsEveryProperty) {
    const std::vector<std::size_t> replayed = ReplayAll("corpus");
    for (std::size_t i = 0; i < replayed.size(); ++i)
        EXPECT_GT(replayed[i], 0u) << "fuzz/corpus/" << kTargets[i].name << " is missing or empty";
}

// A target whose fuzzer never broke a property has no folder here, but the folder itself holds
// at least the inputs found so far: without them the test would pass having replayed nothing.
TEST_F(Replay, InputsThatOnceBrokeAPropertyKeepThemNow) {
    const std::vector<std::size_t> replayed = ReplayAll("regressions");
    std::size_t total = 0;
    for (const std::size_t count : replayed) total += count;
    EXPECT_GT(total, 0u) << "fuzz/regressions is missing or empty";
}

}  // namespace
}  // namespace tsifromer::fuzz
