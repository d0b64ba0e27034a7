#include <gtest/gtest.h>

#include <string>

#include "errors/Faults.h"
#include "numtext/DecimalChar.h"
#include "numtext/Format.h"
#include "numtext/Parse.h"
#include "tests/support/SavedDecimalChar.h"

namespace tsifromer {
namespace {

TEST(SeparatorFromText, OneByteIsTheSeparatorAnythingElseIsFullStop) {
    EXPECT_EQ(SeparatorFromText(","), ',');
    EXPECT_EQ(SeparatorFromText("."), '.');
    EXPECT_EQ(SeparatorFromText("'"), '\'');
    EXPECT_EQ(SeparatorFromText("\xB7"), '\xB7');   // one byte of an 8-bit code page
    EXPECT_EQ(SeparatorFromText("\xD9\xAB"), '.');  // the Arabic separator in UTF-8
    EXPECT_EQ(SeparatorFromText(",,"), '.');
    EXPECT_EQ(SeparatorFromText(""), '.');
    EXPECT_EQ(SeparatorFromText(nullptr), '.');
}

// A locale may define any byte as its decimal point; one the parser reads as part of a number
// would turn "1,5" into other digits, so it gives "." just as a separator of two bytes does.
TEST(SeparatorFromText, CharacterThatIsPartOfANumberGivesFullStop) {
    struct Row {
        const char* name;
        const char* characters;
        bool accepted;
    };
    const Row rows[] = {
        {"digits", "0123456789", false},
        {"signs", "+-", false},
        {"exponent letters", "Ee", false},
        {"the blank the parser skips", " ", false},
        {"common separators", ",.'", true},
        {"characters the parser gives no meaning", ";_\t/Dd\xB7", true},
    };
    for (const Row& row : rows) {
        for (const char* c = row.characters; *c != '\0'; ++c) {
            SCOPED_TRACE(std::string(row.name) + ": '" + *c + "'");
            const char text[2] = {*c, '\0'};
            EXPECT_EQ(SeparatorFromText(text), row.accepted ? *c : '.');
        }
    }
}

TEST(DecimalChar, SetSeparatorAppliesTheSameRule) {
    const SavedDecimalChar saved;
    SetDecimalSeparator(";");
    EXPECT_EQ(DecimalChar(), ';');
    SetDecimalSeparator("\xD9\xAB");
    EXPECT_EQ(DecimalChar(), '.');
    SetDecimalSeparator(";");
    SetDecimalSeparator("7");
    EXPECT_EQ(DecimalChar(), '.');
}

// The one-argument forms, which the window and the driver call.
TEST(DecimalChar, BothConversionsReadTheSeparatorAtEachCall) {
    const SavedDecimalChar saved;
    SetDecimalSeparator(",");
    EXPECT_EQ(FormatDisplayNumber(2.5L), "2,5");
    EXPECT_EQ(ParseDisplayNumber("0,5"), 0.5L);
    SetDecimalSeparator(".");
    EXPECT_EQ(FormatDisplayNumber(2.5L), "2.5");
    EXPECT_THROW(ParseDisplayNumber("0,5"), EConvertError);
}

TEST(DecimalChar, ConversionsGivenASeparatorLeaveTheOneInForceAlone) {
    const SavedDecimalChar saved;
    SetDecimalSeparator(";");
    EXPECT_EQ(FormatDisplayNumber(2.5L, ','), "2,5");
    EXPECT_EQ(ParseDisplayNumber("0,5", ','), 0.5L);
    EXPECT_THROW(ParseDisplayNumber("0;5", ','), EConvertError);
    EXPECT_EQ(DecimalChar(), ';');
}

}  // namespace
}  // namespace tsifromer
