#include "errors/FaultText.h"

#include <cinttypes>
#include <cstdio>

namespace tsifromer {

std::string WithFinalFullStop(std::string_view message) {
    // Room for the stop from the start: appending it to a full string would double a long
    // message's memory.
    std::string text;
    text.reserve(message.size() + 1);
    text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

std::string AddressText(std::uintptr_t address) {
    char buffer[2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(buffer, sizeof buffer, "%0*" PRIXPTR, static_cast<int>(2 * sizeof address),
                  address);
    return buffer;
}

}  // namespace tsifromer
