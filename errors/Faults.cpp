#include "errors/Faults.h"

#include <cinttypes>
#include <cstdio>

namespace tsifromer {

namespace {

std::string FormatPointer(std::uintptr_t address) {
    char buffer[2 + 2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(buffer, sizeof buffer, "%0*" PRIXPTR, static_cast<int>(2 * sizeof address),
                  address);
    return buffer;
}

}  // namespace

EConvertError EConvertError::InvalidFloat(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 36);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    return EConvertError(std::move(message));
}

EInvalidOp InvalidOperation() {
    return EInvalidOp("Invalid floating point operation", status::kFltInvalidOperation);
}

EZeroDivide DivisionByZero() {
    return EZeroDivide("Floating point division by zero", status::kFltDivideByZero);
}

EOverflow Overflow() {
    return EOverflow("Floating point overflow", status::kFltOverflow);
}

EOutOfMemory OutOfMemory() {
    return EOutOfMemory("Out of memory");
}

void RaiseSystemFault(const SystemFaultRecord& r) {
    const std::uint32_t code = r.statusCode;
    switch (code) {
        case status::kFltInvalidOperation:
        case status::kFltStackCheck:
        case status::kFltInexactResult:
            throw EInvalidOp("Invalid floating point operation", code);
        case status::kFltDivideByZero:
            throw EZeroDivide("Floating point division by zero", code);
        case status::kFltOverflow:
            throw EOverflow("Floating point overflow", code);
        case status::kFltUnderflow:
        case status::kFltDenormalOperand:
            throw EUnderflow("Floating point underflow", code);
        case status::kIntDivideByZero:
            throw EDivByZero("Division by zero", code);
        case status::kArrayBoundsExceeded:
            throw ERangeError("Range check error", code);
        case status::kIntOverflow:
            throw EIntOverflow("Integer overflow", code);
        case status::kAccessViolation: {
            std::string m = "Access violation at address " + FormatPointer(r.faultAddress);
            if (!r.moduleName.empty()) m += " in module '" + r.moduleName + "'";
            m += ". ";
            m += r.accessWasRead ? "Read" : "Write";
            m += " of address " + FormatPointer(r.accessedAddress);
            throw EAccessViolation(std::move(m), code);
        }
        case status::kPrivilegedInstruction:
            throw EPrivilege("Privileged instruction", code);
        case status::kControlCExit:
            throw EControlC("Control-C hit", code);
        case status::kStackOverflow:
            throw EStackOverflow("Stack overflow", code);
        default: {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "External exception %" PRIX32, code);
            throw EExternalException(buffer, code);
        }
    }
}

}  // namespace tsifromer
