#include "ui/qt/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "errors/Fpu.h"
#include "ui/model/Colours.h"
#include "ui/qt/DesktopColours.h"
#include "ui/qt/ScreenPixels.h"

namespace tsifromer {

namespace {

layout::Rect InScreenPixels(const QRect& rect, const QScreen& screen) {
    const QPoint origin = screen.geometry().topLeft();
    const double scale = screen.devicePixelRatio();
    const int left = ToScreenPixels(rect.x(), origin.x(), scale);
    const int top = ToScreenPixels(rect.y(), origin.y(), scale);
    return {left, top, ToScreenPixels(rect.x() + rect.width(), origin.x(), scale) - left,
            ToScreenPixels(rect.y() + rect.height(), origin.y(), scale) - top};
}

layout::Rect LayoutRect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// A window's outer rectangle in its screen's own pixels, and that screen.
struct ScreenPlace {
    layout::Rect outer;
    QScreen* screen = nullptr;
};

// Where a window stored at a place (screen pixels) and size (layout pixels) opens: on the screen
// that holds its stored top-left corner, else on the fallback screen, else on the primary one.
ScreenPlace PlaceOnScreen(const layout::Rect& stored, QScreen* fallback = nullptr) {
    QScreen* screen = fallback != nullptr ? fallback : QGuiApplication::primaryScreen();
    for (QScreen* candidate : QGuiApplication::screens()) {
        const layout::Rect area = InScreenPixels(candidate->geometry(), *candidate);
        if (stored.left >= area.left && stored.left < area.Right() && stored.top >= area.top &&
            stored.top < area.Bottom()) {
            screen = candidate;
            break;
        }
    }
    if (screen == nullptr) return {stored, nullptr};
    return {layout::PlaceOnScreen({stored, screen->devicePixelRatio(),
                                   InScreenPixels(screen->availableGeometry(), *screen)}),
            screen};
}

// Moves a window of the stored size to its place, in the toolkit's coordinates. A place between
// two device-independent pixels goes to the nearer one; where that would take the window a
// pixel past the available area, the same rule brings it back.
QPoint MoveTo(QWidget& window, const ScreenPlace& place, layout::Size stored) {
    if (place.screen == nullptr) {
        window.move(place.outer.left, place.outer.top);
        return window.pos();
    }
    const QPoint origin = place.screen->geometry().topLeft();
    const double scale = place.screen->devicePixelRatio();
    const layout::Rect independent{ToIndependentPixels(place.outer.left, origin.x(), scale),
                                   ToIndependentPixels(place.outer.top, origin.y(), scale),
                                   stored.width, stored.height};
    const layout::Rect kept =
        layout::PlaceOnScreen({independent, 1.0, LayoutRect(place.screen->availableGeometry())});
    window.setScreen(place.screen);
    window.move(kept.left, kept.top);
    return window.pos();
}

// The screen that holds the most of a window's frame, as the system reckons a window's monitor;
// for a window on none, the one the toolkit gave it.
QScreen* ScreenOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    QScreen* most = nullptr;
    qint64 mostArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry() & frame;
        const qint64 area = qint64{common.width()} * common.height();
        if (area > mostArea) {
            most = screen;
            mostArea = area;
        }
    }
    return most != nullptr ? most : window.screen();
}

}  // namespace

