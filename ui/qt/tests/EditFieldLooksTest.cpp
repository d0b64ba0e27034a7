// The display looks as the line edit it replaced looked: for every text its window holds whole,
// drawn pixel for pixel alike, at each density (run in each density's process by its name).
#include <QImage>
#include <QLineEdit>
#include <QStyleHints>
#include <limits>
#include <string>
#include <vector>

#include "ui/qt/tests/OpenWindows.h"

namespace tsifromer::testing {
namespace {

class DisplayLooks : public OpenWindows {
  protected:
    void SetUp() override {
        // A steady caret: drawn in both, in every picture, whatever the blink's phase.
        flashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        OpenWindows::SetUp();
    }
    void TearDown() override {
        OpenWindows::TearDown();
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
    }

    int flashTime_ = 0;
};

// The line edit as the display was: the same parent, place, font, cursor and limit.
std::unique_ptr<QLineEdit> OldDisplay() {
    TLabeledEdit* display = Form1->LabeledEdit1;
    auto old = std::make_unique<QLineEdit>(display->parentWidget());
    old->setMaxLength(std::numeric_limits<int>::max());
    old->setGeometry(display->geometry());
    old->setCursor(display->cursor());
    old->show();
    return old;
}

TEST_F(DisplayLooks, ShortTextsAreDrawnAsTheLineEditDrewThem) {
    TLabeledEdit* display = Form1->LabeledEdit1;
    const std::unique_ptr<QLineEdit> old = OldDisplay();
    struct Row {
        std::string name;
        QString text;
    };
    std::vector<Row> rows = {
        {"empty", QString()},
        {"a digit", QStringLiteral("0")},
        {"a result", QStringLiteral("-1,2345678901234E-300")},
        {"letters", QStringLiteral("'12a' is not a valid floating point value.")},
        {"Cyrillic, Greek and Hebrew", QStringLiteral("Цифромер αβγ אבג 12")},
        {"right-to-left runs with numbers", QStringLiteral("12 abc אבג 34 عربي 5 12 abc")},
        {"stacked marks", QStringLiteral("A\u0308\u0301\u0308\u0301 y\u0323\u0323\u0323 12")},
        {"marks and an emoji", QStringLiteral("e\u0301 n\u0303 \U0001F600 1")},
        {"wider than the field", QStringLiteral("1234567890").repeated(8)},
        {"a screen's width", QStringLiteral("1234567890").repeated(200)},
    };
    // Where the text stops fitting and the line edit began to scroll.
    for (int length = 30; length < 46; ++length)
        rows.push_back(
            {"about the field's width: ", QStringLiteral("1234567890").repeated(5).left(length)});
    enum class Focus { None, Caret, Selection };
    for (const Row& row : rows) {
        for (const Focus focus : {Focus::None, Focus::Caret, Focus::Selection}) {
            SCOPED_TRACE(row.name + std::to_string(row.text.size()) +
                         (focus == Focus::None    ? ", without focus"
                          : focus == Focus::Caret ? ", with the caret"
                                                  : ", selected"));
            const auto picture = [&](QWidget* field, const auto& set) {
                if (focus == Focus::None)
                    field->clearFocus();
                else
                    field->setFocus(Qt::MouseFocusReason);
                set();
                QApplication::processEvents();
                return field->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            };
            const QImage ours = picture(display, [&] {
                display->setText(row.text);
                if (focus == Focus::Selection) display->setSelection(1, 5);
            });
            const QImage theirs = picture(old.get(), [&] {
                old->setText(row.text);
                if (focus == Focus::Selection) old->setSelection(1, 5);
            });
            ASSERT_EQ(ours.size(), theirs.size());
            EXPECT_TRUE(ours == theirs);
        }
    }
}

}  // namespace
}  // namespace tsifromer::testing
