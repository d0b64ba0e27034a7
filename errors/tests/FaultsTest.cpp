#include <gtest/gtest.h>

#include "errors/FaultText.h"
#include "errors/Faults.h"

namespace tsifromer {
namespace {

TEST(FaultKinds, ConversionFaultQuotesTheWholeTextBlanksIncluded) {
    EXPECT_EQ(EConvertError::InvalidFloat("").Message(), "'' is not a valid floating point value");
    EXPECT_EQ(EConvertError::InvalidFloat(" 12a ").Message(),
              "' 12a ' is not a valid floating point value");
    const std::string withNul(
        "1\0"
        "2",
        3);
    EXPECT_EQ(EConvertError::InvalidFloat(withNul).Message(),
              "'" + withNul + "' is not a valid floating point value");
}

TEST(FaultKinds, CommandFaultsHaveTheirKindsAndMessages) {
    const Exception& invalid = InvalidOperation();
    EXPECT_STREQ(InvalidOperation().ClassName(), "EInvalidOp");
    EXPECT_EQ(invalid.Message(), "Invalid floating point operation");
    EXPECT_STREQ(DivisionByZero().ClassName(), "EZeroDivide");
    EXPECT_EQ(DivisionByZero().Message(), "Floating point division by zero");
    EXPECT_STREQ(Overflow().ClassName(), "EOverflow");
    EXPECT_EQ(Overflow().Message(), "Floating point overflow");
    EXPECT_STREQ(OutOfMemory().ClassName(), "EOutOfMemory");
    EXPECT_EQ(OutOfMemory().Message(), "Out of memory");
}

TEST(FaultKinds, MathFaultsAreExternalAndCaughtByTheirBases) {
    EXPECT_THROW(throw DivisionByZero(), EMathError);
    EXPECT_THROW(throw Overflow(), EExternal);
    EXPECT_THROW(throw InvalidOperation(), Exception);
    EXPECT_THROW(throw OutOfMemory(), EHeapException);
    EXPECT_THROW(throw EConvertError::InvalidFloat("x"), Exception);
}

struct StatusRow {
    std::uint32_t code;
    const char* kind;
    const char* message;
};

TEST(FaultKinds, SystemFaultsBecomeTheirKindByStatusCode) {
    const StatusRow rows[] = {
        {status::kFltInvalidOperation, "EInvalidOp", "Invalid floating point operation"},
        {status::kFltStackCheck, "EInvalidOp", "Invalid floating point operation"},
        {status::kFltInexactResult, "EInvalidOp", "Invalid floating point operation"},
        {status::kFltDivideByZero, "EZeroDivide", "Floating point division by zero"},
        {status::kFltOverflow, "EOverflow", "Floating point overflow"},
        {status::kFltUnderflow, "EUnderflow", "Floating point underflow"},
        {status::kFltDenormalOperand, "EUnderflow", "Floating point underflow"},
        {status::kIntDivideByZero, "EDivByZero", "Division by zero"},
        {status::kArrayBoundsExceeded, "ERangeError", "Range check error"},
        {status::kIntOverflow, "EIntOverflow", "Integer overflow"},
        {status::kPrivilegedInstruction, "EPrivilege", "Privileged instruction"},
        {status::kControlCExit, "EControlC", "Control-C hit"},
        {status::kStackOverflow, "EStackOverflow", "Stack overflow"},
        {0xC0001234, "EExternalException", "External exception C0001234"},
    };
    for (const StatusRow& row : rows) {
        SCOPED_TRACE(row.kind);
        SystemFaultRecord record;
        record.statusCode = row.code;
        try {
            RaiseSystemFault(record);
        } catch (const EExternal& e) {
            EXPECT_STREQ(e.ClassName(), row.kind);
            EXPECT_EQ(e.Message(), row.message);
            EXPECT_EQ(e.StatusCode(), row.code);
        }
    }
}

TEST(FaultKinds, AccessViolationNamesModuleAndAccess) {
    SystemFaultRecord record;
    record.statusCode = status::kAccessViolation;
    record.faultAddress = 0x1234;
    record.moduleName = "tsifromer";
    record.accessWasRead = false;
    record.accessedAddress = 0x10;
    try {
        RaiseSystemFault(record);
    } catch (const EAccessViolation& e) {
        EXPECT_EQ(e.Message(),
                  "Access violation at address 0000000000001234 in module 'tsifromer'. "
                  "Write of address 0000000000000010");
    }
}

TEST(FaultBoxText, FullStopFollowsEveryCharacterAboveTheFullStop) {
    struct Row {
        const char* message;
        const char* text;
    } rows[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"'12a' is not a valid floating point value", "'12a' is not a valid floating point value."},
        {"", ""},
        {"ends.", "ends."},
        {"ends ", "ends "},
        {"ends!", "ends!"},
        {"ends'", "ends'"},
        {"ends)", "ends)"},
        {"ends,", "ends,"},
        {"ends-", "ends-"},
        {"ends/", "ends/."},
        {"ends:", "ends:."},
        {"ends7", "ends7."},
        {"Цифромер", "Цифромер."},  // a multi-byte last character
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(WithFinalFullStop(row.message), row.text);
    }
}

}  // namespace
}  // namespace tsifromer
