// Reads the .res that the resource compiler made of version.rc and checks what the executable
// will carry: the version record, the group icon MAINICON and its one icon image.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "resources/tests/ResourceBytes.h"
#include "tsifromer/Version.h"

namespace tsifromer::resources_test {
namespace {

// The same number appears as the first half of the string table's key, 041904E3, and as the bytes
// 19 04 in the Translation value.
constexpr std::uint16_t kRussian = 0x0419;
constexpr std::uint16_t kTypeIcon = 3;
constexpr std::uint16_t kTypeVersion = 16;
// A group icon holds only a directory; the pictures are separate resources of type icon, which it
// refers to by ordinal.
constexpr std::uint16_t kTypeGroupIcon = 14;

// The project's version, as the fixed part packs it and as the string table writes it.
constexpr std::uint32_t kVersionHigh = TSIFROMER_VERSION_MAJOR << 16 | TSIFROMER_VERSION_MINOR;
// Two 16-bit halves in one word: patch 3 and tweak 4 would give 0x00030004.
constexpr std::uint32_t kVersionLow = TSIFROMER_VERSION_PATCH << 16 | TSIFROMER_VERSION_TWEAK;
const std::string kVersionAscii = TSIFROMER_VERSION_TEXT;
// Has to stay below kVersionAscii, as the two are initialised in order. Widening char by char is
// right for ASCII text only.
const std::u16string kVersionText(kVersionAscii.begin(), kVersionAscii.end());

// Rounds up to a multiple of four and leaves multiples alone: 5 becomes 8, 8 stays 8.
std::size_t AlignUp4(std::size_t at) {
    return (at + 3) & ~std::size_t{3};
}

// UTF-16 little-endian text of a zero-terminated string at `at`; `at` moves past the zero.
std::u16string Utf16z(const Bytes& bytes, std::size_t& at) {
    std::u16string text;
    // Also ends where the data does, so text without a terminator returns what was read.
    while (at + 2 <= bytes.size()) {
        const char16_t unit = Le16(bytes, at);
        // Moved before the test for zero, so that the caller's position ends up past the
        // terminator.
        at += 2;
        if (unit == 0) break;
        text += unit;
    }
    return text;
}

struct ResEntry {
    std::uint16_t typeId = 0;  // 0 when the type is a name
    std::u16string name;       // the name, or the ordinal as decimal text
    std::uint16_t language = 0;
    Bytes data;
};

// Reads a type or name field, which is either 0xFFFF and a 16-bit ordinal or a zero-terminated
// string, and moves `at` past it. For a string *ordinal is left as it was, so typeId keeps its 0.
std::u16string NameOrOrdinal(const Bytes& bytes, std::size_t& at, std::uint16_t* ordinal) {
    if (Le16(bytes, at) == 0xFFFF) {
        const std::uint16_t id = Le16(bytes, at + 2);
        at += 4;
        if (ordinal) *ordinal = id;
        // Ordinals become decimal text so that Find can look up 1 and MAINICON in the same way.
        const std::string digits = std::to_string(id);
        return std::u16string(digits.begin(), digits.end());
    }
    return Utf16z(bytes, at);
}

// Splits the file into its resources, each a header and its data. The empty entry that opens a
// 32-bit .res file is kept like the rest, with type 0 and name 0.
std::vector<ResEntry> ResEntries(const Bytes& res) {
    std::vector<ResEntry> entries;
    std::size_t at = 0;
    // The shortest header is 32 bytes: two sizes, type and name as four-byte ordinals, and 16
    // bytes of fixed fields.
    while (at + 32 <= res.size()) {
        const std::uint32_t dataSize = Le32(res, at);
        const std::uint32_t headerSize = Le32(res, at + 4);
        ResEntry entry;
        std::size_t field = at + 8;
        NameOrOrdinal(res, field, &entry.typeId);
        entry.name = NameOrOrdinal(res, field, nullptr);
        field = AlignUp4(field);
        entry.language = Le16(res, field + 6);  // after data version and memory flags
        // Checked before the copy, whose iterators would otherwise reach beyond the buffer.
        if (at + headerSize + dataSize > res.size()) {
            ADD_FAILURE() << "resource at " << at << " runs past the end";
            break;
        }
        entry.data.assign(res.begin() + at + headerSize, res.begin() + at + headerSize + dataSize);
        entries.push_back(std::move(entry));
        // The padding up to the next header is not included in dataSize.
        at = AlignUp4(at + headerSize + dataSize);
    }
    return entries;
}

// The pointer leads into the caller's vector and is valid only while that is unchanged. Language
// is not part of the match, so tests compare it separately. A null result has already recorded a
// failure, but the caller must still stop before using it.
const ResEntry* Find(const std::vector<ResEntry>& entries, std::uint16_t type,
                     const std::u16string& name) {
    for (const ResEntry& entry : entries) {
        if (entry.typeId == type && entry.name == name) return &entry;
    }
    ADD_FAILURE() << "no resource of type " << type;
    return nullptr;
}

struct VersionNode {
    std::u16string key;
    std::uint16_t type = 0;  // 1 text, 0 binary
    // Raw bytes as stored; for text they include the terminating zero when the stated length
    // counts it.
    Bytes value;
    std::vector<VersionNode> children;
};

// One node of the version record: length, value length, type, key, value, children, each
// part starting on a four-byte boundary of the record.
VersionNode ReadVersionNode(const Bytes& record, std::size_t at) {
    VersionNode node;
    const std::size_t end = at + Le16(record, at);
    // The value length counts UTF-16 units for text but bytes for binary data: 9 with type 1 means
    // 18 bytes, while the root's binary 52 means 52.
    const std::size_t valueBytes = Le16(record, at + 2) * (Le16(record, at + 4) == 1 ? 2 : 1);
    node.type = Le16(record, at + 4);
    std::size_t field = at + 6;
    node.key = Utf16z(record, field);
    // The root's key takes 32 bytes with its zero, so it ends at 38 and the value starts at 40.
    field = AlignUp4(field);
    if (end > record.size() || field + valueBytes > end) {
        ADD_FAILURE() << "version node at " << at << " is malformed";
        return node;
    }
    node.value.assign(record.begin() + field, record.begin() + field + valueBytes);
    for (std::size_t child = AlignUp4(field + valueBytes); child < end;) {
        const std::uint16_t length = Le16(record, child);
        // A zero length would leave child where it is and the loop would never end.
        if (length == 0) break;
        node.children.push_back(ReadVersionNode(record, child));
        // A node's length leaves out the padding after it, so the step to its sibling has to round
        // up.
        child = AlignUp4(child + length);
    }
    return node;
}

// Low byte first, to match the record. Zeros inside the text are kept, so an expected terminator
// is compared too.
Bytes Utf16Bytes(const std::u16string& text) {
    Bytes bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

class CompiledResources : public ::testing::Test {
  protected:
    void SetUp() override {
        entries_ = ResEntries(ReadFile(TSIFROMER_VERSION_RES));
        // A fatal failure in SetUp keeps the test body from running on an empty list.
        ASSERT_FALSE(entries_.empty());
    }

    std::vector<ResEntry> entries_;
};

TEST_F(CompiledResources, FixedVersionPartIsTheProjectsForA32BitWindowsApplication) {
    const ResEntry* version = Find(entries_, kTypeVersion, u"1");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->language, kRussian);
    const VersionNode root = ReadVersionNode(version->data, 0);
    EXPECT_EQ(root.key, u"VS_VERSION_INFO");
    // Thirteen four-byte fields; the last is read at 48, so this size keeps every read in the loop
    // inside the value.
    ASSERT_EQ(root.value.size(), 52u);
    struct Field {
        const char* name;
        std::size_t offset;
        std::uint32_t expected;
    };
    static const Field kFields[] = {
        {"signature", 0, 0xFEEF04BD},
        {"structure version", 4, 0x00010000},
        {"file version, major and minor", 8, kVersionHigh},
        {"file version, patch and tweak", 12, kVersionLow},
        {"product version, major and minor", 16, kVersionHigh},
        {"product version, patch and tweak", 20, kVersionLow},
        {"flags mask", 24, 0x3F},
        {"flags", 28, 0},
        {"operating system: 32-bit Windows", 32, 4},
        {"file type: application", 36, 1},
        {"subtype", 40, 0},
        {"date high", 44, 0},
        {"date low", 48, 0},
    };
    for (const Field& field : kFields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(Le32(root.value, field.offset), field.expected);
    }
}

TEST_F(CompiledResources, StringTableIsRussianCodePage1251WithTenTerminatedValues) {
    const ResEntry* version = Find(entries_, kTypeVersion, u"1");
    ASSERT_NE(version, nullptr);
    const VersionNode root = ReadVersionNode(version->data, 0);
    // The pointers lead into root.children, so root must outlive the map. Looking blocks up by key
    // makes their order in the record irrelevant.
    std::map<std::u16string, const VersionNode*> blocks;
    for (const VersionNode& child : root.children) blocks[child.key] = &child;
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_TRUE(blocks.count(u"StringFileInfo"));
    ASSERT_TRUE(blocks.count(u"VarFileInfo"));

    const VersionNode& strings = *blocks[u"StringFileInfo"];
    ASSERT_EQ(strings.children.size(), 1u);
    const VersionNode& table = strings.children.front();
    // Eight hex digits: language 0419, then code page 04E3, which is 1251.
    EXPECT_EQ(table.key, u"041904E3");

    // Each value keeps its terminating zero; an empty value is the zero alone.
    const std::map<std::u16string, std::u16string> expected = {
        {u"CompanyName", std::u16string(1, u'\0')},
        {u"FileDescription", std::u16string(1, u'\0')},
        {u"FileVersion", kVersionText + u'\0'},
        {u"InternalName", std::u16string(1, u'\0')},
        {u"LegalCopyright", std::u16string(1, u'\0')},
        {u"LegalTrademarks", std::u16string(1, u'\0')},
        {u"OriginalFilename", std::u16string(1, u'\0')},
        {u"ProductName", std::u16string(u"Цифромер") + u'\0'},
        {u"ProductVersion", kVersionText + u'\0'},
        {u"Comments", std::u16string(1, u'\0')},
    };
    std::map<std::u16string, Bytes> actual;
    for (const VersionNode& entry : table.children) {
        EXPECT_EQ(entry.type, 1) << "values are text";
        actual[entry.key] = entry.value;
    }
    // The map would hide a repeated key. An equal count here, together with every expected key
    // being found below, leaves no room for duplicates or extras.
    EXPECT_EQ(table.children.size(), expected.size()) << "each key once";
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(std::string(key.begin(), key.end()));
        ASSERT_TRUE(actual.count(key));
        EXPECT_EQ(actual[key], Utf16Bytes(value));
    }

