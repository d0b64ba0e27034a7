// The real program where its input or output fails, its lines pass their bound or its memory
// runs out: every failure is told on standard error with a status of its own, and every line
// it reads is answered, by a fault or error line where it cannot be run.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "driver/tests/KeysProgram.h"

#if defined(__SANITIZE_ADDRESS__)
#define TSIFROMER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TSIFROMER_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

using tsifromer::testing::InputPiece;
using tsifromer::testing::kShortLineBytes;
using tsifromer::testing::Launch;
using tsifromer::testing::ProgramRun;
using tsifromer::testing::RunKeysProgram;
using tsifromer::testing::StateLine;
using tsifromer::testing::StdinKind;
using tsifromer::testing::StdoutKind;

#ifdef TSIFROMER_ADDRESS_SANITIZER
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr std::size_t kMiB = std::size_t{1} << 20;
// The text of the rows that run out of memory: large beside what the program needs to start,
// so that each limit below falls well inside the step it aims at.
constexpr std::size_t kBig = 64 * kMiB;
// Just under kBig, so that a line of it and a command name still fits the buffer of kBig that
// reading it grows to.
const InputPiece kBigText{std::string((std::size_t{1} << 16) - 4, 'x'), kBig >> 16};
const InputPiece kBigBlanks{std::string((std::size_t{1} << 16) - 4, ' '), kBig >> 16};

const std::string kOutOfMemory = "fault EOutOfMemory: Out of memory.\n";
const std::string kTooLong = "error: line too long\n";
const std::string kCleared = StateLine(0, 0, 0, 0, "0");

std::string Joined(const std::vector<InputPiece>& pieces) {
    std::string bytes;
    for (const InputPiece& piece : pieces)
        for (std::size_t i = 0; i < piece.times; ++i) bytes += piece.bytes;
    return bytes;
}

struct TroubleRow {
    const char* name;
    Launch launch;
    int exitCode;
    std::vector<InputPiece> out;  // what standard output receives
    std::string err;
    // The answers depend on the memory limit running out, which the sanitizer build cannot set.
    bool runsOutOfMemory = false;
};

void PrintTo(const TroubleRow& row, std::ostream* out) {
    *out << row.name;
}

Launch Input(std::vector<InputPiece> input) {
    Launch launch;
    launch.input = std::move(input);
    return launch;
}

Launch Stdin(StdinKind kind) {
    Launch launch = Input({{"1\n"}});
    launch.stdinKind = kind;
    return launch;
}

Launch Stdout(StdoutKind kind, std::string input) {
    Launch launch = Input({{std::move(input)}});
    launch.stdoutKind = kind;
    return launch;
}

Launch ShortLines(std::vector<InputPiece> input, std::size_t memoryLimit = 0) {
    Launch launch = Input(std::move(input));
    launch.shortLines = true;
    launch.memoryLimit = memoryLimit;
    return launch;
}

// The limit is in units of the big text: a line of it read through takes 1.5 of them at its
// last growth, a copy of it one more. The line's buffer and the answer's keep their memory from
// one line to the next until memory runs out.
[[maybe_unused]] Launch Limited(std::vector<InputPiece> input, double bigTexts) {
    Launch launch = Input(std::move(input));
    launch.memoryLimit = static_cast<std::size_t>(bigTexts * static_cast<double>(kBig));
    return launch;
}

Launch StdoutAndStderrClosed() {
    Launch launch = Stdout(StdoutKind::Closed, "1\n");
    launch.stderrClosed = true;
    return launch;
}

[[maybe_unused]] Launch InvalidHandles(Launch launch) {
    launch.invalidHandles = true;
    return launch;
}

// Standard input a directory, and closing standard output failing with EIO, in the test build
// of the program.
[[maybe_unused]] Launch StdinFailingAndCloseFailing() {
    Launch launch = Stdin(StdinKind::Directory);
    launch.shortLines = true;
    launch.environment.push_back("TSIFROMER_KEYS_TEST_CLOSE_ERROR=" + std::to_string(EIO));
    return launch;
}

const std::string kUnknown = "error: unknown command: ";

