#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "driver/StdStreams.h"

namespace tsifromer::stdstreams {

namespace {
constexpr int kIn = 0;
constexpr int kOut = 1;
constexpr int kErr = 2;
}  // namespace

// The C runtime opens the three in text mode, which would add a CR before each LF and end the
// input at a Ctrl-Z byte; the driver's protocol is the same bytes as on Linux.
void Prepare() {
    for (const int fd : {kIn, kOut, kErr}) _setmode(fd, _O_BINARY);
}

std::ptrdiff_t Read(char* data, std::size_t size) {
    for (;;) {
        const int got = _read(kIn, data, static_cast<unsigned>(size));
        if (got >= 0 || errno != EINTR) return got;
    }
}

std::ptrdiff_t Write(const char* data, std::size_t size) {
    for (;;) {
        const int done = _write(kOut, data, static_cast<unsigned>(size));
        if (done >= 0 || errno != EINTR) return done;
    }
}

int CloseOutput() {
    if (_close(kOut) == 0 || errno == EBADF) return 0;
    return errno;
}

void Report(const char* what, int error) {
    const char* const parts[] = {"tsifromer-keys: ", what, ": ", std::strerror(error), "\n"};
    char line[512];
    std::size_t used = 0;
    for (const char* part : parts) {
        const std::size_t n = std::min(std::strlen(part), sizeof line - used);
        std::memcpy(line + used, part, n);
        used += n;
    }
    // Nothing is left to tell the user if standard error fails as well.
    if (_write(kErr, line, static_cast<unsigned>(used)) < 0) return;
}

}  // namespace tsifromer::stdstreams
