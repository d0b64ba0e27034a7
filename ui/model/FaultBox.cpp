#include "ui/model/FaultBox.h"

#include <cinttypes>
#include <cstdio>
#include <optional>

#include "errors/FaultText.h"
#include "ui/model/CombiningMarks.h"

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

// What EConvertError::InvalidFloat makes of a display text: the text between these two.
constexpr std::string_view kQuoteOpen = "'";
constexpr std::string_view kQuoteClose = "' is not a valid floating point value";
constexpr std::string_view kEllipsis = "\u2026";

// The most combining marks a character of a quote keeps: as many as Unicode's stream-safe text
// format allows in a row, which no real text comes near. Further marks count as characters of
// their own, so that a pasted run of marks cannot make one character of any length.
constexpr std::size_t kMostMarksOfACharacter = 30;

// One character of a UTF-8 text: a well-formed sequence, or a single byte that begins none.
struct Character {
    std::size_t length = 1;
    std::optional<char32_t> codePoint;  // none for an invalid byte
};

// The character at the start of a non-empty text.
Character FirstCharacter(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    if (lead < 0x80) return {1, lead};
    // The range the second byte must lie in, by the lead byte; every later byte is 80..BF.
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {};
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        value = (value << 6) | (byte(i) & 0x3F);
    }
    return {length, value};
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Besides the combining marks, what a line must not break in front of: the zero-width
// non-joiner and joiner, the emoji modifiers and the tag characters. A miss merely lets the box
// wrap there.
bool JoinsPrevious(char32_t c) {
    return (c >= 0x200C && c <= 0x200D) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F);
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

// One character of a shortened quote as the box shows it: visible, and not breaking the line.
void AppendShown(std::string& out, const Character& character, std::string_view bytes) {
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
// same.
//
// A shortened quote is one long word, which the box could not wrap: wider than the screen for
// 64 wide characters. So it gets an invisible break opportunity (U+200B) after every eighth
// character, never between a base and its marks and deferred past joiners.
std::string QuotedText(std::string_view text) {
    constexpr std::size_t kBreakEvery = 8;
    constexpr std::string_view kBreakOpportunity = "\u200B";
    std::string shown;
    std::size_t at = 0;
    std::size_t characters = 0;  // begun so far
    std::size_t sinceBreak = 0;  // characters since the last break opportunity
    bool hasBase = false;        // the current character began with a base, not a mark
    std::size_t marks = 0;       // of the current character
    char32_t previous = 0;
    while (at < text.size()) {
        const Character character = FirstCharacter(text.substr(at));
        const char32_t c = character.codePoint.value_or(0xFFFD);
        const bool mark = character.codePoint && IsCombiningMark(c);
        if (mark && hasBase && marks < kMostMarksOfACharacter) {
            ++marks;
        } else {
            const bool joins =
                character.codePoint && (JoinsPrevious(c) || previous == kZeroWidthJoiner);
            if (sinceBreak >= kBreakEvery && !joins) {
                shown += kBreakOpportunity;
                sinceBreak = 0;
            }
            if (characters == kQuotedTextLimit) {
                shown += kEllipsis;
                return shown;
            }
            ++characters;
            ++sinceBreak;
            hasBase = !mark;
            marks = 0;
        }
        AppendShown(shown, character, text.substr(at, character.length));
        at += character.length;
        previous = c;
    }
    return std::string(text);
}

// The message as the box shows it. Only the conversion fault quotes a text of the user's; its
// message has a fixed shape, so the text is what stands between the opening quote and the
// fixed end.
std::string ShownMessage(const Exception& fault) {
    const std::string_view message = fault.Message();
    if (dynamic_cast<const EConvertError*>(&fault) == nullptr ||
        message.size() < kQuoteOpen.size() + kQuoteClose.size() ||
        !message.starts_with(kQuoteOpen) || !message.ends_with(kQuoteClose))
        return std::string(message);
    const std::string_view text =
        message.substr(kQuoteOpen.size(), message.size() - kQuoteOpen.size() - kQuoteClose.size());
    std::string shown(kQuoteOpen);
    shown += QuotedText(text);
    shown += kQuoteClose;
    return shown;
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