    const VersionNode& variables = *blocks[u"VarFileInfo"];
    ASSERT_EQ(variables.children.size(), 1u);
    EXPECT_EQ(variables.children.front().key, u"Translation");
    EXPECT_EQ(variables.children.front().value, (Bytes{0x19, 0x04, 0xE3, 0x04}))
        << "language 0x0419, code page 1251";
}

TEST_F(CompiledResources, MainIconGroupNamesItsOneRussianImage) {
    const ResEntry* group = Find(entries_, kTypeGroupIcon, u"MAINICON");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->language, kRussian);
    // Planes and bits per pixel are 1 and 4 here, although the icon file's own directory has zeros
    // in those fields.
    const Bytes expectedGroup = {
        0,    0,    1,    0,    1,    0,          // reserved, type icon, one image
        32,   32,   16,   0,    1,    0,   4, 0,  // 32x32, 16 colours, 1 plane, 4 bits per pixel
        0xE8, 0x02, 0x00, 0x00, 0x01, 0x00        // 744 bytes, icon resource 1
    };
    EXPECT_EQ(group->data, expectedGroup);

    // The ordinal 1 is the one that ends the group's data above, which ties the directory to this
    // picture.
    const ResEntry* image = Find(entries_, kTypeIcon, u"1");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->language, kRussian);
    const Bytes ico = ReadResource("tsifromer.ico");
    ASSERT_EQ(ico.size(), 766u);
    // The resource starts at the bitmap header: the file's 6-byte header and 16-byte directory
    // entry are left out, leaving 744 bytes.
    EXPECT_EQ(image->data, Bytes(ico.begin() + 22, ico.end())) << "the icon file's one image";
}

}  // namespace
}  // namespace tsifromer::resources_test
