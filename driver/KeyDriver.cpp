#include "driver/KeyDriver.h"

#include <cstdint>
#include <new>
#include <optional>

#include "errors/FaultText.h"
#include "errors/Faults.h"
#include "numtext/DecimalChar.h"
#include "numtext/Float80.h"
#include "numtext/Format.h"
#include "numtext/Parse.h"

namespace tsifromer {

namespace {

struct NamedKey {
    std::string_view caption;
    Key key;
};

constexpr NamedKey kKeys[] = {
    {"0", Key::Digit0},   {"1", Key::Digit1},  {"2", Key::Digit2},
    {"3", Key::Digit3},   {"4", Key::Digit4},  {"5", Key::Digit5},
    {"6", Key::Digit6},   {"7", Key::Digit7},  {"8", Key::Digit8},
    {"9", Key::Digit9},   {",", Key::Decimal}, {"\xD1\x81", Key::Clear},  // Cyrillic es
    {"c", Key::Clear},    {"+", Key::Add},     {"-", Key::Subtract},
    {"*", Key::Multiply}, {"/", Key::Divide},  {"=", Key::Equals},
    {"sqr", Key::Sqr},    {"sqrt", Key::Sqrt}, {"sin", Key::Sin},
    {"cos", Key::Cos},    {"tg", Key::Tg},     {"ctg", Key::Ctg},
};

// The argument of a command written as NAME or "NAME ARGUMENT"; nothing when the line is
// another command.
std::optional<std::string_view> Argument(std::string_view line, std::string_view name) {
    if (line == name) return std::string_view();
    if (line.size() > name.size() && line.substr(0, name.size()) == name &&
        line[name.size()] == ' ')
        return line.substr(name.size() + 1);
    return std::nullopt;
}

void AppendHex(std::string& out, std::uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Exactly 20 hex digits: sign and exponent, then the significand.
std::optional<Float80Bits> ParseHex20(std::string_view text) {
    if (text.size() != 20) return std::nullopt;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0) return std::nullopt;
        std::uint64_t& part = i < 4 ? high : low;
        part = part << 4 | static_cast<std::uint64_t>(digit);
    }
    return Float80Bits{static_cast<std::uint16_t>(high), low};
}

// The appends below reserve the whole answer first: growing by doubling could ask for twice
// the memory of a long text. The message, which may quote the display, is written straight
// into the answer; roomAfter is reserved for the line that follows.
void AppendFault(std::string& out, std::string_view kind, std::string_view message,
                 std::size_t roomAfter = 0) {
    out.reserve(out.size() + kind.size() + message.size() + 10 + roomAfter);
    out += "fault ";
    out += kind;
    out += ": ";
    AppendWithFinalFullStop(out, message);
    out += '\n';
}

// Inside a catch block: the fault line of the exception in flight. Memory that ran out goes on
// up to RunCommand, whose whole answer it becomes.
void AppendCaughtFault(std::string& out, std::size_t roomAfter = 0) {
    const CaughtFault caught = FaultInFlight();
    if (caught.outOfMemory) throw;
    AppendFault(out, caught.className, caught.message, roomAfter);
}

}  // namespace

KeyDriver::KeyDriver() {
    const EOutOfMemory outOfMemory = OutOfMemory();
    AppendFault(outOfMemoryAnswer_, outOfMemory.ClassName(), outOfMemory.Message());
}

std::size_t KeyDriver::StateLineRoom() const {
    return display_.Text().size() + 96;
}

void KeyDriver::AppendState(std::string& out) const {
    const std::string_view display = display_.Text();
    out.reserve(out.size() + StateLineRoom());
    out += "entry=";
    out += std::to_string(state_.EntryActive);
    out += " op=";
    out += std::to_string(state_.PendingOp);
    out += " acc=";
    AppendHex(out, DoubleBits(state_.Accumulator), 16);
    out += " operand=";
    AppendHex(out, DoubleBits(state_.Operand), 16);
    out += " display=";
    out += display;
    out += '\n';
}

bool KeyDriver::RunKey(std::string_view line, std::string& out) {
    for (const NamedKey& k : kKeys) {
        if (k.caption != line) continue;
        try {
            PressKey(state_, display_, k.key);
        } catch (...) {
            AppendCaughtFault(out, StateLineRoom());
        }
        AppendState(out);
        return true;
    }
    return false;
}

bool KeyDriver::RunCommand(std::string_view line, std::string& out) {
    const std::size_t start = out.size();
    try {
        Answer(line, out);
        return true;
    } catch (const std::bad_alloc&) {
        out.resize(start);  // never half an answer; shrinking takes no memory
        return false;
    }
}

void KeyDriver::Answer(std::string_view line, std::string& out) {
    if (RunKey(line, out)) return;

    if (const auto text = Argument(line, "set")) {
        display_.SetText(*text);
        DisplayEdited(state_);
        AppendState(out);
        return;
    }
    if (const auto separator = Argument(line, "sep")) {
        // Handed over as a locale gives it, a C string, so that the locale's rule applies.
        const char text[2] = {separator->size() == 1 ? (*separator)[0] : '\0', '\0'};
        SetDecimalSeparator(text);
        AppendState(out);
        return;
    }
    if (const auto hex = Argument(line, "format")) {
        if (const auto bits = ParseHex20(*hex)) {
            out += "text=";
            out += FormatDisplayNumber(*bits);
            out += '\n';
            return;
        }
    }
    if (const auto text = Argument(line, "parse")) {
        try {
            const Float80Bits bits = ToBits(ParseDisplayNumber(*text));
            out += "value=";
            AppendHex(out, bits.signExponent, 4);
            AppendHex(out, bits.significand, 16);
            out += '\n';
        } catch (...) {
            AppendCaughtFault(out);
        }
        return;
    }
    constexpr std::string_view kUnknown = "error: unknown command: ";
    out.reserve(out.size() + kUnknown.size() + line.size() + 1);
    out += kUnknown;
    out += line;
    out += '\n';
}

}  // namespace tsifromer
