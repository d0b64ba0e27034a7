#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/model/CombiningMarks.h"

namespace tsifromer {
namespace {

TEST(CombiningMarks, TableIsSortedDisjointAndMerged) {
    const auto ranges = CombiningMarkRanges();
    ASSERT_FALSE(ranges.empty());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(ranges[i].first, ranges[i].last);
        EXPECT_LE(ranges[i].last, char32_t{0x10FFFF});
        // A gap of at least one code point: adjacent ranges would have been one.
        if (i > 0) {
            EXPECT_GT(ranges[i].first, ranges[i - 1].last + 1);
        }
    }
}

TEST(CombiningMarks, MarksOfEachKindAndTheirNeighbours) {
    const std::pair<char32_t, bool> rows[] = {
        {U'a', false},   {0x02FF, false}, {0x0300, true},   {0x036F, true},    {0x0370, false},
        {0x0BBE, true},  {0x20DD, true},  {0x200D, false},  {0x1F3FB, false},  {0xFE0F, true},
        {0xE0100, true}, {0xE01EF, true}, {0xE01F0, false}, {0x10FFFF, false}, {0xFFFD, false},
    };
    for (const auto& [c, mark] : rows)
        EXPECT_EQ(IsCombiningMark(c), mark) << std::hex << static_cast<unsigned>(c);
}

// Which code points are marks by UnicodeData.txt, read here apart from the script: a line for
// each code point, or a "<Name, First>" and "<Name, Last>" pair of lines for a block.
std::vector<bool> MarksInUnicodeData(std::istream& in) {
    std::vector<bool> marks(0x110000, false);
    std::string line;
    char32_t first = 0;
    bool inRange = false;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ';');) fields.push_back(field);
        if (fields.size() < 3) continue;
        const auto code = static_cast<char32_t>(std::stoul(fields[0], nullptr, 16));
        const std::string& name = fields[1];
        if (name.ends_with(", First>")) {
            first = code;
            inRange = true;
            continue;
        }
        const char32_t low = inRange && name.ends_with(", Last>") ? first : code;
        inRange = false;
        const std::string& category = fields[2];
        if (category == "Mn" || category == "Mc" || category == "Me")
            for (char32_t c = low; c <= code; ++c) marks[c] = true;
    }
    return marks;
}

TEST(CombiningMarks, TableMatchesTheSystemsUnicodeData) {
    const char* const path = "/usr/share/unicode/UnicodeData.txt";
    std::ifstream in(path);
    if (!in) GTEST_SKIP() << path << " is missing (Debian package unicode-data)";
    const std::vector<bool> marks = MarksInUnicodeData(in);
    std::size_t differences = 0;
    for (char32_t c = 0; c < marks.size(); ++c) {
        if (IsCombiningMark(c) == marks[c]) continue;
        if (++differences <= 10)
            ADD_FAILURE() << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c)
                          << (marks[c] ? " is a mark there" : " is not a mark there");
    }
    EXPECT_EQ(differences, 0u) << "run ui/model/make-combining-marks.py to make the table anew";
}

}  // namespace
}  // namespace tsifromer
