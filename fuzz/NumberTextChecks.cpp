// The properties of the two conversions: display text to value and value to display text.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>

#include "errors/Faults.h"
#include "fuzz/CheckSupport.h"
#include "fuzz/Properties.h"
#include "numtext/Float80.h"
#include "numtext/Format.h"
#include "numtext/Parse.h"
#include "numtext/PowerOfTen.h"
#include "numtext/tests/RoundTripExceptions.h"
#include "tests/support/StagedFormat.h"

namespace tsifromer::fuzz {

std::string UnitWatch::Verdict(std::string_view what) const {
    const std::uint16_t word = fpu::ReadControlWord();
    const std::uint16_t flags = fpu::ReadStatusWord() & fpu::kFaultFlags;
    if (word != word_)
        return std::string(what) + " changed the control word from " + Hex(word_, 4) + " to " +
               Hex(word, 4);
    if (flags != 0) return std::string(what) + " left the fault flags " + Hex(flags, 2) + " set";
    return "";
}

std::string Hex(std::uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text += kDigits[value >> shift & 0xF];
    return text;
}

std::string Printable(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < 160; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"')
            out += static_cast<char>(c);
        else
            out += "\\x" + Hex(c, 2);
    }
    if (text.size() > 160)
        out += "\"... (" + std::to_string(text.size()) + " bytes)";
    else
        out += '"';
    return out;
}

void StartLikeTheProgram() {
    ResetFpu();
}

namespace {

constexpr long double kTwoToMinus64 = 0x1p-64L;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string BitsText(Float80Bits bits) {
    return Hex(bits.signExponent, 4) + ":" + Hex(bits.significand, 16);
}

// What the grammar of display texts says about a text, read here without the core: whether it
// is a number, its sign, its significant mantissa digits and the power of ten that scales them.
struct GrammarReading {
    bool valid = false;
    bool negative = false;
    std::string significant;  // the mantissa digits from the first nonzero one on
    std::int64_t scale = 0;   // the exponent less the number of fraction digits
};

GrammarReading ReadByGrammar(std::string_view t, char separator) {
    GrammarReading r;
    std::size_t i = 0;
    const std::size_t n = t.size();
    const auto take = [&r](char digit) {
        if (!r.significant.empty() || digit != '0') r.significant += digit;
    };
    while (i < n && t[i] == ' ') ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) r.negative = t[i++] == '-';
    bool mantissa = false;
    for (; i < n && IsDigit(t[i]); ++i, mantissa = true) take(t[i]);
    std::int64_t fractionDigits = 0;
    if (i < n && t[i] == separator) {
        mantissa = true;
        for (++i; i < n && IsDigit(t[i]); ++i, ++fractionDigits) take(t[i]);
    }
    if (!mantissa) return r;
    std::int64_t exponent = 0;
    if (i < n && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
        // Digits count until the magnitude reaches 500; one after that is left unread.
        for (; i < n && exponent < 500 && IsDigit(t[i]); ++i)
            exponent = exponent * 10 + (t[i] - '0');
        if (negativeExponent) exponent = -exponent;
    }
    while (i < n && t[i] == ' ') ++i;
    if (i != n) return r;
    r.valid = true;
    r.scale = exponent - fractionDigits;
    return r;
}

// x × 10^p exactly as the shared scaling defines it, computed here on the unit: the table
// factors for 10^(p mod 32), 10^(32·((p div 32) mod 16)) and 10^(512·(p div 512)), in this
// order, each product or quotient rounded; +infinity from 10^5120 up, +0 from 10^-5120 down.
long double ScaleByProcedure(long double x, std::int64_t p) {
    if (p >= 5120) return std::numeric_limits<long double>::infinity();
    if (p <= -5120) return 0;
    if (p == 0) return x;
    const std::int64_t q = p < 0 ? -p : p;
    const auto apply = [&x, p](long double factor) { x = p > 0 ? x * factor : x / factor; };
    apply(pow10table::kUnits[q % 32]);
    if (q / 32 % 16 != 0) apply(pow10table::kThirtyTwos[q / 32 % 16]);
    if (q / 512 != 0) apply(pow10table::kFiveTwelves[q / 512]);
    return x;
}

