#include "errors/Faults.h"

#include <cinttypes>
#include <cstdio>
#include <new>
#include <type_traits>

#include "errors/FaultText.h"

namespace tsifromer {

namespace {

template <class Kind>
Kind MakeFault(std::string_view message, std::uint32_t statusCode) {
    if constexpr (std::is_base_of_v<EExternal, Kind>)
        return Kind(std::string(message), statusCode);
    else
        return Kind(std::string(message));
}

template <class Kind>
[[noreturn]] void Raise(std::string_view message, std::uint32_t statusCode) {
    throw MakeFault<Kind>(message, statusCode);
}

struct FaultRow {
    void (*raise)(std::string_view message, std::uint32_t statusCode);  // throws the kind
    std::uint32_t statusCode;  // the system's code for the fault; 0 for ours alone
    std::string_view message;
};

// Every fault with a fixed message: its kind, the status code by which the system reports it,
// and the message. The factories and RaiseSystemFault both make their faults from here.
// clang-format off
constexpr FaultRow kFaults[] = {
    {Raise<EInvalidOp>,     status::kFltInvalidOperation,   "Invalid floating point operation"},
    {Raise<EZeroDivide>,    status::kFltDivideByZero,       "Floating point division by zero"},
    {Raise<EOverflow>,      status::kFltOverflow,           "Floating point overflow"},
    {Raise<EUnderflow>,     status::kFltUnderflow,          "Floating point underflow"},
    {Raise<EDivByZero>,     status::kIntDivideByZero,       "Division by zero"},
    {Raise<ERangeError>,    status::kArrayBoundsExceeded,   "Range check error"},
    {Raise<EIntOverflow>,   status::kIntOverflow,           "Integer overflow"},
    {Raise<EPrivilege>,     status::kPrivilegedInstruction, "Privileged instruction"},
    {Raise<EControlC>,      status::kControlCExit,          "Control-C hit"},
    {Raise<EStackOverflow>, status::kStackOverflow,         "Stack overflow"},
    {Raise<EOutOfMemory>,   0,                              "Out of memory"},
    {Raise<Exception>,      0,                              "Unknown fault"},
};
// clang-format on

// Codes by which the system reports the same fault as another code of the table.
struct SameFault {
    std::uint32_t statusCode;
    std::uint32_t asCode;
};
constexpr SameFault kSameFaults[] = {
    {status::kFltStackCheck, status::kFltInvalidOperation},
    {status::kFltInexactResult, status::kFltInvalidOperation},
    {status::kFltDenormalOperand, status::kFltUnderflow},
};

// The row of a kind; a kind without one does not compile.
template <class Kind>
consteval const FaultRow& RowOf() {
    for (const FaultRow& row : kFaults)
        if (row.raise == &Raise<Kind>) return row;
    throw "the kind has no row in kFaults";
}

template <class Kind>
Kind FaultOfTable() {
    constexpr const FaultRow& row = RowOf<Kind>();
    return MakeFault<Kind>(row.message, row.statusCode);
}

std::string AccessViolationMessage(const SystemFaultRecord& r) {
    std::string m = "Access violation at address " + AddressText(r.faultAddress);
    if (!r.moduleName.empty()) m += " in module '" + r.moduleName + "'";
    m += ". ";
    m += r.accessWasRead ? "Read" : "Write";
    m += " of address " + AddressText(r.accessedAddress);
    return m;
}

// Made while the program starts, so that reporting exhausted memory needs none.
const EOutOfMemory g_outOfMemory = OutOfMemory();
const Exception g_unknownFault = FaultOfTable<Exception>();

}  // namespace

std::string EConvertError::MessageQuoting(std::string_view text) {
    constexpr std::string_view kEnd = "' is not a valid floating point value";
    std::string message;
    message.reserve(text.size() + kEnd.size() + 1);
    message += '\'';
    message += text;
    message += kEnd;
    return message;
}

EConvertError EConvertError::InvalidFloat(std::string_view text) {
    return EConvertError(MessageQuoting(text), text.size());
}

EInvalidOp InvalidOperation() {
    return FaultOfTable<EInvalidOp>();
}

EZeroDivide DivisionByZero() {
    return FaultOfTable<EZeroDivide>();
}

EOverflow Overflow() {
    return FaultOfTable<EOverflow>();
}

EOutOfMemory OutOfMemory() {
    return FaultOfTable<EOutOfMemory>();
}

void RaiseSystemFault(const SystemFaultRecord& r) {
    const std::uint32_t code = r.statusCode;
    if (code == status::kAccessViolation) throw EAccessViolation(AccessViolationMessage(r), code);
    std::uint32_t tableCode = code;
    for (const SameFault& same : kSameFaults)
        if (same.statusCode == code) tableCode = same.asCode;
    for (const FaultRow& row : kFaults)
        if (tableCode != 0 && row.statusCode == tableCode) row.raise(row.message, code);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "External exception %" PRIX32, code);
    throw EExternalException(buffer, code);
}

CaughtFault FaultInFlight() noexcept {
    // The caught object outlives this function: the caller's catch block still holds it.
    try {
        throw;
    } catch (const Exception& fault) {
        return {&fault, fault.ClassName(), fault.Message(), false};
    } catch (const std::bad_alloc&) {
        return {&g_outOfMemory, g_outOfMemory.ClassName(), g_outOfMemory.Message(), true};
    } catch (const std::exception& error) {
        return {nullptr, g_unknownFault.ClassName(), error.what(), false};
    } catch (...) {
        return {&g_unknownFault, g_unknownFault.ClassName(), g_unknownFault.Message(), false};
    }
}

}  // namespace tsifromer