// "1", a big text that is no command, a line of three that runs out of memory, "2"; the address
// space measured after the answer to "1" and after the fault line. Before that line, the big
// text's line buffer (1 to 2 big texts, by how its first bytes arrived) and answer (1) fit; the
// line grows its buffer to twice that beside them, which is more.
[[maybe_unused]] Launch MeasuredAroundAFailedLine() {
    const std::size_t first = StateLine(1, 0, 0, 0, "1").size();
    const std::size_t unknown = kUnknown.size() + kBigText.bytes.size() * kBigText.times + 1;
    Launch launch = Limited(
        {{"1\n"}, kBigText, {"\n"}, {kBigText.bytes, 3 * kBigText.times}, {"\n"}, {"2\n"}}, 3.5);
    launch.measurements = {{1, first}, {5, first + unknown + kOutOfMemory.size()}};
    return launch;
}

std::string CannotWrite(const char* reason) {
    return std::string("tsifromer-keys: cannot write standard output: ") + reason + "\n";
}

std::string CannotRead(const char* reason) {
    return std::string("tsifromer-keys: cannot read standard input: ") + reason + "\n";
}

const std::vector<TroubleRow>& Rows() {
    const std::size_t bound = kShortLineBytes;
    // The state line with the big text on display, up to the text.
    const std::string entered = StateLine(1, 0, 0, 0, "");
    const std::string bigDisplayHead = entered.substr(0, entered.size() - 1);
    // On Windows the rows whose subject it has: a standard stream closed, the line bound.
    // /dev/full, SIGPIPE, a directory as input and a limit on the address space are Linux's.
    static const std::vector<TroubleRow> rows = {
#ifndef _WIN32
        {"StdoutFull",
         Stdout(StdoutKind::Full, "1\n2\n"),
         2,
         {},
         CannotWrite("No space left on device")},
#endif
        {"StdoutClosed",
         Stdout(StdoutKind::Closed, "1\n"),
         2,
         {},
         CannotWrite("Bad file descriptor")},
        {"StdoutClosedWithNothingToWrite", Stdout(StdoutKind::Closed, ""), 0, {}, ""},
        // Nowhere to tell it, but the status still does.
        {"StdoutAndStderrClosed", StdoutAndStderrClosed(), 2, {}, ""},
#ifdef _WIN32
        {"StdoutHandleNamesNothing",
         InvalidHandles(Stdout(StdoutKind::Closed, "1\n")),
         2,
         {},
         CannotWrite("Bad file descriptor")},
        {"StdoutAndStderrHandlesNameNothing", InvalidHandles(StdoutAndStderrClosed()), 2, {}, ""},
#endif
#ifndef _WIN32
        {"StdoutReaderGoneWithSigpipeIgnored",
         Stdout(StdoutKind::ReaderGone, "1\n"),
         2,
         {},
         CannotWrite("Broken pipe")},
        {"StdinDirectory", Stdin(StdinKind::Directory), 1, {}, CannotRead("Is a directory")},
#endif
        {"StdinClosed", Stdin(StdinKind::Closed), 1, {}, CannotRead("Bad file descriptor")},
#ifndef _WIN32
        // Both failures are told, each in its line; the status is the first one's.
        {"StdinFailsAndClosingStdoutFailsToo",
         StdinFailingAndCloseFailing(),
         1,
         {},
         CannotRead("Is a directory") + CannotWrite("Input/output error")},
#endif

        {"LineOfTheBoundRunsAndOneByteMoreIsTooLong",
         ShortLines(
             {{"parse "}, {" ", bound - 9}, {"1.5\nparse "}, {" ", bound - 8}, {"1.5\n1\n"}}),
         0,
         {{"value=3FFFC000000000000000\n" + kTooLong + StateLine(1, 0, 0, 0, "1")}},
         ""},
        {"LineFarPastTheBoundIsSkippedToItsLineFeed",
         ShortLines({{"1\n"}, {std::string(bound, 'x'), 10}, {"\n2\n"}}),
         0,
         {{StateLine(1, 0, 0, 0, "1") + kTooLong + StateLine(1, 0, 0, 0, "12")}},
         ""},
        {"LastLineWithoutLineFeedPastTheBound",
         ShortLines({{"1\n"}, {std::string(bound + 1, 'x')}}),
         0,
         {{StateLine(1, 0, 0, 0, "1") + kTooLong}},
         ""},
#ifndef _WIN32
        // As from /dev/zero, but ending: the bytes past the bound are not kept, so the limit is
        // never reached.
        {"EndlessLineWithoutLineFeedKeepsNoBytes",
         ShortLines({{std::string(std::size_t{1} << 16, '\0'), 1024}}, 32 * kMiB),
         0,
         {{kTooLong}},
         ""},

        // Reading the line itself: its bytes are never run, whatever they are.
        {"ReadingTheLineRunsOutOfMemory",
         Limited({{"parse "}, kBigBlanks, {"1\nc\n"}}, 1.25),
         0,
         {{kOutOfMemory + kCleared}},
         "",
         true},
        {"UnknownCommandRunsOutOfMemory",
         Limited({kBigText, {"\nc\n"}}, 1.8),
         0,
         {{kOutOfMemory + kCleared}},
         "",
         true},
        // The display is left as it was: it was the copy of the text that failed.
        {"SetRunsOutOfMemory",
         Limited({{"set "}, kBigText, {"\nsep ,\n"}}, 1.8),
         0,
         {{kOutOfMemory + StateLine(0, 0, 0, 0, "")}},
         "",
         true},
        // The display took the text, as the next state line shows: only its state line failed
        // (the line, the display and the answer), and the next, without the line, fits.
        {"StateLineRunsOutOfMemory",
         Limited({{"set "}, kBigText, {"\nsep ,\n"}}, 2.5),
         0,
         {{kOutOfMemory + bigDisplayHead}, kBigText, {"\n"}},
         "",
         true},
        {"ParseFaultRunsOutOfMemory",
         Limited({{"parse "}, kBigText, {"\nc\n"}}, 2.5),
         0,
         {{kOutOfMemory + kCleared}},
         "",
         true},
        // A line whose reading ran out gives back the memory of the line before it, its
        // answer's included: the address space measured while the program waits after it is
        // what it was before that line, not a big text more.
        {"ReadingTheLineRunsOutOfMemoryAndItsMemoryIsGivenBack",
         MeasuredAroundAFailedLine(),
         0,
         {{StateLine(1, 0, 0, 0, "1") + kUnknown},
          kBigText,
          {"\n" + kOutOfMemory + StateLine(1, 0, 0, 0, "12")}},
         "",
         true},
        // "sqr" faults on the text, and its fault line, which quotes it, runs out of memory: the
        // line's buffer and the answer's, kept from "set", the display and the fault's message
        // take four big texts, and the answer grown to two more fails; "set" needs three.
        {"KeyRunsOutOfMemory",
         Limited({{"set "}, kBigText, {"\nsqr\nc\n"}}, 4.6),
         0,
         {{bigDisplayHead}, kBigText, {"\n" + kOutOfMemory + kCleared}},
         "",
         true},
#endif
    };
    return rows;
}

