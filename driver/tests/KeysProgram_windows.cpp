// The launcher on Windows: CreateProcessW with standard input from a pipe that a thread of ours
// feeds, standard output and error to files. Only the kinds of launch whose subject exists on
// Windows are offered; the others (a directory as input, /dev/full, a memory limit, SIGPIPE)
// are Linux's and their tests are built for Linux only.
#include <gtest/gtest.h>
#include <windows.h>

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

// Writes the pieces into the pipe and closes it; stops early once the program has stopped
// reading.
void Feed(HANDLE pipe, const std::vector<InputPiece>& input) {
    for (const InputPiece& piece : input) {
        for (std::size_t i = 0; i < piece.times; ++i) {
            const char* data = piece.bytes.data();
            std::size_t left = piece.bytes.size();
            while (left > 0) {
                const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1 << 20));
                DWORD done = 0;
                if (!WriteFile(pipe, data, chunk, &done, nullptr) || done == 0) {
                    CloseHandle(pipe);
                    return;
                }
                data += done;
                left -= done;
            }
        }
    }
    CloseHandle(pipe);
}

}  // namespace

ProgramRun RunKeysProgram(const Launch& launch) {
    if (launch.stdinKind != StdinKind::Pipe || launch.stdoutKind != StdoutKind::File ||
        launch.memoryLimit != 0) {
        ADD_FAILURE() << "this kind of launch exists on Linux only";
        return {};
    }
    static int runs = 0;
    const std::string base = ::testing::TempDir() + "tsifromer-keys-" +
                             std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
    const std::string outPath = base + ".out";
    const std::string errPath = base + ".err";

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE inRead = nullptr;
    HANDLE inWrite = nullptr;
    if (!CreatePipe(&inRead, &inWrite, &inherit, 0)) return {};
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);  // only the child's end is inherited
    HANDLE out = CreateOutputFile(outPath);
    HANDLE err = CreateOutputFile(errPath);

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
    for (HANDLE h : {inRead, out, err}) CloseHandle(h);

    ProgramRun run;
    if (!started) {
        CloseHandle(inWrite);
        ADD_FAILURE() << "cannot start the program, error " << GetLastError();
        return run;
    }
    std::thread feeder(Feed, inWrite, std::cref(launch.input));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) run.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    feeder.join();
    run.out = ReadBack(outPath);
    run.err = ReadBack(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

}  // namespace tsifromer::testing
