// tsifromer-keys: the calculator without a window. Reads commands from standard input, one per
// line, and writes one answer line per command (a fault line first where a command faults); see
// driver/KeyDriver.h for the commands. Starts like the program: the unit reset, the state zero,
// the display empty and the separator taken from the locale.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "driver/KeyDriver.h"
#include "errors/Fpu.h"

namespace {

void Write(const std::string& bytes) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

}  // namespace

int main() {
    tsifromer::ResetFpu();
    tsifromer::KeyDriver driver;

    // read() rather than a buffered stream: it returns whatever a pipe holds, so a controlling
    // process gets the answers to the lines it sent before it sends more.
    static char chunk[1 << 16];
    std::string partial;  // the start of a line whose LF has not arrived yet
    std::string out;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        std::string_view rest(chunk, static_cast<std::size_t>(got));
        for (std::size_t lf; (lf = rest.find('\n')) != std::string_view::npos;) {
            if (partial.empty()) {
                driver.RunCommand(rest.substr(0, lf), out);
            } else {
                partial.append(rest.data(), lf);
                driver.RunCommand(partial, out);
                partial.clear();
            }
            rest.remove_prefix(lf + 1);
            Write(out);
            out.clear();
        }
        partial.append(rest);
        std::fflush(stdout);
    }
    if (!partial.empty()) {
        driver.RunCommand(partial, out);  // a last line without LF counts
        Write(out);
    }
    std::fflush(stdout);
    return 0;
}
