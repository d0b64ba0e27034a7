/*
 * Checks the faults from the outside: they are built by the factories or thrown through
 * RaiseSystemFault, and their class name, message and status code are compared with literals, so a
 * slip in the fault table shows here. RaisedFor turns a throw into a value that table-driven tests
 * can compare row by row, and ForAddressWidth picks the text that fits the build's pointer size.
 * The FaultInFlight tests throw real exceptions and look at the result inside the catch block,
 * where its views are still valid. The last tests cover the address text and the error box's full
 * stop.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <optional>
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
    // The literal is split because "\02" would be read as one octal escape. The length 3 is passed
    // because construction from a bare pointer would stop at the NUL.
    const std::string withNul(
        "1\0"
        "2",
        3);
    const EConvertError fault = EConvertError::InvalidFloat(withNul);
    EXPECT_EQ(fault.Message(), "'" + withNul + "' is not a valid floating point value");
    // Text() skips the opening quote and takes the stored count of 3 bytes, so a NUL inside does
    // not cut it short.
    EXPECT_EQ(fault.Text(), withNul);
    EXPECT_EQ(EConvertError::InvalidFloat(" 12a ").Text(), " 12a ");
    EXPECT_EQ(EConvertError::MessageQuoting("x\xE2\x80\xA6"),
              "'x\xE2\x80\xA6' is not a valid floating point value");
}

// The text is held inside the message, once: it must follow the message through copies, moves
// and assignments, whatever the text holds, the message's own words and quote included.
TEST(FaultKinds, ConversionFaultKeepsItsTextThroughCopiesAndMoves) {
    // The third text contains the message's own ending, so finding the text by searching for the
    // closing quote would yield just "x". The last is 1001 bytes and ends in a quote, which puts
    // two quotes in a row in the message.
    const std::string texts[] = {"", "1a", "x' is not a valid floating point value",
                                 std::string(1000, '7') + "'"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        EConvertError original = EConvertError::InvalidFloat(text);
        const EConvertError copy = original;
        // The original is not read after this, since a moved-from string has unspecified contents.
        EConvertError moved = std::move(original);
        EXPECT_EQ(copy.Text(), text);
        EXPECT_EQ(moved.Text(), text);
        // Assignment has to replace the stored size together with the message: it drops to 3 here
        // and returns to the copy's size below, 1001 for the longest text. A stale size would cut
        // the view in the wrong place.
        moved = EConvertError::InvalidFloat("5 5");
        EXPECT_EQ(moved.Text(), "5 5");
        moved = copy;
        EXPECT_EQ(moved.Text(), text);
        EXPECT_EQ(moved.Message(), EConvertError::MessageQuoting(text));
    }
}

TEST(FaultKinds, CommandFaultsHaveTheirKindsMessagesAndStatusCodes) {
    // Binding the temporary to a const reference keeps it alive to the end of the test, and as the
    // whole derived object. StatusCode is asked of fresh faults below because Exception does not
    // have it.
    const Exception& invalid = InvalidOperation();
    EXPECT_STREQ(InvalidOperation().ClassName(), "EInvalidOp");
    EXPECT_EQ(invalid.Message(), "Invalid floating point operation");
    EXPECT_EQ(InvalidOperation().StatusCode(), 0xC0000090u);
    EXPECT_STREQ(DivisionByZero().ClassName(), "EZeroDivide");
    EXPECT_EQ(DivisionByZero().Message(), "Floating point division by zero");
    EXPECT_EQ(DivisionByZero().StatusCode(), 0xC000008Eu);
    EXPECT_STREQ(Overflow().ClassName(), "EOverflow");
    EXPECT_EQ(Overflow().Message(), "Floating point overflow");
    EXPECT_EQ(Overflow().StatusCode(), 0xC0000091u);
    EXPECT_STREQ(OutOfMemory().ClassName(), "EOutOfMemory");
    EXPECT_EQ(OutOfMemory().Message(), "Out of memory");
}

TEST(FaultKinds, MathFaultsAreExternalAndCaughtByTheirBases) {
    // EXPECT_THROW matches as a catch clause does, so naming a base class tests the inheritance.
    // EOverflow, for example, reaches EExternal through EMathError.
    EXPECT_THROW(throw DivisionByZero(), EMathError);
    EXPECT_THROW(throw Overflow(), EExternal);
    EXPECT_THROW(throw InvalidOperation(), Exception);
    EXPECT_THROW(throw OutOfMemory(), EHeapException);
    EXPECT_THROW(throw EConvertError::InvalidFloat("x"), Exception);
}

// What RaiseSystemFault throws for a record; nothing when it throws no fault of the tree, which
// the callers report as a failure.
struct Raised {
    std::string kind;
    std::string message;
    std::uint32_t statusCode;
};

// Catches by reference, so that ClassName still answers for the derived kind, and copies the
// strings out because the fault ends with the catch block.
std::optional<Raised> RaisedFor(const SystemFaultRecord& record) {
    try {
        RaiseSystemFault(record);
    } catch (const EExternal& e) {
        return Raised{e.ClassName(), e.Message(), e.StatusCode()};
    }
    return std::nullopt;
}

TEST(FaultKinds, SystemFaultsBecomeTheirKindByStatusCode) {
    // Code 0xC0000092 is looked up as 0xC0000090 and so becomes EInvalidOp, yet the fault must
    // keep 0xC0000092. Code 0 must skip the table, where it would otherwise match the
    // out-of-memory row, and end as an external exception printed without padding.
    const struct Row {
        std::uint32_t code;
        const char* kind;
        const char* message;
    } rows[] = {
        {0xC0000090, "EInvalidOp", "Invalid floating point operation"},
        {0xC0000092, "EInvalidOp", "Invalid floating point operation"},
        {0xC000008F, "EInvalidOp", "Invalid floating point operation"},
        {0xC000008E, "EZeroDivide", "Floating point division by zero"},
        {0xC0000091, "EOverflow", "Floating point overflow"},
        {0xC0000093, "EUnderflow", "Floating point underflow"},
        {0xC000008D, "EUnderflow", "Floating point underflow"},
        {0xC0000094, "EDivByZero", "Division by zero"},
        {0xC000008C, "ERangeError", "Range check error"},
        {0xC0000095, "EIntOverflow", "Integer overflow"},
        {0xC0000096, "EPrivilege", "Privileged instruction"},
        {0xC000013A, "EControlC", "Control-C hit"},
        {0xC00000FD, "EStackOverflow", "Stack overflow"},
        {0xC0001234, "EExternalException", "External exception C0001234"},
        {0, "EExternalException", "External exception 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        SystemFaultRecord record;
        record.statusCode = row.code;
        const std::optional<Raised> raised = RaisedFor(record);
        // An assertion rather than an expectation, because the lines below dereference the
        // optional.
        ASSERT_TRUE(raised.has_value()) << "nothing thrown";
        EXPECT_EQ(raised->kind, row.kind);
        EXPECT_EQ(raised->message, row.message);
        EXPECT_EQ(raised->statusCode, row.code);
    }
}

// The text of a 32-bit build or of a 64-bit one, whichever this is: addresses have as many
// digits as a pointer has.
const char* ForAddressWidth(const char* eightDigits, const char* sixteenDigits) {
    return sizeof(std::uintptr_t) == 4 ? eightDigits : sixteenDigits;
}

TEST(FaultKinds, AccessViolationNamesTheAddressesTheModuleAndTheAccess) {
    // The second fault address has its top bit set, so a sign extension on the way to 64 bits
    // would show as leading F digits. Its empty module name must drop the whole "in module" part.
    const struct Row {
        const char* name;
        std::uintptr_t faultAddress;
        const char* moduleName;
        bool accessWasRead;
        std::uintptr_t accessedAddress;
        const char* message32;
        const char* message64;
    } rows[] = {
        {"a write in a named module", 0x1234, "tsifromer", false, 0x10,
         "Access violation at address 00001234 in module 'tsifromer'. Write of address 00000010",
         "Access violation at address 0000000000001234 in module 'tsifromer'. Write of address "
         "0000000000000010"},
        {"a read without a module", 0xFEDCBA98, "", true, 0,
         "Access violation at address FEDCBA98. Read of address 00000000",
         "Access violation at address 00000000FEDCBA98. Read of address 0000000000000000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SystemFaultRecord record;
        record.statusCode = 0xC0000005;
        record.faultAddress = row.faultAddress;
        record.moduleName = row.moduleName;
        record.accessWasRead = row.accessWasRead;
        record.accessedAddress = row.accessedAddress;
        const std::optional<Raised> raised = RaisedFor(record);
        ASSERT_TRUE(raised.has_value()) << "nothing thrown";
        EXPECT_EQ(raised->kind, "EAccessViolation");
        EXPECT_EQ(raised->message, ForAddressWidth(row.message32, row.message64));
        EXPECT_EQ(raised->statusCode, 0xC0000005u);
    }
}

// What a guard's catch (...) learns of each kind of exception.
TEST(FaultInFlight, GivesTheFaultToReportForWhateverWasThrown) {
    struct Row {
        const char* name;
        // A lambda without captures converts to this plain pointer, so each row can throw a
        // different type.
        void (*raise)();
        const char* className;
        const char* message;
        bool ours;  // a fault of our tree to show
        bool outOfMemory;
    };
    // The two out-of-memory rows differ only in the flag: our own fault is caught first as an
    // Exception, while std::bad_alloc is replaced by the fault made at start-up and sets it. The
    // thrown int also counts as ours, because a ready-made fault stands in for it.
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
            // Must stay inside the catch block: FaultInFlight rethrows, and with no exception in
            // flight that would terminate the program.
            const CaughtFault caught = FaultInFlight();
            EXPECT_EQ(caught.className, row.className);
            EXPECT_EQ(caught.message, row.message);
            EXPECT_EQ(caught.outOfMemory, row.outOfMemory);
            // Only the std::runtime_error row expects null here; its message comes from what()
            // alone.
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
        // The cast succeeds only if the pointer leads to the thrown object with its full type; a
        // copy made as a plain Exception would have lost Text().
        const auto* convert = dynamic_cast<const EConvertError*>(caught.fault);
        ASSERT_NE(convert, nullptr);
        EXPECT_EQ(convert->Text(), " 7,5 ");
    }
}

TEST(FaultText, AddressesHaveAllTheirDigitsInUpperCase) {
    EXPECT_EQ(AddressText(0), ForAddressWidth("00000000", "0000000000000000"));
    EXPECT_EQ(AddressText(0xABC), ForAddressWidth("00000ABC", "0000000000000ABC"));
    // Inverting zero sets every bit, which gives the largest address at either pointer width.
    EXPECT_EQ(AddressText(~std::uintptr_t{0}), ForAddressWidth("FFFFFFFF", "FFFFFFFFFFFFFFFF"));
}

TEST(FaultBoxText, FullStopFollowsEveryCharacterAboveTheFullStop) {
    // The rows straddle the full stop's code, 2E hex: "-" is 2D and gets none, "/" is 2F and gets
    // one. The Cyrillic row ends in a UTF-8 byte above 7F, which would compare as negative in a
    // signed char and so miss its stop.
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
