// Runs the real tsifromer-keys program for the driver's tests: standard input from a string,
// standard output back as a string, byte for byte.
#pragma once

#include <string>
#include <vector>

namespace tsifromer::testing {

struct ProgramRun {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
};

// Starts the program with exactly the given environment (NAME=VALUE entries), to which the
// sanitizers' options of this process are added, so that a report in the program fails the
// test too.
ProgramRun RunKeysProgram(const std::string& input,
                          const std::vector<std::string>& environment = {"LC_ALL=C"});

// The answer line after a key, set or sep.
std::string StateLine(int entry, int op, double acc, double operand, const std::string& display);

// The answer line to a line that is no command.
std::string UnknownLine(const std::string& line);

// The fault line of the conversion fault for a display text.
std::string ConvertFaultLine(const std::string& text);

}  // namespace tsifromer::testing
