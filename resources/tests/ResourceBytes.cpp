/*
 * Reads resource files into memory and takes PNG images apart for the resource tests. Bytes flow
 * from the file readers through the bounds-checked integer readers into the chunk list, from there
 * into the header, and, when zlib is available, into decoded RGBA pixels. Problems are recorded as
 * non-fatal test failures and the function returns an empty, zero or partial result, so a caller
 * carries on and must cope with such a value. Chunk checksums are stored as read; comparing them
 * with Crc32 is left to the caller.
 */
#include "resources/tests/ResourceBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#ifdef TSIFROMER_HAVE_ZLIB
#include <zlib.h>
#endif

namespace tsifromer::resources_test {

Bytes ReadFile(const std::string& path) {
    // If the file cannot be opened, the expectation records it and the result is empty.
    // Stream-buffer iterators are used because formatted extraction would skip whitespace bytes.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes ReadResource(const std::string& relativePath) {
    return ReadFile(std::string(TSIFROMER_RESOURCES_DIR) + "/" + relativePath);
}

std::string ReadResourceText(const std::string& relativePath) {
    const Bytes bytes = ReadResource(relativePath);
    return std::string(bytes.begin(), bytes.end());
}

std::uint16_t Le16(const Bytes& bytes, std::size_t at) {
    if (at + 2 > bytes.size()) {
        ADD_FAILURE() << "16-bit field at " << at << " beyond " << bytes.size() << " bytes";
        return 0;
    }
    // The lower address holds the low byte: 0x34, 0x12 reads as 0x1234.
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t Le32(const Bytes& bytes, std::size_t at) {
    // Each half is checked on its own, so a field that is cut after two bytes still yields its low
    // half, with a failure recorded for the other.
    return Le16(bytes, at) | std::uint32_t{Le16(bytes, at + 2)} << 16;
}

std::uint32_t Be32(const Bytes& bytes, std::size_t at) {
    if (at + 4 > bytes.size()) {
        ADD_FAILURE() << "32-bit field at " << at << " beyond " << bytes.size() << " bytes";
        return 0;
    }
    // The bytes are widened first because a plain uint8_t would be promoted to int, where a shift
    // by 24 can reach the sign bit.
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

std::vector<PngChunk> PngChunks(const Bytes& png) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<PngChunk> chunks;
    if (png.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin())) {
        ADD_FAILURE() << "no PNG signature";
        return chunks;
    }
    std::size_t at = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes surround
    // the data and even an empty chunk moves the position on. An IHDR with 13 data bytes takes 25,
    // which puts the second chunk at 8 + 25 = 33.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = Be32(png, at);
        if (at + 12 + length > png.size()) {
            ADD_FAILURE() << "PNG chunk at " << at << " runs past the end";
            break;
        }
        PngChunk chunk;
        chunk.type.assign(png.begin() + at + 4, png.begin() + at + 8);
        chunk.data.assign(png.begin() + at + 8, png.begin() + at + 8 + length);
        chunk.crc = Be32(png, at + 8 + length);
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    // Also fails after the break above, and when fewer than 12 bytes are left over, since neither
    // case ends exactly at the file's size.
    EXPECT_EQ(at, png.size()) << "bytes after the last PNG chunk";
    return chunks;
}

PngHeader PngHeaderOf(const Bytes& png) {
    const std::vector<PngChunk> chunks = PngChunks(png);
    PngHeader header;
    // The size check is what makes the fixed offsets up to 12 below valid.
    if (chunks.empty() || chunks.front().type != "IHDR" || chunks.front().data.size() != 13) {
        ADD_FAILURE() << "a PNG must open with a 13-byte IHDR";
        return header;
    }
    const Bytes& ihdr = chunks.front().data;
    header.width = Be32(ihdr, 0);
    header.height = Be32(ihdr, 4);
    header.bitDepth = ihdr[8];
    header.colourType = ihdr[9];
    header.interlace = ihdr[12];
    return header;
}

#ifdef TSIFROMER_HAVE_ZLIB

// The checksum of a PNG chunk covers its type and data but not its length, so the type's CRC is
// carried on as the start value for the data.
std::uint32_t Crc32(const std::string& type, const Bytes& data) {
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type.data()), type.size());
    // zlib answers 0 for a null buffer, which an empty vector may hand it.
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    return static_cast<std::uint32_t>(crc);
}

