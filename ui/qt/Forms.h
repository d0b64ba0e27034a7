// The form: a top-level window built from its stored layout. It opens at its stored outer
// place and size, frame included: the place is a point of the screen, in the screen's own pixels
// at every density, the size scales with the screen, and the whole window is kept within the
// screen's available area. Its controls stand at fixed places on a sky-blue canvas in the
// top-left corner, with scroll bars when the client area is smaller than they need.
//
// A form knows nothing of the application: it announces what the application acts on (its
// first frame, being minimised or restored, being activated or left, being asked to close),
// and the application connects to that and hands it to the application model.
#pragma once

#include <QCursor>
#include <QFont>
#include <QMainWindow>
#include <string_view>

#include "ui/model/Application.h"
#include "ui/model/Layout.h"
#include "ui/qt/Controls.h"

class QScrollArea;

namespace tsifromer {

class TForm : public QMainWindow {
    Q_OBJECT

  public:
    TForm(app::WindowId id, const layout::WindowRow& window, layout::Size controlsExtent);

    app::WindowId Id() const { return id_; }

    // The client area on which the controls stand.
    QWidget* Canvas() const { return canvas_; }
    QScrollArea* ScrollArea() const { return scrollArea_; }

    // Makes the window visible, raises it and activates it; does not wait for it to close. A
    // hidden window comes onto the screen of the window that was active, when that is another.
    void Show();

    void CreateNativeWindow();

  signals:
    // The window's first frame has been painted and sent to the display (once).
    void FirstFramePainted();
    void MinimizedChanged(bool minimized);
    // The window is to close, by any way of closing; it is still as it was.
    void CloseAsked();
    // The window became the active one, or stopped being it.
    void ActivationChanged(bool active);
    // The desktop's settings changed (the locale among them).
    void SettingsChanged();

  protected:
    // A button of the canvas made from its row; its clicks invoke the row's handler. Used by
    // every window for every button.
    TButton* AddButton(const layout::ButtonRow& row);
    // Every signal of a control invokes its handler through the application model.
    template <class Sender, class Signal>
    void Bind(Sender* sender, Signal signal, const layout::Handler& handler) {
        const layout::Handler* bound = &handler;
        connect(sender, signal, this, [this, bound] { Invoke(*bound); });
    }
    // Hands a handler of this window to the application model (app::Application::Invoke).
    virtual void Invoke(const layout::Handler& handler) = 0;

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
    // Onto the active window's screen, at the offset from its corner that this window has from
    // its own screen's, moved back just far enough to be whole there; on the same screen, or
    // with no other window active and visible, it stays where it is.
    void MoveToScreenOf(const QWidget* active);

    app::WindowId id_;
    layout::Rect outer_;
    layout::FontSpec font_;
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

}  // namespace tsifromer
