// The controls of the two windows, with the keyboard behaviour the windows rely on.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "engine/Display.h"

namespace tsifromer {

// A push button. While it has the focus, Enter and Space run its command, the arrow keys move
// the focus along the tab order (Right and Down forwards, Left and Up back), and Escape does
// nothing. No character key presses it.
class TButton : public QPushButton {
    Q_OBJECT

  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The display: a one-line field with a caption label above it. The engine reads and replaces
// its whole text as UTF-8; each replacement is announced to assistive technology, changed or
// not (the line edit does it). It has no length limit of its own. When the focus moves into
// it other than by the mouse (by Tab, an arrow key on a button, or the window's first
// activation), its whole text is selected.
//
// The line edit lays out and draws its whole text on every change and every paint. A text far
// longer than any entry (a pasted megabyte) is therefore drawn with the window font's own
// glyphs only, a character it lacks showing as the font's missing-glyph box, and without
// optional shaping: mixing in characters from other fonts would split the text into one
// glyph run per change of font and make each key take seconds.
class TLabeledEdit : public QLineEdit, public Display {
    Q_OBJECT

  public:
    // The label is made on the same parent as the field.
    explicit TLabeledEdit(QWidget* parent);

    QLabel* EditLabel() const { return editLabel_; }

    std::string ReadText() const override;
    void ReplaceText(const std::string& text) override;

  protected:
    void focusInEvent(QFocusEvent* event) override;

  private:
    // Switches between the inherited font and its long-text form for a text of this many
    // UTF-16 units.
    void FitFontTo(qsizetype length);

    QLabel* editLabel_;
    bool focusedBefore_ = false;
    bool longTextFont_ = false;
};

}  // namespace tsifromer
