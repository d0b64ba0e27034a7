// Structured exceptions into fault kinds. A C++ throw cannot leave a vectored handler: this
// toolchain unwinds by DWARF tables, which the system's frames between the handler and the
// faulting code lack. So the handler only notes the fault and resumes the thread in
// RaiseNotedFault, as if the faulting instruction had called it; the throw from there unwinds
// through our own frames, which -fnon-call-exceptions gives tables for at every instruction
// that can fault.
#include <windows.h>

#include <cstdint>
#include <string>

#include "errors/Faults.h"

namespace tsifromer {

namespace {

// What the handler notes, without allocating: it runs on the faulting thread, on its stack.
struct NotedFault {
    std::uint32_t statusCode;
    std::uintptr_t faultAddress;
    bool accessWasRead;
    std::uintptr_t accessedAddress;
};
thread_local NotedFault t_noted;

// The name of the module that holds the address, without its folder; empty when none does.
std::string ModuleNameAt(std::uintptr_t address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(address), &module))
        return {};
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return {};
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p != L'\0'; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string utf8(static_cast<std::size_t>(bytes - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

// Entered in place of the faulting instruction, which stands as its caller.
[[noreturn]] void RaiseNotedFault() {
    const NotedFault noted = t_noted;
    SystemFaultRecord record;
    record.statusCode = noted.statusCode;
    record.faultAddress = noted.faultAddress;
    record.moduleName = ModuleNameAt(noted.faultAddress);
    record.accessWasRead = noted.accessWasRead;
    record.accessedAddress = noted.accessedAddress;
    RaiseSystemFault(record);
}

// The codes a guard turns into its fault kind: all of the fault table's but stack overflow,
// for which no stack is left to raise on, and Control-C, which is no exception of a thread.
bool IsGuardedCode(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_FLT_DENORMAL_OPERAND:
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_FLT_INEXACT_RESULT:
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_FLT_STACK_CHECK:
        case EXCEPTION_FLT_UNDERFLOW:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_PRIV_INSTRUCTION:
            return true;
        default:
            return false;
    }
}

// Only code of this program has the unwind tables the throw needs; a fault elsewhere (in a
// system DLL) goes on to the system's handling.
bool InOurModule(const void* address) {
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(address), &module) &&
           module == GetModuleHandleW(nullptr);
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& r = *pointers->ExceptionRecord;
    if (!IsGuardedCode(r.ExceptionCode) || !InOurModule(r.ExceptionAddress))
        return EXCEPTION_CONTINUE_SEARCH;
    const bool access = r.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r.NumberParameters >= 2;
    t_noted = {static_cast<std::uint32_t>(r.ExceptionCode),
               reinterpret_cast<std::uintptr_t>(r.ExceptionAddress),
               !access || r.ExceptionInformation[0] == 0,
               access ? static_cast<std::uintptr_t>(r.ExceptionInformation[1]) : 0};
    // A call from the faulting instruction: its address plus one as the return address, since
    // the unwinder looks up the byte before a return address, which is then the instruction
    // itself, inside the guard's range.
    CONTEXT& context = *pointers->ContextRecord;
    context.Esp -= sizeof(DWORD);
    *reinterpret_cast<DWORD*>(context.Esp) = context.Eip + 1;
    context.Eip = reinterpret_cast<DWORD>(&RaiseNotedFault);
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void InstallSystemFaultHandler() {
    static const PVOID handler = AddVectoredExceptionHandler(1, OnException);
    static_cast<void>(handler);
}

}  // namespace tsifromer
