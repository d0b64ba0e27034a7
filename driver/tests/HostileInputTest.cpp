// Hostile input through the real program: display texts of ten megabytes in one line, and bytes
// no keypad types. Every text is taken and quoted byte for byte, and the program carries on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "driver/tests/KeysProgram.h"

namespace {

using tsifromer::testing::ConvertFaultLine;
using tsifromer::testing::ProgramRun;
using tsifromer::testing::RunKeysProgram;
using tsifromer::testing::StateLine;
using tsifromer::testing::UnknownLine;

constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;

// Bytes that are neither a number nor a line break, the same on every run.
std::string Junk(std::size_t count) {
    std::string text(count, '\0');
    std::uint32_t seed = 77;
    for (char& c : text) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
        if (c == '\n') c = 'x';
    }
    return text;
}

struct LongLineRow {
    const char* name;
    std::string text;
    const char* value;  // the answer to "parse", HEX20; nullptr when the text faults
    double result;      // Accumulator after "=" applies it
    const char* shown;  // the display after "="
};

TEST(KeysProgramHostileInput, TenMegabyteTextsConvertOrFaultWhole) {
    const std::size_t half = kTenMegabytes / 2;
    const LongLineRow rows[] = {
        {"ten megabytes of digits", std::string(kTenMegabytes, '7'), nullptr, 0, nullptr},
        {"a number between five megabytes of blanks on each side",
         std::string(half, ' ') + "1,5" + std::string(half, ' '), "3FFFC000000000000000", 1.5,
         "1,5"},
        {"a one ten megabytes below the separator", "0," + std::string(kTenMegabytes, '0') + "1",
         "00000000000000000000", 0, "0"},
        {"a fraction of ten megabytes of zeros after a one overflows as one integer",
         "1," + std::string(kTenMegabytes, '0'), nullptr, 0, nullptr},
        {"five thousand nines after the separator", "0," + std::string(5000, '9'), nullptr, 0,
         nullptr},
        {"ten megabytes of junk", Junk(kTenMegabytes), nullptr, 0, nullptr},
        {"an exponent with a hundred thousand leading zeros", "1E" + std::string(100000, '0') + "3",
         "4008FA00000000000000", 1000, "1000"},
    };
    for (const LongLineRow& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun run =
            RunKeysProgram("sep ,\nparse " + row.text + "\nset " + row.text + "\n=\n" + row.text);
        EXPECT_EQ(run.exitCode, 0);
        std::string expected = StateLine(0, 0, 0, 0, "");
        if (row.value != nullptr) {
            expected += "value=" + std::string(row.value) + "\n" + StateLine(1, 0, 0, 0, row.text) +
                        StateLine(0, 0, row.result, 0, row.shown);
        } else {
            expected += ConvertFaultLine(row.text) + StateLine(1, 0, 0, 0, row.text) +
                        ConvertFaultLine(row.text) + StateLine(1, 0, 0, 0, row.text);
        }
        expected += UnknownLine(row.text);  // a last line without LF counts
        EXPECT_EQ(run.out.size(), expected.size());
        EXPECT_TRUE(run.out == expected);  // not EXPECT_EQ: a failure would print megabytes
    }
}

TEST(KeysProgramHostileInput, BytesNoKeyTypesAreQuotedExactly) {
    const std::string nul(1, '\0');
    const std::string texts[] = {
        nul,
        "1" + nul + "5",
        "\x01\x02\x03",
        "\x7F",
        "\x1B[2J5",
        "\t5",
        "5\r",
        "\xFF\xFE\xFD",
        "\xC3",          // a UTF-8 sequence cut short
        "\xED\xA0\x80",  // a surrogate, invalid in UTF-8
        "1\xD9\xAB"
        "5",  // the Arabic decimal separator
        "\xEF\xBB\xBF"
        "5",          // a byte order mark before the number
        "5\xC2\xA0",  // a no-break space after it
    };
    std::string input = "sep ,\n";
    std::string expected = StateLine(0, 0, 0, 0, "");
    for (const std::string& text : texts) {
        input += "set " + text + "\nsqr\nparse " + text + "\n" + text + "\nc\n";
        expected += StateLine(1, 0, 0, 0, text) + ConvertFaultLine(text) +
                    StateLine(1, 0, 0, 0, text) + ConvertFaultLine(text) + UnknownLine(text) +
                    StateLine(0, 0, 0, 0, "0");
    }
    const ProgramRun run = RunKeysProgram(input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, expected);
}

}  // namespace