namespace {

// The Paeth predictor of the PNG row filters.
std::uint8_t Paeth(int left, int up, int upLeft) {
    // Computed in int because the estimate can leave the byte range, from -255 to 510. Ties go to
    // left, then up, then upLeft: for 30, 60 and 50 the estimate is 40, the distances are 10, 20
    // and 10, and left wins.
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<std::uint8_t>(left);
    if (toUp <= toUpLeft) return static_cast<std::uint8_t>(up);
    return static_cast<std::uint8_t>(upLeft);
}

}  // namespace

Rgba DecodeRgbaPng(const Bytes& png) {
    constexpr std::size_t kPixelBytes = 4;
    Rgba image;
    const PngHeader header = PngHeaderOf(png);
    if (header.bitDepth != 8 || header.colourType != 6 || header.interlace != 0) {
        ADD_FAILURE() << "expected a non-interlaced 8-bit RGBA PNG, got depth " << header.bitDepth
                      << " colour type " << header.colourType << " interlace " << header.interlace;
        return image;
    }
    // The IDAT chunks together hold one zlib stream that may be cut anywhere, so they are joined
    // in file order before inflating.
    Bytes compressed;
    for (const PngChunk& chunk : PngChunks(png)) {
        if (chunk.type == "IDAT")
            compressed.insert(compressed.end(), chunk.data.begin(), chunk.data.end());
    }
    const std::size_t stride = header.width * kPixelBytes;
    // Each row is preceded by one filter byte: an image 2 wide and 3 high has a stride of 8 and
    // inflates to 3 × 9 = 27 bytes.
    Bytes filtered(header.height * (stride + 1));
    uLongf filteredSize = filtered.size();
    // uncompress also succeeds on a stream shorter than the buffer, so the size it writes back is
    // compared too.
    if (uncompress(filtered.data(), &filteredSize, compressed.data(), compressed.size()) != Z_OK ||
        filteredSize != filtered.size()) {
        ADD_FAILURE() << "IDAT does not inflate to " << filtered.size() << " bytes";
        return image;
    }

    image.width = header.width;
    image.height = header.height;
    image.pixels.assign(header.height * stride, 0);
    for (std::size_t y = 0; y < header.height; ++y) {
        const std::uint8_t filter = filtered[y * (stride + 1)];
        const std::uint8_t* in = &filtered[y * (stride + 1) + 1];
        // Predictions read the rows already rebuilt in image.pixels, not the filtered input, so
        // rows must be decoded from the top down and bytes from left to right.
        std::uint8_t* out = &image.pixels[y * stride];
        const std::uint8_t* above = y > 0 ? out - stride : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // The left neighbour is the same channel one pixel back, hence four bytes. Neighbours
            // outside the image count as 0.
            const int left = i >= kPixelBytes ? out[i - kPixelBytes] : 0;
            const int up = above ? above[i] : 0;
            const int upLeft = above && i >= kPixelBytes ? above[i - kPixelBytes] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    predicted = left;
                    break;
                case 2:
                    predicted = up;
                    break;
                case 3:
                    // The sum is taken in int, so 200 and 100 average to 150 instead of wrapping
                    // at 256 first.
                    predicted = (left + up) / 2;
                    break;
                case 4:
                    predicted = Paeth(left, up, upLeft);
                    break;
                default:
                    // The size and the rows before this one are already in the image that is
                    // returned.
                    ADD_FAILURE() << "unknown PNG row filter " << int{filter};
                    return image;
            }
            // The cast reduces the sum modulo 256, as the filters require: 250 + 10 gives 4.
            out[i] = static_cast<std::uint8_t>(in[i] + predicted);
        }
    }
    return image;
}

#endif  // TSIFROMER_HAVE_ZLIB

}  // namespace tsifromer::resources_test
