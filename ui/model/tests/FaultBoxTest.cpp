#include <gtest/gtest.h>

#include <string>

#include "ui/model/FaultBox.h"

namespace tsifromer {
namespace {

TEST(FaultBox, EachFaultOfACommandShowsItsMessageWithAFullStop) {
    struct Row {
        const char* name;
        Exception fault;
        const char* text;
    };
    const Row rows[] = {
        {"empty display", EConvertError::InvalidFloat(""),
         "'' is not a valid floating point value."},
        {"display quoted as typed", EConvertError::InvalidFloat(" <b>1</b> "),
         "' <b>1</b> ' is not a valid floating point value."},
        {"division by zero", DivisionByZero(), "Floating point division by zero."},
        {"invalid operation", InvalidOperation(), "Invalid floating point operation."},
        {"overflow", Overflow(), "Floating point overflow."},
        {"out of memory", OutOfMemory(), "Out of memory."},
        {"already ends in a full stop", Exception("Done."), "Done."},
        {"ends in a byte below the full stop", Exception("Stop!"), "Stop!"},
        {"ends in a Cyrillic letter", Exception("Ошибка"), "Ошибка."},
        {"empty message", Exception(""), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FaultBox(row.fault, "Цифромер"), (MessageBoxRequest{row.text, "Цифромер", 0x10}));
    }
}

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::string Quoted(std::string_view text) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string.
    std::string quoted;
    quoted.append("'").append(text).append("' is not a valid floating point value.");
    return quoted;
}

TEST(FaultBox, ConversionFaultQuotesAtMost64CharactersOfTheText) {
    const std::string ellipsis = "…";
    const std::string replacement = "\uFFFD";
    const std::string suffix = "' is not a valid floating point value";
    struct Row {
        const char* name;
        std::string text;
        std::string quoted;  // as the box shows it between the quotes
    };
    const Row rows[] = {
        {"no character", "", ""},
        {"one character", "x", "x"},
        {"63 characters", std::string(63, '1'), std::string(63, '1')},
        {"64 characters", std::string(64, '1'), std::string(64, '1')},
        {"65 characters", std::string(65, '1'), std::string(64, '1') + ellipsis},
        {"64 Cyrillic letters", Repeat("ж", 64), Repeat("ж", 64)},
        {"65 Cyrillic letters", Repeat("ж", 65), Repeat("ж", 64) + ellipsis},
        {"65 four-byte characters", Repeat("\U0001F600", 65), Repeat("\U0001F600", 64) + ellipsis},
        {"cut right after a two-byte letter", std::string(63, 'a') + "жb",
         std::string(63, 'a') + "ж" + ellipsis},
        // A letter and the combining marks after it are one character, cut as a whole.
        {"64 letters with a mark each", Repeat("e\u0301", 64), Repeat("e\u0301", 64)},
        {"65 letters with a mark each", Repeat("e\u0301", 65), Repeat("e\u0301", 64) + ellipsis},
        {"the 64th letter keeps its mark", std::string(63, 'a') + "e\u0301" + "b",
         std::string(63, 'a') + "e\u0301" + ellipsis},
        {"the 64th letter keeps all its marks", std::string(63, 'a') + "e\u0301\u0323\u0308b",
         std::string(63, 'a') + "e\u0301\u0323\u0308" + ellipsis},
        {"the 65th letter goes with its marks", std::string(64, 'a') + "e\u0301\u0323",
         std::string(64, 'a') + ellipsis},
        {"spacing and enclosing marks, outside the common blocks",
         Repeat("\u0B95\u0BBE", 32) + Repeat("1\u20DD", 33),
         Repeat("\u0B95\u0BBE", 32) + Repeat("1\u20DD", 32) + ellipsis},
        {"marks at the start are a character each", "\u0301\u0301" + std::string(62, 'a'),
         "\u0301\u0301" + std::string(62, 'a')},
        {"marks at the start cut as characters", "\u0301\u0301" + std::string(63, 'a'),
         "\u0301\u0301" + std::string(62, 'a') + ellipsis},
        {"a mark stays with the invalid byte before it", "\xFF\u0301" + std::string(64, 'a'),
         replacement + "\u0301" + std::string(63, 'a') + ellipsis},
        {"a character keeps at most 30 marks", "a" + Repeat("\u0301", 100),
         "a" + Repeat("\u0301", 30 + 63) + ellipsis},
        {"short invalid UTF-8 quoted as it is",
         "\xFF\xFE"
         "1\xC0\x80",
         "\xFF\xFE"
         "1\xC0\x80"},
        {"each invalid byte is one character", std::string(70, '\xFF'),
         Repeat(replacement, 64) + ellipsis},
        {"a cut-off sequence is two characters", "\xE2\x82" + std::string(63, 'a'),
         Repeat(replacement, 2) + std::string(62, 'a') + ellipsis},
        {"surrogates and overlong forms are invalid", Repeat("\xED\xA0\x80\xE0\x80\xAF", 11),
         Repeat(replacement, 64) + ellipsis},
        {"beyond U+10FFFF is invalid", Repeat("\xF4\x90\x80\x80", 17),
         Repeat(replacement, 64) + ellipsis},
        {"short text with a NUL byte",
         std::string("1\0"
                     "2",
                     3),
         std::string("1\0"
                     "2",
                     3)},
        {"NUL bytes in a long text show as their symbol", std::string(65, '\0'),
         Repeat("␀", 64) + ellipsis},
        {"short text with control characters", "\t1\n2\r\x7F", "\t1\n2\r\x7F"},
        {"control characters in a long text show as their symbols",
         "\n\r\t\x1B\x7F" + std::string(60, '5'), "␊␍␉␛␡" + std::string(59, '5') + ellipsis},
        {"line and paragraph separators show as the newline symbol",
         "\xC2\x85\u2028\u2029" + std::string(62, '5'), "␤␤␤" + std::string(61, '5') + ellipsis},
        {"the message's own end inside the text", Repeat(suffix, 2),
         Repeat(suffix, 2).substr(0, 64) + ellipsis},
        {"ten megabytes", std::string(10 << 20, '9'), std::string(64, '9') + ellipsis},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const EConvertError fault = EConvertError::InvalidFloat(row.text);
        EXPECT_EQ(FaultBox(fault, "Цифромер").text, Quoted(row.quoted));
        // The fault's own message, which the driver prints, stays whole.
        EXPECT_EQ(fault.Message(), "'" + row.text + suffix);
    }
}

TEST(FaultBox, AShortenedQuoteIsTheTextItselfWithNothingAdded) {
    // Each unit is one character: a cut never comes between a letter and its marks, nor inside
    // a sequence a joiner holds together.
    const char* const units[] = {"1", "e\u0301", "e\u0301\u0323\u0308", "\u0B95\u0BBE", "1\u20DD"};
    for (const std::string unit : units) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(FaultBox(EConvertError::InvalidFloat(Repeat(unit, 65)), "t").text,
                  Quoted(Repeat(unit, 64) + "…"));
    }
    for (const std::string unit : {"\U0001F44D\U0001F3FD", "\U0001F468\u200D\U0001F469"}) {
        SCOPED_TRACE(unit);
        const std::string shown = FaultBox(EConvertError::InvalidFloat(Repeat(unit, 40)), "t").text;
        EXPECT_EQ(shown.find("\u200B"), std::string::npos);
        EXPECT_EQ(shown.substr(1, 4 * unit.size()), Repeat(unit, 4));
    }
}

