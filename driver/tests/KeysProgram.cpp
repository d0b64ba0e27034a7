#include "driver/tests/KeysProgram.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace tsifromer::testing {

ProgramRun RunKeysProgram(const std::string& input, const std::vector<std::string>& environment) {
    static int runs = 0;
    const std::string base = ::testing::TempDir() + "tsifromer-keys-" + std::to_string(getpid()) +
                             "-" + std::to_string(++runs);
    const std::string inPath = base + ".in";
    const std::string outPath = base + ".out";
    std::ofstream(inPath, std::ios::binary) << input;

    std::vector<std::string> entries = environment;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            entries.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char program[] = TSIFROMER_KEYS_PROGRAM;
    char* argv[] = {program, nullptr};
    ProgramRun run;
    pid_t pid;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(outPath, std::ios::binary | std::ios::ate);
    run.out.resize(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(run.out.data(), static_cast<std::streamsize>(run.out.size()));
    std::remove(inPath.c_str());
    std::remove(outPath.c_str());
    return run;
}

std::string StateLine(int entry, int op, double acc, double operand, const std::string& display) {
    std::uint64_t accBits;
    std::uint64_t operandBits;
    std::memcpy(&accBits, &acc, sizeof acc);
    std::memcpy(&operandBits, &operand, sizeof operand);
    char head[96];
    std::snprintf(head, sizeof head, "entry=%d op=%d acc=%016" PRIX64 " operand=%016" PRIX64, entry,
                  op, accBits, operandBits);
    return std::string(head) + " display=" + display + "\n";
}

std::string UnknownLine(const std::string& line) {
    return "error: unknown command: " + line + "\n";
}

std::string ConvertFaultLine(const std::string& text) {
    return "fault EConvertError: '" + text + "' is not a valid floating point value.\n";
}

}  // namespace tsifromer::testing
