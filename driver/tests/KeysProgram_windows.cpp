// The launcher on Windows: CreateProcessW with standard input from a pipe that a thread of ours
// feeds, standard output and error to files, or a stream closed. Only the kinds of launch whose
// subject exists on Windows are offered; the others (a directory as input, /dev/full, a memory
// limit, SIGPIPE, measuring the address space) are Linux's and their tests are built for Linux
// only.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/tests/KeysProgram.h"

namespace tsifromer::testing {

namespace {

std::wstring Wide(const std::string& utf8) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// A path as CMake writes it (forward slashes) in the form Windows expects.
std::wstring WindowsPath(const std::string& path) {
    std::wstring wide = Wide(path);
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    return wide;
}

std::string ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A file the child writes into, inheritable.
HANDLE CreateOutputFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(WindowsPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Writes all of the bytes; false once the program has stopped reading.
bool WriteAll(HANDLE pipe, const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
        DWORD done = 0;
        if (!WriteFile(pipe, data, chunk, &done, nullptr) || done == 0) return false;
        data += done;
        size -= done;
    }
    return true;
}

// Writes the pieces into the pipe and closes it; stops early once the program has stopped
// reading. Small pieces are gathered first: each write to a pipe under Wine is a round trip to
// its server.
void Feed(HANDLE pipe, const std::vector<InputPiece>& input) {
    constexpr std::size_t kGathered = 1 << 16;
    std::string gathered;
    gathered.reserve(kGathered);
    bool reading = true;
    for (const InputPiece& piece : input) {
        for (std::size_t i = 0; reading && i < piece.times; ++i) {
            if (gathered.size() + piece.bytes.size() > kGathered) {
                reading = WriteAll(pipe, gathered.data(), gathered.size());
                gathered.clear();
            }
            if (piece.bytes.size() >= kGathered)
                reading = reading && WriteAll(pipe, piece.bytes.data(), piece.bytes.size());
            else
                gathered += piece.bytes;
        }
    }
    if (reading) WriteAll(pipe, gathered.data(), gathered.size());
    CloseHandle(pipe);
}

}  // namespace

ProgramRun RunKeysProgram(const Launch& launch) {
    if (launch.stdinKind == StdinKind::Directory || launch.stdoutKind == StdoutKind::Full ||
        launch.stdoutKind == StdoutKind::ReaderGone || launch.memoryLimit != 0 ||
        !launch.measurements.empty()) {
        ADD_FAILURE() << "this kind of launch exists on Linux only";
        return {};
    }
    static int runs = 0;
    const std::string base = ::testing::TempDir() + "tsifromer-keys-" +
                             std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
    const std::string outPath = base + ".out";
    const std::string errPath = base + ".err";

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // A closed stream is one the child is given no handle for.
    HANDLE inRead = INVALID_HANDLE_VALUE;
    HANDLE inWrite = INVALID_HANDLE_VALUE;
    if (launch.stdinKind == StdinKind::Pipe) {
        if (!CreatePipe(&inRead, &inWrite, &inherit, 0)) return {};
        SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);  // only the child's end goes
    }
    // A value no handle of the child has: handles are multiples of four, counted from low up.
    const HANDLE closed =
        launch.invalidHandles ? reinterpret_cast<HANDLE>(0x7FFF0) : INVALID_HANDLE_VALUE;
    HANDLE out = launch.stdoutKind == StdoutKind::File ? CreateOutputFile(outPath) : closed;
    HANDLE err = launch.stderrClosed ? closed : CreateOutputFile(errPath);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = out;
    startup.hStdError = err;
    const std::wstring program = WindowsPath(launch.shortLines ? TSIFROMER_KEYS_SHORT_LINES_PROGRAM
                                                               : TSIFROMER_KEYS_PROGRAM);
    std::wstring commandLine = L"\"" + program + L"\"";
    PROCESS_INFORMATION process{};
    // The environment is this process's: on Windows the separator comes from the user's
    // settings, not from a variable like LC_ALL.
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &process);
    for (HANDLE h : {inRead, out, err})
        if (h != INVALID_HANDLE_VALUE && h != closed) CloseHandle(h);

    ProgramRun run;
    if (!started) {
        if (inWrite != INVALID_HANDLE_VALUE) CloseHandle(inWrite);
        ADD_FAILURE() << "cannot start the program, error " << GetLastError();
        return run;
    }
    std::thread feeder;
    if (inWrite != INVALID_HANDLE_VALUE)
        feeder = std::thread(Feed, inWrite, std::cref(launch.input));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) run.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (feeder.joinable()) feeder.join();
    if (launch.stdoutKind == StdoutKind::File) run.out = ReadBack(outPath);
    run.err = ReadBack(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

}  // namespace tsifromer::testing