TEST(FaultBox, OtherMessagesStayWhole) {
    const std::string longText(100, 'x');
    EXPECT_EQ(FaultBox(Exception(longText), "t").text, longText + ".");
    // Only the text a conversion fault carries is quoted, whatever its message looks like.
    EXPECT_EQ(
        FaultBox(Exception("'" + longText + "' is not a valid floating point value"), "t").text,
        "'" + longText + "' is not a valid floating point value.");
}

TEST(FaultBox, OnlyTheAbortKindIsSilent) {
    EXPECT_TRUE(IsSilentFault(EAbort("")));
    EXPECT_FALSE(IsSilentFault(EConvertError::InvalidFloat("x")));
    EXPECT_FALSE(IsSilentFault(Overflow()));
    EXPECT_FALSE(IsSilentFault(Exception("x")));
}

TEST(LastResortText, FormatsKindModuleOffsetAndMessage) {
    const std::string zeros(2 * sizeof(std::uintptr_t) - 4, '0');
    EXPECT_EQ(
        LastResortText("EConvertError", "tsifromer", 0x1A2B, "'x' is bad"),
        "Exception EConvertError in module tsifromer at " + zeros + "1A2B.\r\n'x' is bad.\r\n");
    // Only a final "." is left alone: "!" gets one here, unlike in the error box.
    EXPECT_EQ(LastResortText("Exception", "m", 0, "Stop!"),
              "Exception Exception in module m at " + zeros + "0000.\r\nStop!.\r\n");
    EXPECT_EQ(LastResortText("Exception", "m", 0, "Done."),
              "Exception Exception in module m at " + zeros + "0000.\r\nDone.\r\n");
    EXPECT_EQ(LastResortText("Exception", "m", 0, ""),
              "Exception Exception in module m at " + zeros + "0000.\r\n\r\n");
}

TEST(LastResortText, IsCutTo1023BytesOnACharacterBoundary) {
    EXPECT_EQ(LastResortText("E", "m", 0, std::string(2000, 'x')).size(), 1023u);
    // Pad so that a two-byte letter straddles the limit: it goes whole.
    const std::size_t header = LastResortText("E", "m", 0, "").size() - 2;
    const std::string message = std::string(1022 - header, 'x') + "жжж";
    const std::string cut = LastResortText("E", "m", 0, message);
    EXPECT_EQ(cut.size(), 1022u);
    EXPECT_EQ(cut.substr(header), std::string(1022 - header, 'x'));
}

TEST(LastResortBox, IsTaskModalUnderApplicationError) {
    MessageBoxRequest request;
    try {
        throw Overflow();
    } catch (...) {
        request = LastResortBox(FaultInFlight(), "tsifromer", 0);
    }
    EXPECT_EQ(request.caption, "Application Error");
    EXPECT_EQ(request.flags, 0x2010u);
    EXPECT_EQ(request.text.substr(0, 40), "Exception EOverflow in module tsifromer ");
}

}  // namespace
}  // namespace tsifromer
