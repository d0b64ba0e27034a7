// The launcher's helpers for every platform; the launcher itself is KeysProgram_posix.cpp or
// KeysProgram_windows.cpp.
#include "driver/tests/KeysProgram.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tsifromer::testing {

ProgramRun RunKeysProgram(const std::string& input, const std::vector<std::string>& environment) {
    Launch launch;
    launch.input = {{input}};
    launch.environment = environment;
    return RunKeysProgram(launch);
}

std::string StateLine(int entry, int op, double acc, double operand, const std::string& display) {
    // The bits are written rather than a rounded decimal, so 1.5 must come back as exactly
    // 3FF8000000000000 and -0 differs from 0.
    std::uint64_t accBits;
    std::uint64_t operandBits;
    std::memcpy(&accBits, &acc, sizeof acc);
    std::memcpy(&operandBits, &operand, sizeof operand);
    // The longest head is two 11-character ints and two 16-digit fields with their labels, 78
    // characters and the ending NUL.
    char head[96];
    std::snprintf(head, sizeof head, "entry=%d op=%d acc=%016" PRIX64 " operand=%016" PRIX64, entry,
                  op, accBits, operandBits);
    // The display is joined outside the fixed buffer, so its length is free and NUL bytes in it
    // are kept.
    return std::string(head) + " display=" + display + "\n";
}

std::string UnknownLine(const std::string& line) {
    return "error: unknown command: " + line + "\n";
}

std::string ConvertFaultLine(const std::string& text) {
    return "fault EConvertError: '" + text + "' is not a valid floating point value.\n";
}

}  // namespace tsifromer::testing
