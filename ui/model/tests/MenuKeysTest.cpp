/*
 * Pins down how menus answer the keyboard: which Latin keys items get, how a key is marked in a
 * caption, and which item a typed character picks. The menu tests take the real captions from the
 * layout table in table order, and EntriesOf pairs them with their automatic keys, so reordering
 * or renaming items there changes the strings and indexes expected here.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/model/AccessKeys.h"
#include "ui/model/Layout.h"
#include "ui/model/MenuLetters.h"

namespace tsifromer {
namespace {

// The captions of one menu of the main window: the menu bar for an empty parent.
std::vector<std::string_view> CaptionsOf(std::string_view parent) {
    std::vector<std::string_view> captions;
    for (const layout::MenuRow& row : layout::kForm1Menu)
        if (row.parent == parent) captions.push_back(row.caption);
    return captions;
}

// One character per caption, '-' where no key was given, so a place in the string is an item's
// index: in "------SCTG" the keys belong to items 6 to 9.
std::string KeysOf(const std::vector<std::string_view>& captions) {
    std::string keys;
    for (const AccessKey& key : AutomaticAccessKeys(captions)) keys += key.Has() ? key.key : '-';
    return keys;
}

std::vector<MenuEntry> EntriesOf(std::string_view parent) {
    const std::vector<std::string_view> captions = CaptionsOf(parent);
    const std::vector<AccessKey> keys = AutomaticAccessKeys(captions);
    std::vector<MenuEntry> entries;
    for (std::size_t i = 0; i < captions.size(); ++i) entries.push_back({captions[i], keys[i].key});
    return entries;
}

TEST(AutomaticAccessKeys, MainMenuGetsLatinKeysOnlyInActions) {
    EXPECT_EQ(KeysOf(CaptionsOf("")), "---");
    EXPECT_EQ(KeysOf(CaptionsOf("N1")), "-");
    // C and T belong to the items before ctg, which is left with G.
    EXPECT_EQ(KeysOf(CaptionsOf("N3")), "------SCTG");
    EXPECT_EQ(KeysOf(CaptionsOf("N10")), "-");
}

TEST(AutomaticAccessKeys, RulesOnOtherCaptions) {
    struct Row {
        const char* name;
        std::vector<std::string_view> captions;
        std::string keys;
    };
    // A taken character is passed over: Options finds O gone and gets P, which leaves R for Print.
    // For "ab" and "a" that alone would give "A-", so the pass that serves both wins with "BA".
    const Row rows[] = {
        {"first free character, left to right", {"Open", "Options", "Print"}, "OPR"},
        {"lower case and digits qualify", {"x1", "x2", "1x"}, "X21"},
        {"punctuation, blanks and non-ASCII never qualify", {"& -", "Ж!", "é"}, "---"},
        {"a later pass serving more items wins", {"ab", "a"}, "BA"},
        {"the earlier pass wins a tie", {"a", "a", "b"}, "A-B"},
        {"no captions", {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KeysOf(row.captions), row.keys);
    }
}

TEST(MarkAccessKey, AmpersandGoesBeforeTheKeyAndLiteralOnesAreDoubled) {
    EXPECT_EQ(MarkAccessKey("sin", {0, 'S'}), "&sin");
    EXPECT_EQ(MarkAccessKey("ctg", {2, 'G'}), "ct&g");
    EXPECT_EQ(MarkAccessKey("Файл", {}), "Файл");
    // The index counts in the unmarked caption: D is at 2, the literal ampersand becomes two, and
    // the mark makes three.
    EXPECT_EQ(MarkAccessKey("R&D", {2, 'D'}), "R&&&D");
    EXPECT_EQ(MarkAccessKey("Ж&", {}), "Ж&&");
}

TEST(ChooseByCharacter, MainMenuLetters) {
    using Kind = MenuChoice::Kind;
    struct Row {
        const char* name;
        std::string_view menu;
        int highlighted;
        char32_t typed;
        MenuChoice expected;
    };
    // An access key or an initial that fits one item chooses it; an initial shared by several only
    // highlights the next after the highlighted one, wrapping round: К goes from 4 to 5, and from
    // 5 or 8 back to 4. Cyrillic С and Latin C are different characters, hence items 0 and 7.
    const Row rows[] = {
        {"Ф opens Файл", "", -1, U'Ф', {Kind::Choose, 0}},
        {"д opens Действие, any case", "", 0, U'д', {Kind::Choose, 1}},
        {"П opens Помощь", "", -1, U'П', {Kind::Choose, 2}},
        {"Latin letter on the bar", "", -1, U'F', {}},
        {"С runs addition", "N3", -1, U'С', {Kind::Choose, 0}},
        {"с runs addition", "N3", 3, U'с', {Kind::Choose, 0}},
        {"В runs subtraction", "N3", -1, U'В', {Kind::Choose, 1}},
        {"У runs multiplication", "N3", -1, U'У', {Kind::Choose, 2}},
        {"Д runs division", "N3", -1, U'Д', {Kind::Choose, 3}},
        {"К highlights Квадрат числа first", "N3", -1, U'К', {Kind::Highlight, 4}},
        {"К then highlights корень", "N3", 4, U'К', {Kind::Highlight, 5}},
        {"к wraps round to Квадрат числа", "N3", 5, U'к', {Kind::Highlight, 4}},
        {"К after a later item wraps round", "N3", 8, U'К', {Kind::Highlight, 4}},
        {"G is the access key of ctg", "N3", -1, U'G', {Kind::Choose, 9}},
        {"g too", "N3", 0, U'g', {Kind::Choose, 9}},
        {"s is the access key of sin", "N3", -1, U's', {Kind::Choose, 6}},
        {"Latin C is cos, not addition", "N3", -1, U'C', {Kind::Choose, 7}},
        {"no item for Z", "N3", 2, U'Z', {}},
        {"В runs Exit", "N1", -1, U'В', {Kind::Choose, 0}},
        {"О runs About", "N10", -1, U'О', {Kind::Choose, 0}},
        {"Latin O is no О", "N10", -1, U'O', {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<MenuEntry> entries = EntriesOf(row.menu);
        EXPECT_EQ(ChooseByCharacter(entries, row.highlighted, row.typed), row.expected);
    }
}

TEST(ChooseByCharacter, ItemsWithAnAccessKeyAreNotChosenByInitial) {
    // If save also matched by its initial, s would fit two items and only highlight one.
    const MenuEntry entries[] = {{"save", 'A'}, {"send", '\0'}};
    EXPECT_EQ(ChooseByCharacter(entries, -1, U's'), (MenuChoice{MenuChoice::Kind::Choose, 1}));
}

TEST(UpperCase, LatinGreekAndCyrillic) {
    // Subtracting 0x20 is not enough: it would turn ÷ into ×, and the capital of ÿ lies outside
    // Latin-1.
    const std::pair<char32_t, char32_t> rows[] = {
        {U'a', U'A'}, {U'Z', U'Z'}, {U'1', U'1'}, {U'é', U'É'}, {U'ÿ', U'Ÿ'},
        {U'÷', U'÷'}, {U'ß', U'ß'}, {U'ł', U'Ł'}, {U'ž', U'Ž'}, {U'ω', U'Ω'},
        {U'ς', U'Σ'}, {U'ά', U'Ά'}, {U'я', U'Я'}, {U'ё', U'Ё'}, {U'ї', U'Ї'},
        {U'ў', U'Ў'}, {U'ґ', U'Ґ'}, {U'ӂ', U'Ӂ'}, {U'Ж', U'Ж'}, {U'中', U'中'},
    };
    for (const auto& [lower, upper] : rows) EXPECT_EQ(UpperCase(lower), upper) << +lower;
}

TEST(FirstCodePoint, DecodesOneCharacter) {
    // Empty text gives 0, malformed text U+FFFD.
    EXPECT_EQ(FirstCodePoint(""), 0u);
    EXPECT_EQ(FirstCodePoint("sin"), U's');
    EXPECT_EQ(FirstCodePoint("Квадрат"), U'К');
    EXPECT_EQ(FirstCodePoint("中"), U'中');
    EXPECT_EQ(FirstCodePoint("\xF0\x9F\x98\x80"), U'\U0001F600');
    EXPECT_EQ(FirstCodePoint("\xD0"), 0xFFFDu);
    EXPECT_EQ(FirstCodePoint("\x80x"), 0xFFFDu);
    EXPECT_EQ(FirstCodePoint("\xC0\x80"), 0xFFFDu);      // overlong
    EXPECT_EQ(FirstCodePoint("\xED\xA0\x80"), 0xFFFDu);  // surrogate
}

}  // namespace
}  // namespace tsifromer
