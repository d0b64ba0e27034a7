// The form: a top-level window built from its stored layout. It opens at its stored outer
// place and size, frame included: the place is a point of the screen, in the screen's own pixels
// at every density, the size scales with the screen, and the whole window is kept within the
// screen's available area. Its controls stand at fixed places on a sky-blue canvas in the
// top-left corner, with scroll bars when the client area is smaller than they need; closing it
// ends the program for the main window and only hides any other.
#pragma once

#include <QCursor>
#include <QFont>
#include <QMainWindow>
#include <QPixmap>
#include <string_view>

#include "ui/model/Layout.h"

class QScrollArea;

namespace tsifromer {

class TForm : public QMainWindow {
    Q_OBJECT

  public:
    TForm(const layout::WindowRow& window, layout::Size controlsExtent);

    // The client area on which the controls stand.
    QWidget* Canvas() const { return canvas_; }
    QScrollArea* ScrollArea() const { return scrollArea_; }

    // Makes the window visible, raises it and activates it; does not wait for it to close.
    void Show();

    void CreateNativeWindow();

  protected:
    // Sizes the canvas to cover every control; called once the controls are in place.
    void FinishLayout();
    // Opens the window against the right edge of the window stored at `left` as that one opens,
    // the top edges level, rather than at the window's own stored place.
    void OpenBeside(const layout::Rect& left);

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void setVisible(bool visible) override;

  private:
    void FitOuterSizeToFrame();

    layout::Rect outer_;
    // Where the window was placed to open: its frame's top-left corner.
    QPoint place_;
    layout::Size controlsExtent_;
    QScrollArea* scrollArea_ = nullptr;
    QWidget* canvas_ = nullptr;
    bool frameFitted_ = false;
    bool painted_ = false;
};

// A text of the layout tables (UTF-8).
QString TextOf(std::string_view text);
// The stored font with the closest installed families after it.
QFont FontOf(const layout::FontSpec& spec);
QCursor CursorOf(layout::Cursor cursor);
QColor ColourOf(layout::Rgb rgb);
// The system's colours for a widget that belongs to the window's frame (menu bar, scroll
// bars), kept apart from the window's own background colour.
QPalette SystemPalette(const QWidget* widget);
QRect RectOf(const layout::Rect& rect);
// A picture of the program's resources, read as the format named: a reader left to guess the
// format loads every image-format plugin to ask each of them.
QPixmap PictureOf(const QString& resource, const char* format);

}  // namespace tsifromer
