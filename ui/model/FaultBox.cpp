#include "ui/model/FaultBox.h"

#include "errors/FaultText.h"
#include "ui/model/CombiningMarks.h"
#include "ui/model/Utf8.h"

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

constexpr std::string_view kEllipsis = "\u2026";

// The most combining marks a character of a quote keeps: as many as Unicode's stream-safe text
// format allows in a row, which no real text comes near. Further marks count as characters of
// their own, so that a pasted run of marks cannot make one character of any length.
constexpr std::size_t kMostMarksOfACharacter = 30;

// One character of a shortened quote as the box shows it: visible, and not breaking the line.
void AppendShown(std::string& out, const Utf8Character& character, std::string_view bytes) {
    constexpr char32_t kReplacement = 0xFFFD;
    constexpr char32_t kControlPictures = 0x2400;  // U+2400 + c for c below 20 hex
    constexpr char32_t kDeletePicture = 0x2421;
    constexpr char32_t kNewlinePicture = 0x2424;
    if (!character.codePoint) {
        AppendUtf8(out, kReplacement);
        return;
    }
    const char32_t c = *character.codePoint;
    if (c < 0x20)
        AppendUtf8(out, kControlPictures + c);
    else if (c == 0x7F)
        AppendUtf8(out, kDeletePicture);
    else if (c == 0x85 || c == 0x2028 || c == 0x2029)  // next line, line and paragraph separator
        AppendUtf8(out, kNewlinePicture);
    else
        out += bytes;
}

// The display text as the box quotes it. Characters are counted as a reader sees them: a
// base with the combining marks that follow it is one; a mark with no base before it, at the
// very start, is one of its own. Only the first kQuotedTextLimit + 1 characters are looked
// at, and each with at most kMostMarksOfACharacter marks, so a text of any length costs the
// same. Nothing is added to the quote but the ellipsis: what a screen reader reads and what a
// copy of the box takes is the user's text; 64 of the widest characters fit the box on a
// screen of 1024 pixels.
std::string QuotedText(std::string_view text) {
    std::string shown;
    std::size_t at = 0;
    std::size_t characters = 0;  // begun so far
    bool hasBase = false;        // the current character began with a base, not a mark
    std::size_t marks = 0;       // of the current character
    while (at < text.size()) {
        const Utf8Character character = FirstUtf8Character(text.substr(at));
        const char32_t c = character.codePoint.value_or(0xFFFD);
        const bool mark = character.codePoint && IsCombiningMark(c);
        if (mark && hasBase && marks < kMostMarksOfACharacter) {
            ++marks;
        } else {
            if (characters == kQuotedTextLimit) {
                shown += kEllipsis;
                return shown;
            }
            ++characters;
            hasBase = !mark;
            marks = 0;
        }
        AppendShown(shown, character, text.substr(at, character.length));
        at += character.length;
    }
    return std::string(text);
}

// The message as the box shows it. Only the conversion fault quotes a text of the user's, which
// it carries: its message is made again around the box's quote of that text.
std::string ShownMessage(const Exception& fault) {
    if (const auto* convert = dynamic_cast<const EConvertError*>(&fault))
        return EConvertError::MessageQuoting(QuotedText(convert->Text()));
    return fault.Message();
}

}  // namespace

bool IsSilentFault(const Exception& fault) {
    return dynamic_cast<const EAbort*>(&fault);
}

MessageBoxRequest FaultBox(const Exception& fault, std::string_view applicationTitle) {
    return {WithFinalFullStop(ShownMessage(fault)), std::string(applicationTitle),
            box::kOk | box::kIconError};
}

std::string LastResortText(std::string_view className, std::string_view moduleName,
                           std::uintptr_t moduleOffset, std::string_view message) {
    std::string text = "Exception ";
    text += className;
    text += " in module ";
    text += moduleName;
    text += " at ";
    text += AddressText(moduleOffset);
    text += ".\r\n";
    text += message;
    // Unlike the error box, only a final "." itself is left without one.
    if (!message.empty() && message.back() != '.') text += '.';
    text += "\r\n";
    return CutToCharacters(std::move(text), kLastResortTextLimit);
}

MessageBoxRequest LastResortBox(const CaughtFault& fault, std::string_view moduleName,
                                std::uintptr_t moduleOffset) {
    return {LastResortText(fault.className, moduleName, moduleOffset, fault.message),
            CutToCharacters("Application Error", kLastResortCaptionLimit),
            box::kOk | box::kIconError | box::kTaskModal};
}

}  // namespace tsifromer
