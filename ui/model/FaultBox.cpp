#include "ui/model/FaultBox.h"

#include <cinttypes>
#include <cstdio>

#include "errors/FaultText.h"

namespace tsifromer {

namespace {

constexpr std::size_t kLastResortTextLimit = 1023;
constexpr std::size_t kLastResortCaptionLimit = 63;

// The longest prefix of at most limit bytes that ends on a character boundary.
std::string CutToCharacters(std::string text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

std::string FormatAddress(std::uintptr_t address) {
    char buffer[2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(buffer, sizeof buffer, "%0*" PRIXPTR, static_cast<int>(2 * sizeof address),
                  address);
    return buffer;
}

}  // namespace

bool IsSilentFault(const Exception& fault) {
    return dynamic_cast<const EAbort*>(&fault);
}

MessageBoxRequest FaultBox(const Exception& fault, std::string_view applicationTitle) {
    return {WithFinalFullStop(fault.Message()), std::string(applicationTitle),
            box::kOk | box::kIconError};
}

std::string LastResortText(std::string_view className, std::string_view moduleName,
                           std::uintptr_t moduleOffset, std::string_view message) {
    std::string text = "Exception ";
    text += className;
    text += " in module ";
    text += moduleName;
    text += " at ";
    text += FormatAddress(moduleOffset);
    text += ".\r\n";
    text += message;
    // Unlike the error box, only a final "." itself is left without one.
    if (!message.empty() && message.back() != '.') text += '.';
    text += "\r\n";
    return CutToCharacters(std::move(text), kLastResortTextLimit);
}

MessageBoxRequest LastResortBox(const Exception& fault, std::string_view moduleName,
                                std::uintptr_t moduleOffset) {
    return {LastResortText(fault.ClassName(), moduleName, moduleOffset, fault.Message()),
            CutToCharacters("Application Error", kLastResortCaptionLimit),
            box::kOk | box::kIconError | box::kTaskModal};
}

}  // namespace tsifromer