QString TextOf(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont FontOf(const layout::FontSpec& spec) {
    // Metric-compatible and common sans families, for systems without the stored one.
    QStringList families{TextOf(spec.family), QStringLiteral("Liberation Sans"),
                         QStringLiteral("DejaVu Sans")};
    // Only the installed ones are named: a missing family sends the font matching to the
    // system's substitution rules, at a cost, before it settles on the next family. With none
    // installed the whole list stays, and the system's substitutes decide as before.
    static const QStringList installed = QFontDatabase::families();
    QStringList present;
    for (const QString& family : families)
        if (installed.contains(family, Qt::CaseInsensitive)) present.push_back(family);
    if (!present.isEmpty()) families = present;
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(spec.pixelHeight);
    font.setBold(spec.bold);
    font.setUnderline(spec.underline);
    return font;
}

QCursor CursorOf(layout::Cursor cursor) {
    switch (cursor) {
        case layout::Cursor::IBeam:
            return QCursor(Qt::IBeamCursor);
        case layout::Cursor::HandPoint:
            return QCursor(Qt::PointingHandCursor);
        case layout::Cursor::Arrow:
            break;
    }
    return QCursor(Qt::ArrowCursor);
}

QColor ColourOf(layout::Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QPalette SystemPalette(const QWidget* widget) {
    QPalette palette = QApplication::palette(widget);
    // Every role counts as set, so that none is taken from the window.
    palette.setResolveMask(~QPalette::ResolveMask{0});
    return palette;
}

QRect RectOf(const layout::Rect& rect) {
    return QRect(rect.left, rect.top, rect.width, rect.height);
}

TForm::TForm(app::WindowId id, const layout::WindowRow& window, layout::Size controlsExtent)
    : id_(id), outer_(window.outer), font_(window.font), controlsExtent_(controlsExtent) {
    setObjectName(TextOf(window.name));
    setWindowTitle(TextOf(window.caption));
    // The icon comes from the application once the first frame is out.
    FollowDesktopColours(this, QPalette::Window, [window](const layout::SystemColours& system) {
        return layout::BackgroundOf(window, system);
    });
    setFont(FontOf(window.font));

    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(QStringLiteral("ClientArea"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scrollArea_->viewport()->setBackgroundRole(QPalette::Window);
    scrollArea_->viewport()->setAutoFillBackground(true);
    // The scroll bars belong to the frame, not to the sky-blue client area.
    for (QScrollBar* bar : {scrollArea_->horizontalScrollBar(), scrollArea_->verticalScrollBar()})
        bar->setPalette(SystemPalette(bar));
    canvas_ = new QWidget;
    canvas_->setObjectName(QStringLiteral("Canvas"));
    canvas_->setBackgroundRole(QPalette::Window);
    scrollArea_->setWidget(canvas_);
    setCentralWidget(scrollArea_);

    place_ = MoveTo(*this, PlaceOnScreen(outer_), {outer_.width, outer_.height});
    resize(outer_.width, outer_.height);
}

void TForm::OpenBeside(const layout::Rect& left) {
    const ScreenPlace beside = PlaceOnScreen(left);
    place_ = MoveTo(*this, PlaceOnScreen(layout::StoredBeside(beside.outer, outer_), beside.screen),
                    {outer_.width, outer_.height});
}

TButton* TForm::AddButton(const layout::ButtonRow& row) {
    auto* button = new TButton(TextOf(row.caption), canvas_);
    button->setObjectName(TextOf(row.name));
    button->setAccessibleName(TextOf(row.accessibleName));
    button->setGeometry(RectOf(row.rect));
    button->setCursor(CursorOf(row.cursor));
    // A font of its own only where the row's differs from the window's, which it inherits.
    if (row.font != font_) button->setFont(FontOf(row.font));
    Bind(button, &QAbstractButton::clicked, *row.handler);
    return button;
}

void TForm::FinishLayout() {
    const QRect controls = canvas_->childrenRect();
    canvas_->setFixedSize(std::max(controlsExtent_.width, controls.right() + 1),
                          std::max(controlsExtent_.height, controls.bottom() + 1));
}

void TForm::MoveToScreenOf(const QWidget* active) {
    if (active == nullptr || active == this || !active->isVisible()) return;
    QScreen* from = ScreenOf(*this);
    QScreen* to = ScreenOf(*active);
    if (from == nullptr || to == nullptr || from == to) return;
    // In the screens' own pixels, as every place of a window is; its size is the toolkit's,
    // which the other screen's scale makes its own.
    const QRect frame = frameGeometry();
    const layout::Rect outer = InScreenPixels(frame, *from);
    const double scale = to->devicePixelRatio();
    const layout::Rect moved = layout::MovedToMonitor(
        {outer.left, outer.top, static_cast<int>(std::lround(frame.width() * scale)),
         static_cast<int>(std::lround(frame.height() * scale))},
        InScreenPixels(from->geometry(), *from), InScreenPixels(to->geometry(), *to),
        InScreenPixels(to->availableGeometry(), *to));
    place_ = MoveTo(*this, {moved, to}, {frame.width(), frame.height()});
}

void TForm::Show() {
    // The active window before this one takes the activation.
    const QWidget* active = isVisible() ? nullptr : QApplication::activeWindow();
    // A minimised window is restored first, and moved from the place it is restored to.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    MoveToScreenOf(active);
    show();
    raise();
    activateWindow();
}

void TForm::CreateNativeWindow() {
    KeepingControlWord([this] { winId(); });
}

void TForm::setVisible(bool visible) {
    KeepingControlWord([&] { QMainWindow::setVisible(visible); });
    if (visible && !frameFitted_) QTimer::singleShot(0, this, [this] { FitOuterSizeToFrame(); });
}

// The stored size is the outer one, frame and caption bar included. The frame is known only
// once the window manager has framed the window; until then, and where there is no frame,
// the window itself has the stored size.
void TForm::FitOuterSizeToFrame() {
    if (frameFitted_ || !isVisible() || windowHandle() == nullptr) return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) return;
    frameFitted_ = true;
    if (windowState() != Qt::WindowNoState) return;
    // The client area is placed from the frame's corner as the window was placed, not as the
    // window manager reported it: on a screen of a fractional scale the report comes rounded to
    // the toolkit's pixels, and a resize from there would shift the window by a pixel or two.
    setGeometry(QRect(place_ + QPoint(frame.left(), frame.top()),
                      QSize(outer_.width - frame.left() - frame.right(),
                            outer_.height - frame.top() - frame.bottom())));
}

bool TForm::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
        case QEvent::Paint:
            // The window is painted first among its widgets; the frame is sent once they all
            // are, before the loop takes its next event.
            if (!painted_) {
                painted_ = true;
                emit FirstFramePainted();
            }
            break;
        case QEvent::WindowActivate:
            FitOuterSizeToFrame();
            emit ActivationChanged(true);
            break;
        case QEvent::WindowDeactivate:
            emit ActivationChanged(false);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            FitOuterSizeToFrame();
            break;
        default:
            break;
    }
    return handled;
}

void TForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) emit SettingsChanged();
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool was = change->oldState().testFlag(Qt::WindowMinimized);
        if (isMinimized() != was) emit MinimizedChanged(isMinimized());
    }
    QMainWindow::changeEvent(event);
}

void TForm::closeEvent(QCloseEvent* event) {
    // Every way of closing comes here; no window refuses. The window is hidden rather than
    // closed, so that it keeps its place and size (the application model hides it, and ends
    // the program when it is the main window).
    event->ignore();
    emit CloseAsked();
}

}  // namespace tsifromer
