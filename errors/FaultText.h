// Pieces of the texts that report a fault: the error box's final full stop and the one way an
// address is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tsifromer {

// Appends "." when the message is not empty and its last character sorts after "." in unsigned
// byte order. In UTF-8 every byte of a multi-byte character is above 2E hex, so testing the
// last byte decides for the whole last character.
std::string WithFinalFullStop(std::string_view message);

// The same appended to out, for a caller that builds a longer text and has made room for it.
void AppendWithFinalFullStop(std::string& out, std::string_view message);

// An address as every fault text writes it: all 2 × sizeof(std::uintptr_t) hexadecimal digits,
// upper case, leading zeros kept ("0000000000001234" in a 64-bit program).
std::string AddressText(std::uintptr_t address);

}  // namespace tsifromer
