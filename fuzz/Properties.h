// Properties that every input must keep, whatever its bytes. The fuzz targets feed them random
// inputs; the replay test feeds them the seed corpus and every input that once broke one.
//
// Each check runs one input from a clean start and returns a description of the first property
// it breaks, or an empty string when the input keeps them all. A check never throws.
#pragma once

#include <string>
#include <string_view>

namespace tsifromer::fuzz {

// Sets up the unit as the program does at start. Once per process, before any check.
void StartLikeTheProgram();

// The bytes as display text, converted under "," and under "." as the separator. Either a
// finite value or EConvertError whose message is "'<text>' is not a valid floating point
// value" with the text byte for byte, and nothing else; acceptance as the text grammar gives it;
// the value bit for bit as the conversion's procedure gives it (computed here step by step on the
// unit), a fault exactly where a step of it overflows; the nearest value where one rounding is
// all there is, and a value within the procedure's few roundings otherwise. The value's text
// reads back and formats the same, save for the known causes of a difference
// (numtext/tests/RoundTripExceptions.h). The control word is as before each call and no invalid,
// zero-divide or overflow flag is set after it.
std::string CheckParse(std::string_view text);

// The first ten bytes as an 80-bit pattern (the significand's eight bytes, least significant
// first, then sign and exponent; a shorter input is padded with zeros), formatted under "," and
// under ".". The text is "INF", "-INF" or "NAN" exactly where the pattern is special, "0" for a
// zero exponent field, and otherwise 1 to 23 characters laid out as the display format lays
// them out; it equals, character for character, the text of the format's three stages computed
// here, and the one the staged interface gives; it reads back close to the value, and for a
// canonical value it formats the same again, save for the known causes. The unit is clean after
// each call.
std::string CheckFormat(std::string_view bytes);

// The bytes as lines of commands to the key driver (split at LF; a last line without LF
// counts), from a fresh calculator with "," as the separator. After every command the driver's
// answer, state and display equal those of an independent model of the engine's rules, and the
// unit is as before with no fault flag set.
std::string CheckEngine(std::string_view commands);

// A text made printable for a report: bytes outside printable ASCII as \xHH, cut after 160.
std::string Printable(std::string_view text);

}  // namespace tsifromer::fuzz
