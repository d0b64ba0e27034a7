// The form: a top-level window built from its stored layout. It opens at its stored outer
// place and size, frame included: the place is a point of the screen, in the screen's own pixels
// at every density, the size scales with the screen, and the whole window is kept within the
// screen's available area. Its controls stand at fixed places on a sky-blue canvas in the
// top-left corner, with scroll bars when the client area is smaller than they need.
//
// A form knows nothing of the application: it announces what the application acts on (its
// first frame, being minimised or restored, being closed, Exit chosen, a fault in a handler),
// and the application connects to that.
#pragma once

#include <QCursor>
#include <QFont>
#include <QMainWindow>
#include <string_view>

#include "ui/model/Commands.h"
#include "ui/model/Layout.h"
#include "ui/qt/Controls.h"

class QScrollArea;

namespace tsifromer {

class TForm : public QMainWindow, public layout::WindowActions {
    Q_OBJECT

  public:
    TForm(const layout::WindowRow& window, layout::Size controlsExtent);

    // The window guard: runs a handler; a fault that leaves it is announced (FaultCaught) while
    // it is still being handled, for the application to report, and goes no further.
    template <class Action>
    void Guard(Action&& action) noexcept {
        try {
            action();
        } catch (...) {
            emit FaultCaught();
        }
    }

    // Exit is announced (ExitChosen); closing the window hides it and announces Closed. About
    // is each window's own.
    void Exit() override;
    void CloseWindow() override;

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
    // The window was closed, by any way of closing, and is hidden, keeping its place and size;
    // wasActive tells whether it had been the active window.
    void Closed(bool wasActive);
    void ExitChosen();
    // Sent from inside the catch block of the window guard: the exception is still the one
    // being handled.
    void FaultCaught();

  protected:
    // A button of the canvas made from its row; its clicks run the row's handler through the
    // window guard. Used by every window for every button.
    TButton* AddButton(const layout::ButtonRow& row);
    // Every signal of a control reaches its handler through the window guard.
    template <class Sender, class Signal>
    void Bind(Sender* sender, Signal signal, const layout::Handler& handler) {
        const layout::Handler* bound = &handler;
        connect(sender, signal, this, [this, bound] { Guard([this, bound] { Run(*bound); }); });
    }
    // Performs a handler's command (layout::Perform) with this window's actions.
    virtual void Run(const layout::Handler& handler) = 0;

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
