// The launcher on Linux: fork and execve, so that the child's descriptors, its SIGPIPE handling
// and its memory limit are set between them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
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

// Writes the pieces into the pipe and closes it; stops early once the program has stopped
// reading.
void Feed(int fd, const std::vector<InputPiece>& input) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);  // a reader gone is EPIPE, in this thread
    for (const InputPiece& piece : input) {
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
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kCloseOnExec, 0600);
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
    std::thread feeder;
    if (feedFd >= 0) {
        if (pid > 0)
            feeder = std::thread(Feed, feedFd, std::cref(launch.input));
        else
            close(feedFd);
    }

    ProgramRun run;
    if (pid > 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    }
    if (feeder.joinable()) feeder.join();
    if (launch.stdoutKind == StdoutKind::File) run.out = ReadBack(outPath);
    run.err = ReadBack(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

}  // namespace tsifromer::testing