// The value exactly as the conversion's procedure defines it, computed here step by step on the
// unit: the mantissa digits accumulated one at a time (M × 10, then + digit, each rounded), then
// scaled. Nothing when a step overflows the extended range.
std::optional<long double> ValueByProcedure(const GrammarReading& reading) {
    long double m = 0;
    for (const char digit : reading.significant) {
        m = m * 10;
        m = m + (digit - '0');
        if (!(m <= LDBL_MAX)) return std::nullopt;
    }
    const long double x = ScaleByProcedure(m, reading.scale);
    if (!(x <= LDBL_MAX)) return std::nullopt;
    return reading.negative ? -x : x;
}

// A text with a leading zero digit before the exponent: the estimate of stage 1 was one too high.
bool IsLeadingZeroText(const std::string& text) {
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > first && text[first] == '0' && text.find('E') != std::string::npos;
}

// The value's text reads back, and formats the same again save for a known cause, where the
// cause then gives what it is known to give.
std::string RoundTripBreak(Float80Bits value, char separator) {
    std::string text;
    std::string again;
    Float80Bits readBack;
    {
        UnitWatch watch;
        text = FormatDisplayNumber(value, separator);
        if (auto verdict = watch.Verdict("formatting"); !verdict.empty()) return verdict;
    }
    {
        UnitWatch watch;
        try {
            readBack = ToBits(ParseDisplayNumber(text, separator));
        } catch (const EConvertError&) {
            return "the text " + Printable(text) + " of " + BitsText(value) + " does not read back";
        }
        if (auto verdict = watch.Verdict("reading a text back"); !verdict.empty()) return verdict;
    }
    {
        UnitWatch watch;
        again = FormatDisplayNumber(readBack, separator);
        if (auto verdict = watch.Verdict("formatting"); !verdict.empty()) return verdict;
    }
    if (again == text) return "";
    const std::string trip = BitsText(value) + " writes " + Printable(text) + ", reads back as " +
                             BitsText(readBack) + " and writes " + Printable(again);
    switch (RoundTripDifferenceCause(value, readBack)) {
        case RoundTripCause::None:
            return trip + ", with no known cause";
        case RoundTripCause::ReadsBackSubnormal:
            if (again != "0") return trip + ", though a subnormal shows \"0\"";
            return "";
        case RoundTripCause::LeadingZeroDigit: {
            if (IsLeadingZeroText(text) == IsLeadingZeroText(again))
                return trip + ", though exactly one side should have the leading zero digit";
            long double b = 0;
            try {
                b = ParseDisplayNumber(again, separator);
            } catch (const EConvertError&) {
                return trip + ", and the second text does not read back";
            }
            const long double a = FromBits(readBack);
            if (std::fabs(a - b) > 1e-13L * std::fabs(a))
                return trip + ", farther apart than a unit of the 14th digit";
            return "";
        }
    }
    return trip;
}

