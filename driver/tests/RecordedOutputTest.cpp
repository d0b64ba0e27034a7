// The driver's answers to a recorded file of mixed commands, compared byte for byte with the
// answers the driver gave when the file was made (driver/tests/fixtures/, made by
// make-command-file.py --seed 10 --mixed 12000). A change that should leave every answer as it
// was, such as a rework of the core, shows here by the first line that differs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "driver/tests/KeysProgram.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Line number (from 1) and both lines where two outputs first differ.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string lineA, lineB;
    for (int number = 1;; ++number) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return "the outputs differ only in their final line feed";
        if (!moreA || !moreB || lineA != lineB) {
            std::ostringstream out;
            out << "first difference at output line " << number
                << ":\n  expected: " << (moreA ? lineA : "(end of output)")
                << "\n  actual:   " << (moreB ? lineB : "(end of output)");
            return out.str();
        }
    }
}

TEST(RecordedCommands, AnswersStayByteForByteAsRecorded) {
    const std::string folder = TSIFROMER_DRIVER_FIXTURES;
    const std::string input = ReadFile(folder + "/mixed-commands.txt");
    const std::string expected = ReadFile(folder + "/mixed-commands.expected");
    ASSERT_FALSE(input.empty());
    ASSERT_FALSE(expected.empty());

    const auto run = tsifromer::testing::RunKeysProgram(input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (run.out != expected) ADD_FAILURE() << FirstDifference(expected, run.out);
}

}  // namespace
