// The launcher on Linux: fork and execve, so that the child's descriptors, its SIGPIPE handling
// and its memory limit are set between them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "driver/tests/KeysProgram.h"

namespace tsifromer::testing {

namespace {

// Reads a whole file back.
std::string ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The size of the program's address space, from /proc; 0 when it cannot be read.
std::size_t AddressSpace(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Waits, polling, until the file holds the bytes, and then reads the program's address space;
// 0 when the bytes do not come within a minute.
std::size_t AddressSpaceOnceWritten(pid_t pid, const std::string& path, std::size_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    struct stat written {};
    while (stat(path.c_str(), &written) != 0 || static_cast<std::size_t>(written.st_size) < bytes) {
        if (std::chrono::steady_clock::now() > deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return AddressSpace(pid);
}

struct Feeding {
    const Launch& launch;
    pid_t pid;
    std::string outPath;
    std::vector<std::size_t>& addressSpaces;
};

// Writes the pieces into the pipe and closes it, taking the measurements on the way; stops
// early once the program has stopped reading.
void Feed(int fd, const Feeding& feeding) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);  // a reader gone is EPIPE, in this thread
    const std::vector<InputPiece>& input = feeding.launch.input;
    for (std::size_t index = 0; index < input.size(); ++index) {
        for (const Measurement& measurement : feeding.launch.measurements)
            if (measurement.beforePiece == index)
                feeding.addressSpaces.push_back(AddressSpaceOnceWritten(
                    feeding.pid, feeding.outPath, measurement.afterOutputBytes));
        const InputPiece& piece = input[index];
        for (std::size_t i = 0; i < piece.times; ++i) {
            const char* data = piece.bytes.data();
            std::size_t left = piece.bytes.size();
            while (left > 0) {
                const ssize_t done = write(fd, data, left);
                if (done < 0 && errno == EINTR) continue;
                if (done <= 0) {
                    close(fd);
                    return;
                }
                data += done;
                left -= static_cast<std::size_t>(done);
            }
        }
    }
    close(fd);
}

// Puts fd at target in the child; -1 closes target.
void Place(int fd, int target) {
    if (fd < 0)
        close(target);
    else if (fd == target)
        fcntl(fd, F_SETFD, 0);  // keep it open across exec
    else
        dup2(fd, target);
}

}  // namespace

ProgramRun RunKeysProgram(const Launch& launch) {
    if (launch.invalidHandles) {
        ADD_FAILURE() << "handle values are Windows's";
        return {};
    }
    static int runs = 0;
    const std::string base = ::testing::TempDir() + "tsifromer-keys-" + std::to_string(getpid()) +
                             "-" + std::to_string(++runs);
    const std::string outPath = base + ".out";
    const std::string errPath = base + ".err";

    std::vector<std::string> entries = launch.environment;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            entries.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char program[] = TSIFROMER_KEYS_PROGRAM;
    char shortLinesProgram[] = TSIFROMER_KEYS_SHORT_LINES_PROGRAM;
    char* const path = launch.shortLines ? shortLinesProgram : program;
    char* argv[] = {path, nullptr};

    // Every descriptor is opened close-on-exec; the child moves the ones it needs into place.
    constexpr int kCloseOnExec = O_CLOEXEC;
    int inFd = -1;
    int feedFd = -1;
    if (launch.stdinKind == StdinKind::Pipe) {
        int ends[2];
        if (pipe2(ends, kCloseOnExec) != 0) return {};
        inFd = ends[0];
        feedFd = ends[1];
    } else if (launch.stdinKind == StdinKind::Directory) {
        inFd = open("/", O_RDONLY | O_DIRECTORY | kCloseOnExec);
    }
    int outFd = -1;
    if (launch.stdoutKind == StdoutKind::File) {
        outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kCloseOnExec, 0600);
    } else if (launch.stdoutKind == StdoutKind::Full) {
        outFd = open("/dev/full", O_WRONLY | kCloseOnExec);
    } else if (launch.stdoutKind == StdoutKind::ReaderGone) {
        int ends[2];
        if (pipe2(ends, kCloseOnExec) != 0) return {};
        close(ends[0]);  // before the program starts, so that its first write finds no reader
        outFd = ends[1];
    }
    const int errFd = launch.stderrClosed ? -1
                                          : open(errPath.c_str(),
                                                 O_WRONLY | O_CREAT | O_TRUNC | kCloseOnExec, 0600);
    const bool ignorePipe = launch.stdoutKind == StdoutKind::ReaderGone;
    const rlimit memory{launch.memoryLimit, launch.memoryLimit};

    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec from here on.
        Place(inFd, STDIN_FILENO);
        Place(outFd, STDOUT_FILENO);
        Place(errFd, STDERR_FILENO);
        struct sigaction pipeAction = {};
        pipeAction.sa_handler = ignorePipe ? SIG_IGN : SIG_DFL;
        sigaction(SIGPIPE, &pipeAction, nullptr);
        if (launch.memoryLimit != 0) setrlimit(RLIMIT_AS, &memory);
        execve(path, argv, envp.data());
        _exit(127);
    }
    for (const int fd : {inFd, outFd, errFd})
        if (fd >= 0) close(fd);
    ProgramRun run;
    const Feeding feeding{launch, pid, outPath, run.addressSpaces};
    std::thread feeder;
    if (feedFd >= 0) {
        if (pid > 0)
            feeder = std::thread(Feed, feedFd, std::cref(feeding));
        else
            close(feedFd);
    }

    if (pid > 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    }
    if (feeder.joinable()) feeder.join();
    if (launch.stdoutKind == StdoutKind::File) run.out = ReadBack(outPath);
    if (!launch.stderrClosed) run.err = ReadBack(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

}  // namespace tsifromer::testing