std::string CheckParseUnder(std::string_view text, char separator) {
    const std::string under = " under the separator '" + std::string(1, separator) + "'";
    long double value = 0;
    bool faulted = false;
    {
        UnitWatch watch;
        try {
            value = ParseDisplayNumber(text, separator);
        } catch (const EConvertError& fault) {
            faulted = true;
            if (fault.Message() != InvalidTextMessage(text))
                return "the conversion fault's message is " + Printable(fault.Message()) + under;
            if (fault.Text() != text)
                return "the conversion fault carries the text " + Printable(fault.Text()) + under;
        } catch (const std::exception& other) {
            return std::string("the conversion threw ") + other.what() + under;
        } catch (...) {
            return "the conversion threw something that is no exception class" + under;
        }
        if (auto verdict = watch.Verdict("the conversion"); !verdict.empty())
            return verdict + under;
    }

    const GrammarReading reading = ReadByGrammar(text, separator);
    if (!reading.valid) return faulted ? "" : "a text outside the grammar converted" + under;
    const auto digits = static_cast<std::int64_t>(reading.significant.size());
    // The value lies in [10^(digits - 1 + scale), 10^(digits + scale)); the largest extended
    // value is about 1.19 × 10^4932, and the mantissa integer alone is at least 10^(digits - 1).
    const bool surelyInRange = digits <= 4932 && digits + reading.scale <= 4932;
    const bool surelyBeyond = digits >= 4934 || (digits > 0 && digits - 1 + reading.scale >= 4933);
    if (faulted && surelyInRange) return "a number well inside the range faulted" + under;
    if (!faulted && surelyBeyond) return "a number beyond the extended range converted" + under;
    const std::optional<long double> procedure = ValueByProcedure(reading);
    if (faulted != !procedure)
        return (faulted ? "faulted where the procedure gives a value"
                        : "converted where the procedure overflows") +
               under;
    if (faulted) return "";

    const Float80Bits bits = ToBits(value);
    if (bits != ToBits(*procedure))
        return "gave " + BitsText(bits) + " where the procedure gives " +
               BitsText(ToBits(*procedure)) + under;
    if (bits.ExponentField() == Float80Bits::kExponentMask)
        return "the conversion gave an infinity or a NaN" + under;
    if (bits.Negative() != reading.negative) return "the value's sign is not the text's" + under;
    if (digits == 0) {
        if (value != 0) return "a text of zero digits gave " + BitsText(bits) + under;
    } else {
        // Beyond -5119 the scaling gives +0 by rule; above about 10^-4940 the value is no zero.
        if (reading.scale > -5120 && digits - 1 + reading.scale >= -4940 && value == 0)
            return "a nonzero number gave zero" + under;
        const std::string reference = reading.significant + "e" + std::to_string(reading.scale);
        const long double nearest = std::strtold(reference.c_str(), nullptr);
        const long double magnitude = std::fabs(value);
        if (digits <= 19 && reading.scale >= -27 && reading.scale <= 27) {
            // An exact mantissa and one multiplication or division: a single rounding.
            if (magnitude != nearest)
                return "gave " + BitsText(bits) + ", not the nearest value " +
                       BitsText(ToBits(nearest)) + under;
        } else if (std::isnormal(nearest) && std::isnormal(magnitude) && nearest <= LDBL_MAX) {
            // One rounding of at most 2^-64 relative per accumulation step past 2^64, per scaling
            // step and per rounded table factor.
            const long double tolerance = nearest * (2.0L * digits + 16) * kTwoToMinus64;
            if (std::fabs(magnitude - nearest) > tolerance)
                return "gave " + BitsText(bits) + ", farther from " + BitsText(ToBits(nearest)) +
                       " than the procedure's roundings allow" + under;
        }
    }
    if (auto trip = RoundTripBreak(bits, separator); !trip.empty()) return trip + under;
    return "";
}

