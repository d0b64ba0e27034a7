// The fault kinds: every failure of a command is an exception of one kind from this tree.
// Each kind knows its class name (shown by the driver and the last-resort report) and carries
// its message without a final full stop; the error box adds one (see FaultText.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace tsifromer {

class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    virtual const char* ClassName() const noexcept { return "Exception"; }
    // Help context: always 0 in this program, kept because the record has it.
    int HelpContext() const noexcept { return 0; }

  private:
    std::string message_;
};

#define TSIFROMER_FAULT_KIND(Kind, Base)                                  \
    class Kind : public Base {                                            \
      public:                                                             \
        using Base::Base;                                                 \
        const char* ClassName() const noexcept override { return #Kind; } \
    }

// Display text that is no number. It carries the text it refused, byte for byte, inside the
// message that quotes it: a text of megabytes is held once.
class EConvertError : public Exception {
  public:
    // The message quotes the whole text that was converted, blanks included.
    static EConvertError InvalidFloat(std::string_view text);
    // That message for any text: "'TEXT' is not a valid floating point value". The error box
    // builds its own quote of a long text with it.
    static std::string MessageQuoting(std::string_view text);
    const char* ClassName() const noexcept override { return "EConvertError"; }

    // The text that did not convert, as it was passed: a view into the message, valid as long
    // as the fault.
    std::string_view Text() const noexcept {
        return std::string_view(Message()).substr(1, textSize_);
    }

  private:
    EConvertError(std::string message, std::size_t textSize)
        : Exception(std::move(message)), textSize_(textSize) {}

    std::size_t textSize_;
};

// The silent kind: never shown.
TSIFROMER_FAULT_KIND(EAbort, Exception);
TSIFROMER_FAULT_KIND(EHeapException, Exception);
TSIFROMER_FAULT_KIND(EOutOfMemory, EHeapException);

// Faults that come from the processor or the system. StatusCode is the code by which the
// system reports such a fault (0 when the fault was detected by our own code).
class EExternal : public Exception {
  public:
    EExternal(std::string message, std::uint32_t statusCode = 0)
        : Exception(std::move(message)), statusCode_(statusCode) {}
    std::uint32_t StatusCode() const noexcept { return statusCode_; }
    const char* ClassName() const noexcept override { return "EExternal"; }

  private:
    std::uint32_t statusCode_;
};

TSIFROMER_FAULT_KIND(EMathError, EExternal);
TSIFROMER_FAULT_KIND(EInvalidOp, EMathError);
TSIFROMER_FAULT_KIND(EZeroDivide, EMathError);
TSIFROMER_FAULT_KIND(EOverflow, EMathError);
TSIFROMER_FAULT_KIND(EUnderflow, EMathError);
TSIFROMER_FAULT_KIND(EIntError, EExternal);
TSIFROMER_FAULT_KIND(EDivByZero, EIntError);
TSIFROMER_FAULT_KIND(ERangeError, EIntError);
TSIFROMER_FAULT_KIND(EIntOverflow, EIntError);
TSIFROMER_FAULT_KIND(EAccessViolation, EExternal);
TSIFROMER_FAULT_KIND(EPrivilege, EExternal);
TSIFROMER_FAULT_KIND(EControlC, EExternal);
TSIFROMER_FAULT_KIND(EStackOverflow, EExternal);
TSIFROMER_FAULT_KIND(EExternalException, EExternal);

#undef TSIFROMER_FAULT_KIND

// The faults a command can meet. Their messages, and those of every fault below with a fixed
// message, stand in one table in Faults.cpp.
EInvalidOp InvalidOperation();  // 0/0, square root of a negative number
EZeroDivide DivisionByZero();   // a finite nonzero number divided by zero
EOverflow Overflow();           // a value rounded beyond the largest finite double
EOutOfMemory OutOfMemory();     // memory exhausted

// Status codes of processor and system faults, as a Windows build receives them.
namespace status {
// Unscoped, so that each is the number itself where a status code is expected.
enum : std::uint32_t {
    kAccessViolation = 0xC0000005,
    kArrayBoundsExceeded = 0xC000008C,
    kFltDenormalOperand = 0xC000008D,
    kFltDivideByZero = 0xC000008E,
    kFltInexactResult = 0xC000008F,
    kFltInvalidOperation = 0xC0000090,
    kFltOverflow = 0xC0000091,
    kFltStackCheck = 0xC0000092,
    kFltUnderflow = 0xC0000093,
    kIntDivideByZero = 0xC0000094,
    kIntOverflow = 0xC0000095,
    kPrivilegedInstruction = 0xC0000096,
    kStackOverflow = 0xC00000FD,
    kControlCExit = 0xC000013A,
};
}  // namespace status

// Describes a processor or system fault for FaultFromStatus. The module and the access
// details matter only for an access violation.
struct SystemFaultRecord {
    std::uint32_t statusCode = 0;
    std::uintptr_t faultAddress = 0;
    std::string moduleName;  // file name without folder; empty when no module holds the address
    bool accessWasRead = true;
    std::uintptr_t accessedAddress = 0;
};

// Raises the error object that a system fault becomes, by its status code. Never returns.
[[noreturn]] void RaiseSystemFault(const SystemFaultRecord& record);

// Where the system reports a processor fault to the thread that met it (Windows' structured
// exceptions), makes one met in our own code, inside a guard, into its fault kind through
// RaiseSystemFault; stack overflow is left to the last-resort path. Elsewhere (Linux) it does
// nothing: the core raises its faults from ordinary code. Called once at start-up.
void InstallSystemFaultHandler();

// What a guard reports for the exception it caught, as FaultInFlight gives it. The views stay
// valid while the catch block that asked runs.
struct CaughtFault {
    // The fault as one of our kinds: the caught object itself when it is one; for memory that
    // ran out (std::bad_alloc) and for an exception of no known class, a fault made at start-up.
    // Null for any other std::exception, which has only its what() to tell.
    const Exception* fault = nullptr;
    std::string_view className;  // "Exception" for the last two
    std::string_view message;    // without a final full stop; "Unknown fault" for no known class
    // std::bad_alloc: whatever reports it must not need memory itself.
    bool outOfMemory = false;
};

// The fault to report for the exception in flight. Call it only inside a catch block, which it
// rethrows to look at. Never throws and never allocates.
CaughtFault FaultInFlight() noexcept;

}  // namespace tsifromer
