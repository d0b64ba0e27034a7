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

    // Every file under fuzz/<part>/<target> keeps the target's properties.
    static int ReplayAll(const char* part) {
        int replayed = 0;
        for (const Target& target : kTargets) {
            for (const fs::path& file :
                 FilesUnder(fs::path(TSIFROMER_FUZZ_DIR) / part / target.name)) {
                SCOPED_TRACE(file.string());
                EXPECT_EQ(target.check(Contents(file)), "");
                ++replayed;
            }
        }
        return replayed;
    }
};

TEST_F(Replay, SeedCorpusKeepsEveryProperty) {
    EXPECT_GT(ReplayAll("corpus"), 0) << "the seed corpus is missing";
}

TEST_F(Replay, InputsThatOnceBrokeAPropertyKeepThemNow) {
    ReplayAll("regressions");
}

}  // namespace
}  // namespace tsifromer::fuzz
