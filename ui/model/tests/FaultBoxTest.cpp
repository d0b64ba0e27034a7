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

TEST(FaultBox, OnlyTheAbortKindIsSilent) {
    EXPECT_TRUE(IsSilentFault(EAbort("")));
    EXPECT_FALSE(IsSilentFault(EConvertError("x")));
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
    const MessageBoxRequest request = LastResortBox(Overflow(), "tsifromer", 0);
    EXPECT_EQ(request.caption, "Application Error");
    EXPECT_EQ(request.flags, 0x2010u);
    EXPECT_EQ(request.text.substr(0, 40), "Exception EOverflow in module tsifromer ");
}

}  // namespace
}  // namespace tsifromer
