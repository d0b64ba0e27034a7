// Linked into the test build of the program on Linux with -Wl,--wrap=close: where
// TSIFROMER_KEYS_TEST_CLOSE_ERROR gives an errno value, closing standard output closes it and
// then fails with that value, as on a file system that reports a lost write only at close.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" int __real_close(int fd);

extern "C" int __wrap_close(int fd) {
    const int result = __real_close(fd);
    if (fd != STDOUT_FILENO || result != 0) return result;
    if (const char* error = std::getenv("TSIFROMER_KEYS_TEST_CLOSE_ERROR")) {
        errno = std::atoi(error);
        return -1;
    }
    return 0;
}
