/*
 * Moves bytes through single system calls on the standard descriptors. Read and Write repeat a
 * call only when it moved nothing: at once after EINTR, or after WaitFor has polled a descriptor
 * that was not ready. A short transfer goes back as it is, so the caller loops for the rest.
 */
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "driver/StdStreams.h"

namespace tsifromer::stdstreams {

namespace {

// Waits until the descriptor, set non-blocking by whoever opened it, is ready.
bool WaitFor(int fd, short events) {
    pollfd entry{fd, events, 0};
    for (;;) {
        // poll also returns on a hang-up or an error, and the repeated read or write then meets
        // the condition itself.
        if (::poll(&entry, 1, -1) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

void Prepare() {}

std::ptrdiff_t Read(char* data, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, data, size);
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(STDIN_FILENO, POLLIN)) continue;
        return -1;
    }
}

std::ptrdiff_t Write(const char* data, std::size_t size) {
    for (;;) {
        const ssize_t done = ::write(STDOUT_FILENO, data, size);
        if (done >= 0) return done;
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(STDOUT_FILENO, POLLOUT)) continue;
        return -1;
    }
}

int CloseOutput() {
    // An interrupted close is not repeated, because Linux has already released the descriptor by
    // then.
    if (::close(STDOUT_FILENO) == 0 || errno == EINTR || errno == EBADF) return 0;
    return errno;
}

void Report(const char* what, int error) {
    const char* const parts[] = {"tsifromer-keys: ", what, ": ", std::strerror(error), "\n"};
    iovec pieces[std::size(parts)];
    for (std::size_t i = 0; i < std::size(parts); ++i)
        pieces[i] = {const_cast<char*>(parts[i]), std::strlen(parts[i])};
    // Nothing is left to tell the user if standard error fails as well.
    if (::writev(STDERR_FILENO, pieces, static_cast<int>(std::size(pieces))) < 0) return;
}

}  // namespace tsifromer::stdstreams
