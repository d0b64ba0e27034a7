// Standard input, output and error as the driver uses them, per platform: raw reads and writes
// of bytes, no buffering, no translation of line ends (Windows opens them in binary mode).
#pragma once

#include <cstddef>

namespace tsifromer::stdstreams {

// Called once before any read or write.
void Prepare();

// Reads up to size bytes of standard input: how many, 0 at its end, or -1 with errno set.
// An interrupted read is retried, and a non-blocking one waits.
std::ptrdiff_t Read(char* data, std::size_t size);

// Writes some of the bytes to standard output: how many (0 when no progress was made without a
// reason), or -1 with errno set. Retried and waited for as Read.
std::ptrdiff_t Write(const char* data, std::size_t size);

// Closes standard output: 0, or the errno value of the failure. A descriptor closed from the
// start, with nothing written to it, has lost nothing and gives 0.
int CloseOutput();

// "tsifromer-keys: WHAT: REASON" on standard error, as one write that takes no memory.
void Report(const char* what, int error);

}  // namespace tsifromer::stdstreams