// How the display format lays a text out, checked character by character.
std::string ShapeBreak(const std::string& t, char separator, bool canonical) {
    const std::string text = "the text " + Printable(t);
    if (t.empty() || t.size() > static_cast<std::size_t>(kMaxDisplayNumberLength))
        return text + " has a length outside 1 to 23";
    const bool negative = t[0] == '-';
    const std::size_t exponentAt = t.find('E');
    const std::size_t start = negative ? 1 : 0;
    const std::size_t mantissaEnd = exponentAt == std::string::npos ? t.size() : exponentAt;
    if (mantissaEnd <= start) return text + " has no mantissa";
    const std::string mantissa = t.substr(start, mantissaEnd - start);
    if (!IsDigit(mantissa.front()) || !IsDigit(mantissa.back()))
        return text + " does not begin and end its mantissa with a digit";
    const std::size_t separatorAt = mantissa.find(separator);
    for (std::size_t i = 0; i < mantissa.size(); ++i)
        if (i != separatorAt && !IsDigit(mantissa[i]))
            return text + " holds a character outside the display alphabet";
    const std::string integer = mantissa.substr(0, separatorAt);
    const std::string fraction =
        separatorAt == std::string::npos ? std::string() : mantissa.substr(separatorAt + 1);
    if (!fraction.empty() && fraction.back() == '0') return text + " has a trailing zero";
    const std::string allDigits = integer + fraction;
    const std::size_t firstNonzero = allDigits.find_first_not_of('0');
    if (firstNonzero == std::string::npos) {
        if (negative) return text + " is a negative zero";
        if (canonical) return text + " shows a nonzero value as zero";
    } else if (allDigits.size() - firstNonzero > 15) {
        return text + " has more than 15 significant digits";
    }

    if (exponentAt == std::string::npos) {
        if (integer.size() > 15 || fraction.size() > 18)
            return text + " is too long for fixed notation";
        if (canonical && integer.size() > 1 && integer[0] == '0')
            return text + " begins with a zero digit";
        if (canonical && integer == "0" && fraction.find_first_not_of('0') > 3)
            return text + " has more than three zeros after the separator";
        return "";
    }
    if (integer.size() != 1) return text + " has more than one digit before the separator";
    std::size_t i = exponentAt + 1;
    const bool negativeExponent = i < t.size() && t[i] == '-';
    if (negativeExponent) ++i;
    if (i == t.size() || t[i] == '0')
        return text + " has an empty exponent or a leading zero in it";
    int exponent = 0;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i])) return text + " holds a character outside the display alphabet";
        exponent = exponent * 10 + (t[i] - '0');
    }
    if (negativeExponent ? exponent < 5 : exponent < 15)
        return text + " uses scientific notation inside the fixed range";
    // The estimate is one too high only for binary exponents of -681 and below.
    if (canonical && integer == "0" &&
        (!negativeExponent || exponent < 205 || fraction.empty() || fraction[0] == '0'))
        return text + " has a leading zero digit where the estimate is exact";
    return "";
}

// The value of a pattern, an unnormal's included, as a canonical value.
long double ValueOf(Float80Bits bits) {
    if (bits.IntegerBit()) return FromBits(bits);
    // significand × 2^(field - 16383 - 63), exact: its lowest bit is at least 2^-16445.
    const long double magnitude =
        std::ldexp(static_cast<long double>(bits.significand),
                   bits.ExponentField() - Float80Bits::kExponentBias - 63);
    return bits.Negative() ? -magnitude : magnitude;
}

// The display text exactly as the format's three stages define it, computed here: the 18-digit
// integer on the unit, the rounding to 15 digits on the digit characters, then the layout.
std::string TextByProcedure(Float80Bits bits, char separator) {
    const int field = bits.ExponentField();
    if (field == Float80Bits::kExponentMask) {
        const bool infinity =
            !bits.IntegerBit() || (bits.significand & Float80Bits::kFractionMask) == 0;
        return !infinity ? "NAN" : bits.Negative() ? "-INF" : "INF";
    }
    if (field == 0) return "0";

    // Stage 1. nearbyintl rounds under the unit's rounding field: to nearest, ties to even.
    int e = (((field - Float80Bits::kExponentBias) * 19728) >> 16) + 1;
    long double n = std::nearbyint(ScaleByProcedure(std::fabs(ValueOf(bits)), 18 - e));
    if (n >= 1e18L) {
        n = std::nearbyint(n / 10);
        ++e;
    }
    auto integer = static_cast<std::uint64_t>(n);
    std::string d(18, '0');
    for (int i = 17; i >= 0; --i, integer /= 10) d[i] = static_cast<char>('0' + integer % 10);

    // Stage 2.
    if (d[15] >= '5') {
        d.resize(15);
        while (!d.empty() && d.back() == '9') d.pop_back();
        if (d.empty()) {
            d = "1";
            ++e;
        } else {
            ++d.back();
        }
    } else {
        d.resize(15);
        while (!d.empty() && d.back() == '0') d.pop_back();
    }
    if (d.empty()) return "0";

    // Stage 3.
    std::string text = bits.Negative() ? "-" : "";
    const auto count = static_cast<int>(d.size());
    if (e > 15 || e < -3) {
        text += d[0];
        if (count > 1) text += separator + d.substr(1);
        text += 'E' + std::to_string(e - 1);
    } else if (e <= 0) {
        text += std::string("0") + separator + std::string(-e, '0') + d;
    } else {
        text += count >= e ? d.substr(0, e) : d + std::string(e - count, '0');
        if (count > e) text += separator + d.substr(e);
    }
    return text;
}

