#pragma once

// Small readers for the committed resource files: whole files, little- and big-endian fields,
// and (with zlib) PNG images decoded to RGBA.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tsifromer::resources_test {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::string& path);
// A file of the resources folder, read whole; empty (with a test failure) when unreadable.
Bytes ReadResource(const std::string& relativePath);
std::string ReadResourceText(const std::string& relativePath);

std::uint16_t Le16(const Bytes& bytes, std::size_t at);
std::uint32_t Le32(const Bytes& bytes, std::size_t at);
std::uint32_t Be32(const Bytes& bytes, std::size_t at);

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
};

struct PngChunk {
    std::string type;
    Bytes data;
    std::uint32_t crc = 0;
};

// The chunks of a PNG after its signature; empty when the signature is wrong.
std::vector<PngChunk> PngChunks(const Bytes& png);
PngHeader PngHeaderOf(const Bytes& png);

// Four bytes R, G, B, A per pixel, rows top down.
struct Rgba {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes pixels;

    std::uint32_t At(std::uint32_t x, std::uint32_t y) const {
        const std::size_t i = (std::size_t{y} * width + x) * 4;
        return std::uint32_t{pixels[i]} << 24 | std::uint32_t{pixels[i + 1]} << 16 |
               std::uint32_t{pixels[i + 2]} << 8 | pixels[i + 3];
    }
};

#ifdef TSIFROMER_HAVE_ZLIB
// Decodes a non-interlaced 8-bit RGBA PNG, all five row filters; fails the test otherwise.
Rgba DecodeRgbaPng(const Bytes& png);
std::uint32_t Crc32(const std::string& type, const Bytes& data);
#endif

}  // namespace tsifromer::resources_test
