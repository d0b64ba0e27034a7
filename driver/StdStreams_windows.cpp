#include <fcntl.h>
#include <io.h>
#include <windows.h>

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

// Whether the process was given a handle for the standard stream, and one that names an open
// object. Without one the C runtime's descriptor may be a placeholder that takes writes and
// drops them (the Universal CRT's -2), so the driver does not leave the verdict to it.
bool HasHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    SetLastError(NO_ERROR);
    return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

bool g_outputMissing = false;
bool g_errorMissing = false;
}  // namespace

// The C runtime opens the three in text mode, which would add a CR before each LF and end the
// input at a Ctrl-Z byte; the driver's protocol is the same bytes as on Linux.
void Prepare() {
    g_outputMissing = !HasHandle(STD_OUTPUT_HANDLE);
    g_errorMissing = !HasHandle(STD_ERROR_HANDLE);
    for (const int fd : {kIn, kOut, kErr}) _setmode(fd, _O_BINARY);
}

std::ptrdiff_t Read(char* data, std::size_t size) {
    for (;;) {
        const int got = _read(kIn, data, static_cast<unsigned>(size));
        if (got >= 0 || errno != EINTR) return got;
    }
}

std::ptrdiff_t Write(const char* data, std::size_t size) {
    if (g_outputMissing) {  // an answer with nowhere to go is an output failure
        errno = EBADF;
        return -1;
    }
    for (;;) {
        const int done = _write(kOut, data, static_cast<unsigned>(size));
        if (done >= 0 || errno != EINTR) return done;
    }
}

int CloseOutput() {
    if (g_outputMissing || _close(kOut) == 0 || errno == EBADF) return 0;
    return errno;
}

void Report(const char* what, int error) {
    if (g_errorMissing) return;  // nowhere to tell it; the status still does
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