std::string CheckFormatUnder(Float80Bits bits, char separator) {
    std::string text;
    std::string staged;
    {
        UnitWatch watch;
        text = FormatDisplayNumber(bits, separator);
        if (auto verdict = watch.Verdict("formatting"); !verdict.empty()) return verdict;
    }
    {
        UnitWatch watch;
        DecimalForm form = ToDecimalForm(bits);
        RoundToFifteenDigits(form);
        staged = LayOutDecimalForm(form, separator);
        if (auto verdict = watch.Verdict("formatting by stages"); !verdict.empty()) return verdict;
    }
    if (staged != text)
        return "the stages give " + Printable(staged) + ", the whole conversion " + Printable(text);
    if (const std::string expected = TextByProcedure(bits, separator); text != expected)
        return "the text is " + Printable(text) + " where the procedure gives " +
               Printable(expected);

    const int field = bits.ExponentField();
    if (field == Float80Bits::kExponentMask) {
        const bool infinity =
            !bits.IntegerBit() || (bits.significand & Float80Bits::kFractionMask) == 0;
        const std::string expected = !infinity ? "NAN" : bits.Negative() ? "-INF" : "INF";
        return text == expected ? "" : "a special pattern gives " + Printable(text);
    }
    if (field == 0) return text == "0" ? "" : "a zero exponent field gives " + Printable(text);
    const bool canonical = bits.IntegerBit();
    if (auto shape = ShapeBreak(text, separator, canonical); !shape.empty()) return shape;

    long double readBack = 0;
    {
        UnitWatch watch;
        try {
            readBack = ParseDisplayNumber(text, separator);
        } catch (const EConvertError&) {
            return "the text " + Printable(text) + " does not read back";
        }
        if (auto verdict = watch.Verdict("reading a text back"); !verdict.empty()) return verdict;
    }
    const long double value = ValueOf(bits);
    const long double error = std::fabs(readBack - value);
    if (canonical) {
        // Fifteen digits rounded half away from zero (fourteen after a leading zero digit).
        const long double bound = IsLeadingZeroText(text) ? 5.02e-14L : 5.02e-15L;
        if (std::isnormal(readBack) && error > bound * std::fabs(value))
            return "the text " + Printable(text) + " lies too far from the value";
        return RoundTripBreak(bits, separator);
    }
    // An unnormal keeps its leading zeros in the 18 digits, so the text rounds it at the
    // fifteenth digit below the decimal exponent estimated from the exponent field, or below
    // the next one where the estimate was one too low.
    const int binaryExponent = field - Float80Bits::kExponentBias;
    const int estimate = ((binaryExponent * 19728) >> 16) + 1;
    if (error > 0.6L * std::pow(10.0L, estimate + 1 - 15))
        return "the text " + Printable(text) + " of an unnormal lies too far from its value";
    return "";
}

}  // namespace

std::string CheckParse(std::string_view text) {
    for (const char separator : {',', '.'})
        if (auto broken = CheckParseUnder(text, separator); !broken.empty())
            return broken + ", for the text " + Printable(text);
    return "";
}

std::string CheckFormat(std::string_view bytes) {
    unsigned char raw[10] = {};
    std::memcpy(raw, bytes.data(), bytes.size() < sizeof raw ? bytes.size() : sizeof raw);
    Float80Bits bits;
    std::memcpy(&bits.significand, raw, 8);
    std::memcpy(&bits.signExponent, raw + 8, 2);
    for (const char separator : {',', '.'})
        if (auto broken = CheckFormatUnder(bits, separator); !broken.empty())
            return broken + ", for the pattern " + BitsText(bits) + " under the separator '" +
                   std::string(1, separator) + "'";
    return "";
}

}  // namespace tsifromer::fuzz