class KeysProgramTrouble : public ::testing::TestWithParam<TroubleRow> {};

TEST_P(KeysProgramTrouble, NoAnswerIsLostSilently) {
    const TroubleRow& row = GetParam();
    Launch launch = row.launch;
    if (kAddressSanitizer) {
        if (row.runsOutOfMemory)
            GTEST_SKIP() << "AddressSanitizer cannot start under a limit on the address space "
                            "(ulimit -v); the optimised build runs this row";
        launch.memoryLimit = 0;  // there only a guard against a leak, which the output shows too
    }
    const ProgramRun run = RunKeysProgram(launch);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_EQ(run.err, row.err);
    if (run.addressSpaces.size() == 2) {
        EXPECT_NE(run.addressSpaces[0], 0u) << "no answers before the first measurement";
        EXPECT_NE(run.addressSpaces[1], 0u) << "no answers before the second measurement";
        EXPECT_LT(run.addressSpaces[1], run.addressSpaces[0] + kBig / 2)
            << "the address space grew from " << run.addressSpaces[0] << " to "
            << run.addressSpaces[1] << " bytes over the failed line";
    }
    const std::string expected = Joined(row.out);
    EXPECT_EQ(run.out.size(), expected.size());
    if (expected.size() < 4096)
        EXPECT_EQ(run.out, expected);
    else
        EXPECT_TRUE(run.out == expected);  // not EXPECT_EQ: a failure would print megabytes
}

INSTANTIATE_TEST_SUITE_P(Rows, KeysProgramTrouble, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TroubleRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
