#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "errors/FaultText.h"
#include "errors/Faults.h"

namespace tsifromer {
namespace {

TEST(FaultKinds, ConversionFaultQuotesTheWholeTextBlanksIncludedAndCarriesIt) {
    EXPECT_EQ(EConvertError::InvalidFloat("").Message(), "'' is not a valid floating point value");
    EXPECT_EQ(EConvertError::InvalidFloat(" 12a ").Message(),
              "' 12a ' is not a valid floating point value");
    const std::string withNul(
        "1\0"
        "2",
        3);
    const EConvertError fault = EConvertError::InvalidFloat(withNul);
    EXPECT_EQ(fault.Message(), "'" + withNul + "' is not a valid floating point value");
    EXPECT_EQ(fault.Text(), withNul);
    EXPECT_EQ(EConvertError::InvalidFloat(" 12a ").Text(), " 12a ");
    EXPECT_EQ(EConvertError::MessageQuoting("x\xE2\x80\xA6"),
              "'x\xE2\x80\xA6' is not a valid floating point value");
}

// The text is held inside the message, once: it must follow the message through copies, moves
// and assignments, whatever the text holds, the message's own words and quote included.
TEST(FaultKinds, ConversionFaultKeepsItsTextThroughCopiesAndMoves) {
    const std::string texts[] = {"", "1a", "x' is not a valid floating point value",
                                 std::string(1000, '7') + "'"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        EConvertError original = EConvertError::InvalidFloat(text);
        const EConvertError copy = original;
        EConvertError moved = std::move(original);
        EXPECT_EQ(copy.Text(), text);
        EXPECT_EQ(moved.Text(), text);
        moved = EConvertError::InvalidFloat("5 5");
        EXPECT_EQ(moved.Text(), "5 5");
        moved = copy;
        EXPECT_EQ(moved.Text(), text);
        EXPECT_EQ(moved.Message(), EConvertError::MessageQuoting(text));
    }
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

// A factory's fault is the one that the system's status code for it becomes.
TEST(FaultKinds, CommandFaultsAreTheSystemFaultsOfTheirStatusCodes) {
    const EInvalidOp invalid = InvalidOperation();
    const EZeroDivide zeroDivide = DivisionByZero();
    const EOverflow overflow = Overflow();
    for (const EExternal* made :
         {static_cast<const EExternal*>(&invalid), static_cast<const EExternal*>(&zeroDivide),
          static_cast<const EExternal*>(&overflow)}) {
        SCOPED_TRACE(made->ClassName());
        SystemFaultRecord record;
        record.statusCode = made->StatusCode();
        ASSERT_NE(record.statusCode, 0u);
        try {
            RaiseSystemFault(record);
        } catch (const EExternal& raised) {
            EXPECT_STREQ(raised.ClassName(), made->ClassName());
            EXPECT_EQ(raised.Message(), made->Message());
        }
    }
}

TEST(FaultKinds, StatusCodeZeroIsAnExternalExceptionOfItsOwn) {
    SystemFaultRecord record;
    try {
        RaiseSystemFault(record);
    } catch (const EExternalException& e) {
        EXPECT_EQ(e.Message(), "External exception 0");
        EXPECT_EQ(e.StatusCode(), 0u);
    }
}

// An address as the messages write it: as many hex digits as a pointer has, 8 on 32-bit x86.
std::string Address(const std::string& hex) {
    return std::string(2 * sizeof(std::uintptr_t) - hex.size(), '0') + hex;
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
        EXPECT_EQ(e.Message(), "Access violation at address " + Address("1234") +
                                   " in module 'tsifromer'. Write of address " + Address("10"));
    }
}

TEST(FaultKinds, AccessViolationWithoutModuleNamesTheAccess) {
    SystemFaultRecord record;
    record.statusCode = status::kAccessViolation;
    record.faultAddress = 0xFEDCBA98;
    record.accessedAddress = 0;
    try {
        RaiseSystemFault(record);
    } catch (const EAccessViolation& e) {
        EXPECT_EQ(e.Message(), "Access violation at address " + Address("FEDCBA98") +
                                   ". Read of address " + Address("0"));
        EXPECT_EQ(e.StatusCode(), status::kAccessViolation);
    }
}

// What a guard's catch (...) learns of each kind of exception.
TEST(FaultInFlight, GivesTheFaultToReportForWhateverWasThrown) {
    struct Row {
        const char* name;
        void (*raise)();
        const char* className;
        const char* message;
        bool ours;  // a fault of our tree to show
        bool outOfMemory;
    };
    const Row rows[] = {
        {"a command fault", [] { throw DivisionByZero(); }, "EZeroDivide",
         "Floating point division by zero", true, false},
        {"a conversion fault", [] { throw EConvertError::InvalidFloat("1x"); }, "EConvertError",
         "'1x' is not a valid floating point value", true, false},
        {"the silent kind", [] { throw EAbort("quiet"); }, "EAbort", "quiet", true, false},
        {"our own out-of-memory fault", [] { throw OutOfMemory(); }, "EOutOfMemory",
         "Out of memory", true, false},
        {"memory that ran out", [] { throw std::bad_alloc(); }, "EOutOfMemory", "Out of memory",
         true, true},
        {"another standard exception", [] { throw std::runtime_error("no such thing"); },
         "Exception", "no such thing", false, false},
        {"no exception class", [] { throw 42; }, "Exception", "Unknown fault", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            row.raise();
        } catch (...) {
            const CaughtFault caught = FaultInFlight();
            EXPECT_EQ(caught.className, row.className);
            EXPECT_EQ(caught.message, row.message);
            EXPECT_EQ(caught.outOfMemory, row.outOfMemory);
            ASSERT_EQ(caught.fault != nullptr, row.ours);
            if (caught.fault != nullptr) {
                EXPECT_EQ(caught.fault->ClassName(), caught.className);
                EXPECT_EQ(caught.fault->Message(), caught.message);
            }
        }
    }
}

TEST(FaultInFlight, HandsOverTheCaughtObjectItself) {
    try {
        throw EConvertError::InvalidFloat(" 7,5 ");
    } catch (...) {
        const CaughtFault caught = FaultInFlight();
        const auto* convert = dynamic_cast<const EConvertError*>(caught.fault);
        ASSERT_NE(convert, nullptr);
        EXPECT_EQ(convert->Text(), " 7,5 ");
    }
}

TEST(FaultText, AddressesHaveAllTheirDigitsInUpperCase) {
    EXPECT_EQ(AddressText(0), std::string(2 * sizeof(std::uintptr_t), '0'));
    EXPECT_EQ(AddressText(0xABC), std::string(2 * sizeof(std::uintptr_t) - 3, '0') + "ABC");
    EXPECT_EQ(AddressText(~std::uintptr_t{0}), std::string(2 * sizeof(std::uintptr_t), 'F'));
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
