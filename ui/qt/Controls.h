// The controls of the two windows, with the keyboard behaviour the windows rely on.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <string>
#include <string_view>

#include "engine/Display.h"
#include "ui/qt/EditField.h"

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
// not, and clears the undo history. It has no length limit of its own: the field lays out only
// what is around the caret, so a pasted megabyte costs a key no more than a number does. When
// the focus moves into it other than by the mouse (by Tab, an arrow key on a button, or the
// window's first activation), its whole text is selected.
class TLabeledEdit : public TEditField, public Display {
    Q_OBJECT

  public:
    // The label is made on the same parent as the field.
    explicit TLabeledEdit(QWidget* parent);

    QLabel* EditLabel() const { return editLabel_; }

    std::string ReadText() const override;
    void ReplaceText(const std::string& text) override;
    // A replacement too, without the whole text's round trip through UTF-8.
    void AppendText(std::string_view tail) override;

  protected:
    void focusInEvent(QFocusEvent* event) override;

  private:
    QLabel* editLabel_;
    bool focusedBefore_ = false;
};

}  // namespace tsifromer
