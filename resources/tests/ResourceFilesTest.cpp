/*
 * Checks the committed icon, picture, desktop and version-script files byte by byte against each
 * other and against the project's version macros. Each test reads its files afresh through
 * ReadResource or ReadResourceText, so the tests share no state and can run in any order. The
 * 32x32 tsifromer.ico is the reference picture: IconPixels decodes it to RGBA words, and the PNG,
 * SVG and caption icon tests compare their own pixels with that result. Pixel comparisons that
 * need a decoded PNG are compiled only with zlib. Size checks come before indexing at fixed
 * offsets, since the readers work on plain byte vectors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/tests/ResourceBytes.h"
#include "tsifromer/Version.h"

namespace tsifromer::resources_test {
namespace {

// The offsets below add up to this size: 22 bytes of directory and 744 of image, the latter being
// 40 header, 64 palette, 512 colour and 128 mask bytes.
constexpr std::size_t kIconFileSize = 766;
constexpr std::size_t kImageOffset = 22;  // header 6 + one directory entry 16
constexpr std::size_t kImageSize = 744;
// The palette follows the 40-byte bitmap header, at 62.
constexpr std::size_t kPaletteOffset = kImageOffset + 40;
// Sixteen entries of four bytes put the colour rows at 126.
constexpr std::size_t kColourOffset = kPaletteOffset + 16 * 4;
// Colour is 32 rows of 16 bytes, two pixels to a byte, so the mask starts at 638.
constexpr std::size_t kMaskOffset = kColourOffset + 512;
constexpr int kIconSide = 32;
// Cannot collide with a visible pixel: opaque ones carry alpha 0xFF in the low byte, so even black
// is 0x000000FF.
constexpr std::uint32_t kTransparent = 0;

const char* const kAppId = "ru.tsifromer.Tsifromer";

// The icon's pixels as RGBA words (R in the top byte), transparent ones as 0, rows top down.
std::vector<std::uint32_t> IconPixels(const Bytes& ico) {
    // A file of the wrong size yields a wholly transparent picture, which keeps the fixed offsets
    // below in range for callers that do not check the size themselves.
    std::vector<std::uint32_t> pixels(kIconSide * kIconSide, kTransparent);
    if (ico.size() != kIconFileSize) return pixels;
    for (int y = 0; y < kIconSide; ++y) {
        const int storedRow = kIconSide - 1 - y;  // bitmaps run bottom up
        for (int x = 0; x < kIconSide; ++x) {
            // One mask bit per pixel, the leftmost in the top bit, and four bytes per row. For x =
            // 10 this is byte 1 of the row, and the shift below is 5.
            const std::uint8_t maskByte = ico[kMaskOffset + storedRow * 4 + x / 8];
            // A set bit means the screen shows through, so the pixel keeps kTransparent whatever
            // its colour index. The shift binds tighter than the &.
            if (maskByte >> (7 - x % 8) & 1) continue;
            // The left pixel of each pair is the high half of the byte: x = 5 reads byte 2 of the
            // row and takes its low half.
            const std::uint8_t pair = ico[kColourOffset + storedRow * 16 + x / 2];
            const int index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
            const std::size_t entry = kPaletteOffset + index * 4;
            // Palette entries are stored blue, green, red, so they are read backwards here. Index
            // 9, the bytes 00 00 FF at offset 98, becomes 0xFF0000FF.
            pixels[y * kIconSide + x] = std::uint32_t{ico[entry + 2]} << 24 |
                                        std::uint32_t{ico[entry + 1]} << 16 |
                                        std::uint32_t{ico[entry]} << 8 | 0xFF;
        }
    }
    return pixels;
}

TEST(ProgramIcon, IconFileHoldsOne32By32SixteenColourImage) {
    const Bytes ico = ReadResource("tsifromer.ico");
    // Fatal on purpose of the indexing below: with the size right, each fixed offset lies inside
    // the file.
    ASSERT_EQ(ico.size(), kIconFileSize);
    EXPECT_EQ(Le16(ico, 0), 0) << "reserved";
    EXPECT_EQ(Le16(ico, 2), 1) << "type: icon";
    EXPECT_EQ(Le16(ico, 4), 1) << "image count";
    EXPECT_EQ(ico[6], 32) << "width";
    EXPECT_EQ(ico[7], 32) << "height";
    EXPECT_EQ(ico[8], 16) << "colour count";
    EXPECT_EQ(ico[9], 0) << "reserved";
    // The directory leaves planes and bit count at zero; the bitmap header, tested next, is where
    // 1 and 4 are stated.
    EXPECT_EQ(Le16(ico, 10), 0) << "planes";
    EXPECT_EQ(Le16(ico, 12), 0) << "bit count";
    // The directory entry starts at 6, with the byte count 8 bytes into it and the image's offset
    // 12 bytes into it.
    EXPECT_EQ(Le32(ico, 14), kImageSize);
    EXPECT_EQ(Le32(ico, 18), kImageOffset);
}

TEST(ProgramIcon, BitmapHeaderCoversColourImageAndMaskTogether) {
    const Bytes ico = ReadResource("tsifromer.ico");
    ASSERT_EQ(ico.size(), kIconFileSize);
    const std::size_t h = kImageOffset;
    EXPECT_EQ(Le32(ico, h), 40u) << "header size";
    EXPECT_EQ(Le32(ico, h + 4), 32u) << "width";
    // An icon's bitmap header counts the rows of both parts, so a 32-row picture states 2 * 32.
    EXPECT_EQ(Le32(ico, h + 8), 64u) << "height: colour image and mask";
    EXPECT_EQ(Le16(ico, h + 12), 1) << "planes";
    EXPECT_EQ(Le16(ico, h + 14), 4) << "bits per pixel";
    EXPECT_EQ(Le32(ico, h + 16), 0u) << "compression";
    EXPECT_EQ(Le32(ico, h + 20), 640u) << "image size: 512 colour + 128 mask bytes";
    // Four fields, at 46, 50, 54 and 58. A colour-use count of zero stands for the full palette,
    // which is 16 entries at 4 bits per pixel.
    for (std::size_t at = h + 24; at < h + 40; at += 4) {
        EXPECT_EQ(Le32(ico, at), 0u) << "resolution and colour-use fields at " << at;
    }
    EXPECT_EQ(kMaskOffset + 128, ico.size()) << "the mask ends the file";
}

TEST(ProgramIcon, PaletteIsTheStandardSixteenColoursInOrder) {
    struct Row {
        const char* name;
        std::uint32_t rgb;
    };
    // The order matters as much as the values: the colour rows hold indexes into this table, so
    // swapping two entries would recolour the picture.
    static const Row kPalette[16] = {
        {"black", 0x000000},  {"maroon", 0x800000},  {"green", 0x008000}, {"olive", 0x808000},
        {"navy", 0x000080},   {"purple", 0x800080},  {"teal", 0x008080},  {"grey", 0x808080},
        {"silver", 0xC0C0C0}, {"red", 0xFF0000},     {"lime", 0x00FF00},  {"yellow", 0xFFFF00},
        {"blue", 0x0000FF},   {"fuchsia", 0xFF00FF}, {"aqua", 0x00FFFF},  {"white", 0xFFFFFF},
    };
    const Bytes ico = ReadResource("tsifromer.ico");
    ASSERT_EQ(ico.size(), kIconFileSize);
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(kPalette[i].name);
        const std::size_t at = kPaletteOffset + i * 4;
        // Stored blue, green, red, reserved.
        EXPECT_EQ(ico[at], kPalette[i].rgb & 0xFF);
        // Maroon, 0x800000, is expected as the bytes 00 00 80 00. Shifts bind tighter than &, so
        // each line isolates one colour byte.
        EXPECT_EQ(ico[at + 1], kPalette[i].rgb >> 8 & 0xFF);
        EXPECT_EQ(ico[at + 2], kPalette[i].rgb >> 16);
        EXPECT_EQ(ico[at + 3], 0);
    }
}

// An icon is drawn by ANDing the mask with the screen and then XORing the colour in, so a masked
// pixel with a colour other than black would invert or tint what lies behind it. IconPixels
// discards the colour of masked pixels, which is why this test reads the raw bytes.
TEST(ProgramIcon, TransparentPixelsAreBlackSoTheScreenShowsThroughUnchanged) {
    const Bytes ico = ReadResource("tsifromer.ico");
    ASSERT_EQ(ico.size(), kIconFileSize);
    int transparent = 0;
    // Rows are taken in stored order. Mask and colour rows run the same way, so no flip is needed
    // to pair them.
    for (int row = 0; row < kIconSide; ++row) {
        for (int x = 0; x < kIconSide; ++x) {
            if (!(ico[kMaskOffset + row * 4 + x / 8] >> (7 - x % 8) & 1)) continue;
            ++transparent;
            const std::uint8_t pair = ico[kColourOffset + row * 16 + x / 2];
            EXPECT_EQ(x % 2 == 0 ? pair >> 4 : pair & 0x0F, 0)
                << "x " << x << " stored row " << row;
        }
    }
    // The two spot checks use the decoded picture, where row 0 is the top; index 16 * 32 + 16 is
    // the pixel at x 16, y 16.
    const std::vector<std::uint32_t> pixels = IconPixels(ico);
    EXPECT_EQ(pixels[0], kTransparent) << "top-left corner lies outside the calculator";
    EXPECT_NE(pixels[16 * kIconSide + 16], kTransparent) << "the middle is the calculator";
    // Without a single masked pixel the loop above would have checked nothing and still passed.
    EXPECT_GT(transparent, 0);
}

TEST(ProgramIcon, ThirtyTwoPixelPngIsTheIconsOwnPixels) {
    const Bytes png = ReadResource("icons/32x32/tsifromer.png");
    const PngHeader header = PngHeaderOf(png);
    EXPECT_EQ(header.width, 32u);
    EXPECT_EQ(header.height, 32u);
#ifndef TSIFROMER_HAVE_ZLIB
    // Leaves the test here, so without zlib only the header's width and height are compared.
    GTEST_SKIP() << "built without zlib: the PNG's pixels are not decoded";
#else
    const Rgba image = DecodeRgbaPng(png);
    // The size must be settled before the loop, because At computes an index without checking it.
    ASSERT_EQ(image.width, 32u);
    ASSERT_EQ(image.height, 32u);
    const std::vector<std::uint32_t> icon = IconPixels(ReadResource("tsifromer.ico"));
    for (std::uint32_t y = 0; y < 32; ++y) {
        for (std::uint32_t x = 0; x < 32; ++x) {
            const std::uint32_t expected = icon[y * kIconSide + x];
            const std::uint32_t actual = image.At(x, y);
            // A transparent pixel's colour is never seen; only its alpha counts.
            if (expected == kTransparent) {
                // Alpha is the low byte of the word, so the PNG may hold any red, green and blue
                // here.
                EXPECT_EQ(actual & 0xFF, 0u) << "x " << x << " y " << y;
            } else {
                EXPECT_EQ(actual, expected) << "x " << x << " y " << y;
            }
        }
    }
#endif
}

// Paints the SVG's rectangles into a 32x32 grid in document order, later ones over earlier ones as
// an SVG viewer does, and then compares the whole grid with the bitmap.
TEST(ProgramIcon, ScalableIconIsTheSameRectanglesAsTheBitmap) {
    const std::string svg = ReadResourceText("icons/scalable/tsifromer.svg");
    // With this view box one SVG unit is one icon pixel, so the rectangles' whole-number
    // coordinates can be used directly as grid positions.
    EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
    std::vector<std::uint32_t> painted(kIconSide * kIconSide, kTransparent);
    // Matches only this attribute order and spacing, with whole numbers and a six-digit fill. A
    // rectangle written differently is passed over here and found by the tag count below.
    static const std::regex kRect(
        R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="#([0-9A-Fa-f]{6})"/>)re");
    int rects = 0;
    // The iterator and its matches refer into svg, which therefore has to stay alive and unchanged
    // throughout the loop.
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kRect);
         it != std::sregex_iterator(); ++it, ++rects) {
        const std::smatch& m = *it;
        const int x = std::stoi(m[1]), y = std::stoi(m[2]);
        const int w = std::stoi(m[3]), h = std::stoi(m[4]);
        // Moves RRGGBB up a byte and adds full alpha, giving the same word layout as IconPixels:
        // FF0000 becomes 0xFF0000FF.
        const std::uint32_t colour = std::stoul(m[5], nullptr, 16) << 8 | 0xFF;
        // These two limits keep the writes below inside painted. The pattern admits no minus sign,
        // so x and y cannot be negative.
        ASSERT_LE(x + w, kIconSide);
        ASSERT_LE(y + h, kIconSide);
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column)
                painted[row * kIconSide + column] = colour;
        }
    }
    EXPECT_GT(rects, 0);
    // Counts the opening tags independently of the pattern, so that a rectangle the pattern did
    // not recognise shows up as a difference instead of being silently left out of the picture.
    std::size_t rectTags = 0;
    for (std::size_t at = svg.find("<rect"); at != std::string::npos;
         at = svg.find("<rect", at + 1)) {
        ++rectTags;
    }
    EXPECT_EQ(rectTags, static_cast<std::size_t>(rects))
        << "every rect in the plain form read here";
    // Compares alpha as well: cells no rectangle covered are still 0 and must be transparent in
    // the icon.
    EXPECT_EQ(painted, IconPixels(ReadResource("tsifromer.ico")));
}

TEST(ProgramIcon, LargerPngsHaveTheirSizesAndScaleTheSamePicture) {
    const std::vector<std::uint32_t> icon = IconPixels(ReadResource("tsifromer.ico"));
    for (const std::uint32_t side : {48u, 64u, 128u, 256u}) {
        const std::string name = std::to_string(side) + "x" + std::to_string(side);
        SCOPED_TRACE(name);
        const Bytes png = ReadResource("icons/" + name + "/tsifromer.png");
        const PngHeader header = PngHeaderOf(png);
        EXPECT_EQ(header.width, side);
        EXPECT_EQ(header.height, side);
#ifdef TSIFROMER_HAVE_ZLIB
        // A chunk's CRC covers its type and its data, but not its length field.
        for (const PngChunk& chunk : PngChunks(png)) {
            EXPECT_EQ(chunk.crc, Crc32(chunk.type, chunk.data)) << chunk.type;
        }
        // Only 48 is left out, as 48 / 32 is no whole number; that size gets the header and CRC
        // checks alone.
        if (side % kIconSide != 0) continue;
        // At whole multiples every icon pixel becomes a square block of one colour.
        const Rgba image = DecodeRgbaPng(png);
        ASSERT_EQ(image.width, side);
        const std::uint32_t scale = side / kIconSide;
        // Counted rather than reported pixel by pixel, so a wrong picture gives one failure and
        // not up to 65536 at side 256.
        int mismatches = 0;
        for (std::uint32_t y = 0; y < side; ++y) {
            for (std::uint32_t x = 0; x < side; ++x) {
                // The division comes first and drops the remainder, which maps a whole block to
                // one icon pixel. At side 128 the scale is 4, so y = 9 gives 9 / 4 * 32 = 64, the
                // start of icon row 2.
                const std::uint32_t expected = icon[y / scale * kIconSide + x / scale];
                const std::uint32_t actual = image.At(x, y);
                mismatches += expected == kTransparent ? (actual & 0xFF) != 0 : actual != expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
#endif
    }
}

// The Windows program's caption icons: one file with the drawing at the small and large icon
// sizes of each density, and 256 pixels for the shell.
constexpr std::uint32_t kCaptionIconSides[] = {16, 20, 24, 32, 40, 48, 64, 256};

// One directory entry of the icon file: side in pixels, offset counted from the start of the file,
// and size in bytes.
struct CaptionImage {
    std::uint32_t side = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
};

// Reads the directory alone. Whether offset and size stay inside the file is left to the caller,
// and both caption tests assert it before they use an image.
std::vector<CaptionImage> CaptionImages(const Bytes& ico) {
    std::vector<CaptionImage> images;
    if (ico.size() < 6) return images;
    // Stops at the stated count or at the last entry that is whole, whichever comes first: a
    // 40-byte file claiming 8 images yields 2, since the second entry ends at 38 and a third would
    // end at 54.
    for (std::size_t i = 0; i < Le16(ico, 4) && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        // The width field is one byte, so 256 is stored as 0. The file has size before offset, the
        // struct the reverse, hence 12 ahead of 8.
        images.push_back(
            {ico[entry] == 0 ? 256u : ico[entry], Le32(ico, entry + 12), Le32(ico, entry + 8)});
    }
    return images;
}

// A 32-bit image's pixels as RGBA words, rows top down, and whether its mask lets the screen
// show through each of them.
struct CaptionPixels {
    // Both vectors hold side * side elements, indexed y * side + x.
    std::vector<std::uint32_t> rgba;
    std::vector<bool> masked;
};

// Expects an uncompressed 32-bit image lying wholly within the file. The 256-pixel one is a PNG
// and must not be passed in, as its bytes would be read as rows.
CaptionPixels CaptionPixelsOf(const Bytes& ico, const CaptionImage& image) {
    const std::uint32_t side = image.side;
    const std::size_t colour = image.offset + 40;
    // At 32 bits there is no palette and no row padding, so the mask starts directly after side *
    // side four-byte pixels.
    const std::size_t mask = colour + std::size_t{side} * side * 4;
    // Mask rows are padded to whole 32-bit units: side 20 takes 4 bytes, side 40 takes 8.
    const std::size_t maskRow = (side + 31) / 32 * 4;
    CaptionPixels pixels{std::vector<std::uint32_t>(side * side), std::vector<bool>(side * side)};
    for (std::uint32_t y = 0; y < side; ++y) {
        const std::uint32_t stored = side - 1 - y;  // bitmaps run bottom up
        for (std::uint32_t x = 0; x < side; ++x) {
            const std::size_t at = colour + (std::size_t{stored} * side + x) * 4;
            // Stored blue, green, red, alpha. Unlike in IconPixels, the alpha comes from the file,
            // so partial values survive for the test to catch.
            pixels.rgba[y * side + x] = std::uint32_t{ico[at + 2]} << 24 |
                                        std::uint32_t{ico[at + 1]} << 16 |
                                        std::uint32_t{ico[at]} << 8 | ico[at + 3];
            pixels.masked[y * side + x] = (ico[mask + stored * maskRow + x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return pixels;
}

TEST(CaptionIcons, FileHoldsEveryDensitysSizesWholeAndInOrder) {
    const Bytes ico = ReadResource("tsifromer-caption.ico");
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(Le16(ico, 0), 0) << "reserved";
    EXPECT_EQ(Le16(ico, 2), 1) << "type: icon";
    const std::vector<CaptionImage> images = CaptionImages(ico);
    ASSERT_EQ(images.size(), std::size(kCaptionIconSides));
    // The first image must start right after the directory, at 6 + 16 * 8 = 134.
    std::size_t next = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const CaptionImage& image = images[i];
        SCOPED_TRACE("image " + std::to_string(image.side));
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(image.side, kCaptionIconSides[i]);
        // Compares the raw bytes, so the 256-pixel entry passes with 0 in both.
        EXPECT_EQ(ico[entry + 1], ico[entry]) << "square";
        EXPECT_EQ(ico[entry + 2], 0) << "no palette";
        EXPECT_EQ(Le16(ico, entry + 4), 1) << "planes";
        EXPECT_EQ(Le16(ico, entry + 6), 32) << "bit count";
        EXPECT_EQ(image.offset, next) << "the images follow each other, nothing between";
        // Continues from the offset the file gives, so one misplaced image does not make each
        // later one fail too. The 16-pixel image takes 40 + 1024 + 64 bytes, so the next is due at
        // 134 + 1128 = 1262.
        next = image.offset + image.size;
        ASSERT_LE(next, ico.size());
        if (image.side == 256) {
            // The largest is stored as the PNG of that size.
            const Bytes png = ReadResource("icons/256x256/tsifromer.png");
            // With both end iterators given, std::equal is false for ranges of different length,
            // so a PNG that merely begins alike does not pass.
            EXPECT_TRUE(std::equal(png.begin(), png.end(), ico.begin() + image.offset,
                                   ico.begin() + image.offset + image.size) &&
                        png.size() == image.size);
            // A PNG has no bitmap header or mask, so the checks below do not apply to it.
            continue;
        }
        const std::size_t maskBytes = (image.side + 31) / 32 * 4 * image.side;
        const std::size_t h = image.offset;
        EXPECT_EQ(Le32(ico, h), 40u) << "header size";
        EXPECT_EQ(Le32(ico, h + 4), image.side) << "width";
        EXPECT_EQ(Le32(ico, h + 8), 2 * image.side) << "height: colour image and mask";
        EXPECT_EQ(Le16(ico, h + 12), 1) << "planes";
        EXPECT_EQ(Le16(ico, h + 14), 32) << "bits per pixel";
        EXPECT_EQ(Le32(ico, h + 16), 0u) << "compression";
        // For side 48 this is 40 + 9216 + 384 = 9640 bytes.
        EXPECT_EQ(image.size, 40 + image.side * image.side * 4 + maskBytes);
    }
    EXPECT_EQ(next, ico.size()) << "the last image ends the file";
}

TEST(CaptionIcons, EverySizeIsTheIconsPictureAndItsMaskIsItsTransparency) {
    const Bytes ico = ReadResource("tsifromer-caption.ico");
    const std::vector<CaptionImage> images = CaptionImages(ico);
    ASSERT_EQ(images.size(), std::size(kCaptionIconSides));
    for (const CaptionImage& image : images) {
        // The PNG image is compared with its file, byte for byte, in the test above.
        if (image.side == 256) continue;
        SCOPED_TRACE("image " + std::to_string(image.side));
        // Needed before CaptionPixelsOf, which indexes the file without checking.
        ASSERT_LE(image.offset + image.size, ico.size());
        const CaptionPixels pixels = CaptionPixelsOf(ico, image);
        int mismatches = 0;
        for (std::size_t i = 0; i < pixels.rgba.size(); ++i) {
            const std::uint32_t alpha = pixels.rgba[i] & 0xFF;
            // The || makes a pixel count once even if its alpha is partial and its mask bit is
            // wrong as well.
            mismatches += (alpha != 0 && alpha != 0xFF) || pixels.masked[i] != (alpha == 0);
        }
        EXPECT_EQ(mismatches, 0) << "alpha only opaque or clear, the mask set where it is clear";
        // The sizes the other icon files have are the same pixels as they.
        std::vector<std::uint32_t> expected;
        // Sides 16, 20, 24 and 40 have no counterpart among the other files, so expected stays
        // empty for them and the comparison is skipped. Without zlib the same goes for 48 and 64.
        if (image.side == 32) {
            expected = IconPixels(ReadResource("tsifromer.ico"));
        } else if (image.side == 48 || image.side == 64) {
#ifdef TSIFROMER_HAVE_ZLIB
            const std::string name = std::to_string(image.side) + "x" + std::to_string(image.side);
            const Rgba png = DecodeRgbaPng(ReadResource("icons/" + name + "/tsifromer.png"));
            for (std::uint32_t y = 0; y < png.height; ++y)
                for (std::uint32_t x = 0; x < png.width; ++x) expected.push_back(png.At(x, y));
#endif
        }
        if (expected.empty()) continue;
        ASSERT_EQ(expected.size(), pixels.rgba.size());
        mismatches = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // A transparent pixel's colour is never seen; only its alpha counts.
            const bool clear = (expected[i] & 0xFF) == 0;
            mismatches += clear ? (pixels.rgba[i] & 0xFF) != 0 : pixels.rgba[i] != expected[i];
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Walks the JPEG's segments from the start marker to the first scan, noting each frame header on
// the way, and then examines the baseline frame's fields.
TEST(AboutPicture, IsBaselineEightBit129By145WithoutChromaSubsampling) {
    const Bytes jpeg = ReadResource("about.jpg");
    ASSERT_GE(jpeg.size(), 4u);
    ASSERT_EQ(jpeg[0], 0xFF);
    ASSERT_EQ(jpeg[1], 0xD8) << "SOI";
    std::set<int> frames;
    Bytes baselineFrame;
    bool scanFound = false;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        ASSERT_EQ(jpeg[at], 0xFF) << "marker expected at " << at;
        const int marker = jpeg[at + 1];
        // The length is big-endian and counts its own two bytes but not the marker's two, so a
        // segment with length 17 is 19 bytes long.
        const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
        ASSERT_LE(at + 2 + length, jpeg.size());
        // Start-of-frame markers are C0 to CF except DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            frames.insert(marker);
            // Keeps the payload after marker and length: a length of 17 leaves 15 bytes, the 6
            // fixed ones and 3 for each of 3 components.
            if (marker == 0xC0)
                baselineFrame.assign(jpeg.begin() + at + 4, jpeg.begin() + at + 2 + length);
        }
        // Compressed data follows the scan header and has no length of its own, so stepping by
        // segments has to end here.
        if (marker == 0xDA) {
            scanFound = true;
            break;
        }
        at += 2 + length;
    }
    EXPECT_TRUE(scanFound);
    EXPECT_EQ(frames, std::set<int>{0xC0}) << "one baseline frame, no progressive or other kind";
    ASSERT_EQ(baselineFrame.size(), 6u + 3 * 3);
    EXPECT_EQ(baselineFrame[0], 8) << "bits per sample";
    // Both sizes are big-endian pairs, height first; 145 is stored as 00 91.
    EXPECT_EQ(baselineFrame[1] << 8 | baselineFrame[2], 145) << "height";
    EXPECT_EQ(baselineFrame[3] << 8 | baselineFrame[4], 129) << "width";
    EXPECT_EQ(baselineFrame[5], 3) << "components";
    for (int component = 0; component < 3; ++component) {
        // The second of a component's three bytes holds its horizontal and vertical sampling
        // factors. With 1 and 1 for all three, colour is stored at the same resolution as
        // brightness.
        EXPECT_EQ(baselineFrame[6 + component * 3 + 1], 0x11)
            << "sampling of component " << component;
    }
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9) << "EOI ends the file";
}

// Collects the key and value lines of the [Desktop Entry] group. Nothing is trimmed, so stray
// spaces stay in the value, and a key given twice keeps its last value.
std::map<std::string, std::string> DesktopEntry(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Other groups may repeat keys such as Name; turning collection off for them keeps
            // their values from replacing the main ones.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        // Splits at the first equals sign, so a value may contain others.
        const std::size_t equals = line.find('=');
        if (inEntry && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

TEST(DesktopIntegration, DesktopEntryLaunchesTheProgramUnderItsTitleAndIcon) {
    // Not const because operator[] may insert: a missing key reads as an empty string and fails
    // its comparison.
    auto keys = DesktopEntry(ReadResourceText(std::string(kAppId) + ".desktop"));
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Цифромер");
    EXPECT_EQ(keys["Name[ru]"], "Цифромер");
    EXPECT_EQ(keys["Exec"], "tsifromer");
    EXPECT_EQ(keys["Icon"], kAppId) << "the name the icons are installed under";
    EXPECT_EQ(keys["Categories"], "Utility;Calculator;");
    EXPECT_EQ(keys["Terminal"], "false");
}

// Returns the text between the first open and the next close. A missing open gives a marker text
// that shows up in the failure message; a missing close gives the rest of the text, as substr cuts
// the count to what is left.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    const std::size_t start = text.find(open);
    if (start == std::string::npos) return "<missing " + open + ">";
    const std::size_t end = text.find(close, start + open.size());
    return text.substr(start + open.size(), end - start - open.size());
}

TEST(DesktopIntegration, MetainfoNamesTheDesktopEntryAndTheProgram) {
    const std::string xml = ReadResourceText(std::string(kAppId) + ".metainfo.xml");
    EXPECT_EQ(Between(xml, "<component type=\"", "\""), "desktop-application");
    EXPECT_EQ(Between(xml, "<id>", "</id>"), kAppId);
    EXPECT_EQ(Between(xml, "<launchable type=\"desktop-id\">", "</launchable>"),
              std::string(kAppId) + ".desktop");
    EXPECT_EQ(Between(xml, "<name>", "</name>"), "Цифромер");
    EXPECT_EQ(Between(xml, "<binary>", "</binary>"), "tsifromer");
    // Between takes the first match, so the project's current version has to be the first release
    // listed.
    EXPECT_EQ(Between(xml, "<release version=\"", "\""), TSIFROMER_VERSION_TEXT);
}

// The script's version, which the executable carries on Windows, is the project's.
TEST(VersionScript, StatesTheProjectsVersionInBothFormsAndBothPlaces) {
    const std::string rc = ReadResourceText("version.rc");
    const std::string numbers = std::to_string(TSIFROMER_VERSION_MAJOR) + "," +
                                std::to_string(TSIFROMER_VERSION_MINOR) + "," +
                                std::to_string(TSIFROMER_VERSION_PATCH) + "," +
                                std::to_string(TSIFROMER_VERSION_TWEAK);
    // The leading line break ties the keyword to the start of a line, and the closing one makes
    // anything after the numbers part of the compared text.
    EXPECT_EQ(Between(rc, "\nFILEVERSION ", "\n"), numbers);
    EXPECT_EQ(Between(rc, "\nPRODUCTVERSION ", "\n"), numbers);
    // The closing text is a backslash, a zero and a quote as typed in the script, so the explicit
    // terminator has to be written there.
    EXPECT_EQ(Between(rc, "VALUE \"FileVersion\", \"", "\\0\""), TSIFROMER_VERSION_TEXT);
    EXPECT_EQ(Between(rc, "VALUE \"ProductVersion\", \"", "\\0\""), TSIFROMER_VERSION_TEXT);
}

}  // namespace
}  // namespace tsifromer::resources_test
