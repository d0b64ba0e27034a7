#include "errors/FaultText.h"

#include <cinttypes>
#include <cstdio>

namespace tsifromer {

std::string WithFinalFullStop(std::string_view message) {
    // Room for the stop from the start: appending it to a full string would double a long
    // message's memory.
    std::string text;
    text.reserve(message.size() + 1);
    AppendWithFinalFullStop(text, message);
    return text;
}

void AppendWithFinalFullStop(std::string& out, std::string_view message) {
    out += message;
    if (!message.empty() &&
        static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        out += '.';
}

std::string AddressText(std::uintptr_t address) {
    char buffer[2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(buffer, sizeof buffer, "%0*" PRIXPTR, static_cast<int>(2 * sizeof address),
                  address);
    return buffer;
}

}  // namespace tsifromer
