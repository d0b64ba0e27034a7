// Runs the real tsifromer-keys program for the driver's tests: standard input from a string,
// standard output back as a string, byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tsifromer::testing {

// The line bound of the test build of the program (tsifromer-keys-short-lines), which is
// otherwise the same program.
inline constexpr std::size_t kShortLineBytes = TSIFROMER_KEYS_SHORT_LINE_BYTES;

struct ProgramRun {
    int exitCode = -1;  // -1 when the program did not exit normally
    int signal = 0;     // the signal that ended it, if one did
    std::string out;
    std::string err;
    std::vector<std::size_t> addressSpaces;  // bytes, one per Launch::measurements; 0: not read
};

// Bytes sent times over, so that a test can send hundreds of megabytes without holding them.
struct InputPiece {
    std::string bytes;
    std::size_t times = 1;
};

enum class StdinKind {
    Pipe,       // the pieces, through a pipe
    Directory,  // a directory: every read fails
    Closed,
};

enum class StdoutKind {
    File,  // read back as ProgramRun::out
    Full,  // /dev/full: every write fails
    Closed,
    ReaderGone,  // a pipe nobody reads, SIGPIPE ignored
};

// The program's address space, read while it waits for more input: before the piece of index
// beforePiece is sent, once standard output holds afterOutputBytes bytes, all that it answers
// to the pieces before. Linux only.
struct Measurement {
    std::size_t beforePiece;
    std::size_t afterOutputBytes;
};

struct Launch {
    std::vector<InputPiece> input;
    StdinKind stdinKind = StdinKind::Pipe;
    StdoutKind stdoutKind = StdoutKind::File;
    bool stderrClosed = false;  // otherwise read back as ProgramRun::err
    // Windows: a closed stream is given a handle value that names nothing, rather than none.
    bool invalidHandles = false;
    std::vector<std::string> environment = {"LC_ALL=C"};
    std::size_t memoryLimit = 0;  // the program's address space (RLIMIT_AS) in bytes; 0: none
    bool shortLines = false;      // runs the test build with the lines of kShortLineBytes
    std::vector<Measurement> measurements;
};

// Starts the program with exactly the launch's environment (NAME=VALUE entries), to which the
// sanitizers' options of this process are added, so that a report in the program fails the
// test too; standard error is read back as ProgramRun::err.
ProgramRun RunKeysProgram(const Launch& launch);

// The same with the input in one piece, standard output to a file.
ProgramRun RunKeysProgram(const std::string& input,
                          const std::vector<std::string>& environment = {"LC_ALL=C"});

// The answer line after a key, set or sep.
std::string StateLine(int entry, int op, double acc, double operand, const std::string& display);

// The answer line to a line that is no command.
std::string UnknownLine(const std::string& line);

// The fault line of the conversion fault for a display text.
std::string ConvertFaultLine(const std::string& text);

}  // namespace tsifromer::testing
