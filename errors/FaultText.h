// The text of the error box for a fault: its message with a final full stop.
#pragma once

#include <string>
#include <string_view>

namespace tsifromer {

// Appends "." when the message is not empty and its last character sorts after "." in unsigned
// byte order. In UTF-8 every byte of a multi-byte character is above 2E hex, so testing the
// last byte decides for the whole last character.
std::string WithFinalFullStop(std::string_view message);

}  // namespace tsifromer
