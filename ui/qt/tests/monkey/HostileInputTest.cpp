// The real window under hostile pastes: control characters, NUL bytes, invalid UTF-8, and
// megabytes of text. How long the keys take after such a paste is measured by
// bench/WindowHostileInputBench.cpp.
#include <QCoreApplication>
#include <string>

#include "numtext/DecimalChar.h"
#include "ui/qt/tests/monkey/WindowHarness.h"

namespace tsifromer {
namespace {

using namespace harness;

class HostileInput : public RealWindows {
  protected:
    void SetUp() override {
        RealWindows::SetUp();
        SetDecimalSeparator(",");
    }
    void TearDown() override {
        RefreshDecimalChar();
        RealWindows::TearDown();
    }

    // Pastes the text over the display, then clicks the keys one by one, each with everything
    // it leaves to do, repainting included; the window must end as the core does.
    void KeysAfterPasteEndAsOnTheCore(const QByteArray& text) {
        SetClipboardBytes(text);
        PasteOverDisplay();
        QCoreApplication::processEvents();
        ASSERT_EQ(DisplayField()->text(), QString::fromUtf8(text));
        CalculatorState state;
        TextDisplay display;
        display.ReplaceText(DisplayField()->ReadText());
        DisplayEdited(state);
        ASSERT_EQ(Calculator, state);
        std::vector<std::string> expectedBoxes;
        for (const char* caption : {"5", "+", "sqr", "7", "=", "с", "1"}) {
            SCOPED_TRACE(caption);
            if (auto box = PressOnCore(state, display, KeyOf(ButtonRowWithCaption(caption))))
                expectedBoxes.push_back(*box);
            Click(caption);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(Calculator, state);
        EXPECT_EQ(DisplayField()->ReadText(), display.ReadText());
        std::vector<std::string> boxTexts;
        for (const BoxSeen& box : boxes_.seen) boxTexts.push_back(box.text.toStdString());
        EXPECT_EQ(boxTexts, expectedBoxes);
    }
};

TEST_F(HostileInput, TenMegabytesOfInvalidTextGiveAShortBoxThatFitsTheScreen) {
    SetClipboardBytes(QByteArray(10 << 20, '\xFF'));
    PasteOverDisplay();
    const std::string pasted = DisplayField()->ReadText();
    // The decoder replaced the invalid bytes; the engine reads the result as UTF-8.
    ASSERT_GT(pasted.size(), std::size_t{3} << 20);
    ASSERT_EQ(pasted.substr(0, 3), "\uFFFD");

    Click("sqr");
    ASSERT_EQ(boxes_.seen.size(), 1u);
    BoxSeen box = boxes_.seen.front();
    std::string quote;
    for (int i = 0; i < 64; ++i) quote += "\uFFFD";
    EXPECT_EQ(box.text.toStdString(), FaultBox(EConvertError::InvalidFloat(pasted), "").text);
    EXPECT_EQ(box.text.toStdString(), InvalidTextBoxMessage(quote + "…"));
    EXPECT_EQ(box.caption, QStringLiteral("Цифромер"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(box.frame.width(), screen.width());
    EXPECT_LE(box.frame.height(), screen.height());
    EXPECT_TRUE(screen.contains(box.frame)) << box.frame.x() << "," << box.frame.y() << " "
                                            << box.frame.width() << "x" << box.frame.height();
    // The display keeps the text; the window works on.
    EXPECT_EQ(DisplayField()->ReadText().size(), pasted.size());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form1, 1000));
    for (const char* caption : {"с", "2", "+", "3", "="}) Click(caption);
    EXPECT_EQ(DisplayField()->text(), QStringLiteral("5"));
    EXPECT_EQ(boxes_.seen.size(), 1u);
}

TEST_F(HostileInput, PastedTextReachesTheEngineAsUtf8AndTheBoxQuotesIt) {
    struct Row {
        const char* name;
        QByteArray clipboard;  // put on the clipboard as these bytes
        std::string engine;    // the display text the engine reads
    };
    const Row rows[] = {
        {"control characters", "1\t2\x01\x1B\x7F", "1\t2\x01\x1B\x7F"},
        {"line breaks", "1\r\n2\n", "1\r\n2\n"},
        {"a NUL byte after a number",
         QByteArray("5\0"
                    "1",
                    3),
         std::string("5\0"
                     "1",
                     3)},
        {"only a NUL byte", QByteArray(1, '\0'), std::string(1, '\0')},
        {"invalid UTF-8 becomes U+FFFD",
         "\xFF"
         "5\xC3",
         "\uFFFD"
         "5\uFFFD"},
        {"a number then an invalid byte", "7\xFE", "7\uFFFD"},
        {"right-to-left override and markup", "\u202E<b>1</b>", "\u202E<b>1</b>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        boxes_.seen.clear();
        Calculator = {};
        SetClipboardBytes(row.clipboard);
        PasteOverDisplay();
        EXPECT_EQ(DisplayField()->ReadText(), row.engine);
        EXPECT_EQ(Calculator.EntryActive, 1);
        Click("sqr");
        ASSERT_EQ(boxes_.seen.size(), 1u);
        EXPECT_EQ(boxes_.seen.front().text.toStdString(), InvalidTextBoxMessage(row.engine));
        EXPECT_EQ(DisplayField()->ReadText(), row.engine);
    }
    // A NUL in the window's own text, as a program may set it.
    boxes_.seen.clear();
    QApplication::clipboard()->setText(QStringLiteral("1") + QChar(0) + QStringLiteral("2"));
    PasteOverDisplay();
    Click("+");
    ASSERT_EQ(boxes_.seen.size(), 1u);
    EXPECT_EQ(boxes_.seen.front().text.toStdString(), InvalidTextBoxMessage(std::string("1\0"
                                                                                        "2",
                                                                                        3)));

    // A number pasted with blanks converts; the window is usable after all those boxes.
    SetClipboardBytes(" 1,5 ");
    PasteOverDisplay();
    Click("sqr");
    EXPECT_EQ(DisplayField()->text(), QStringLiteral("2,25"));
    for (const char* caption : {"с", "2", "+", "3", "="}) Click(caption);
    EXPECT_EQ(DisplayField()->text(), QStringLiteral("5"));
}

TEST_F(HostileInput, AfterAMegabytePasteEveryKeyEndsAsOnTheCore) {
    const qsizetype megabyte = 1 << 20;
    struct Row {
        const char* name;
        QByteArray text;
    };
    const Row rows[] = {
        {"digits", QByteArray("1234567890").repeated(megabyte / 10)},
        {"blanks before a number", QByteArray(megabyte - 1, ' ') + "7"},
        {"a long fraction", "0," + QByteArray(megabyte, '0') + "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        boxes_.seen.clear();
        Calculator = {};
        DisplayField()->clear();
        KeysAfterPasteEndAsOnTheCore(row.text);
    }
}

// Characters the window font lacks, mixed into a long text, each start a glyph run of another
// font; the display lays out only what is around the caret, so it keeps the window font,
// fallbacks and all, at any length.
TEST_F(HostileInput, AfterAMegabyteOfMixedCharactersEveryKeyEndsAsOnTheCore) {
    struct Row {
        const char* name;
        QByteArray unit;  // repeated to a megabyte
    };
    const Row rows[] = {
        {"invalid UTF-8 among digits and a line break",
         "12\xFF"
         "34\xC3(\n"},
        {"CJK among digits", "1\xE4\xB8\xAD"},
        {"emoji among digits", "1\xF0\x9F\x98\x80"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        boxes_.seen.clear();
        Calculator = {};
        DisplayField()->clear();
        KeysAfterPasteEndAsOnTheCore(row.unit.repeated((1 << 20) / row.unit.size()));
        EXPECT_EQ(DisplayField()->font(), Form1->font());
    }
}

}  // namespace
}  // namespace tsifromer
