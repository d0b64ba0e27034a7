#include "ui/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QImageReader>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cstdint>

#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "ui/Application.h"

namespace tsifromer {

namespace {

// Creating or showing a native window runs the system's code, which may leave the
// floating-point control word changed; the word in force before is put back.
template <class Action>
void KeepingControlWord(Action&& action) {
    const std::uint16_t word = fpu::ReadControlWord();
    action();
    if (fpu::ReadControlWord() != word) {
        fpu::ClearFlags();
        fpu::LoadControlWord(word);
    }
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

QPixmap PictureOf(const QString& resource, const char* format) {
    QImageReader reader(resource, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

TForm::TForm(const layout::WindowRow& window, layout::Size controlsExtent)
    : outer_(window.outer), controlsExtent_(controlsExtent) {
    setObjectName(TextOf(window.name));
    setWindowTitle(TextOf(window.caption));
    // The icon comes from the application once the first frame is out.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColourOf(window.background));
    setPalette(palette);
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

    move(outer_.left, outer_.top);
    resize(outer_.width, outer_.height);
}

void TForm::FinishLayout() {
    const QRect controls = canvas_->childrenRect();
    canvas_->setFixedSize(std::max(controlsExtent_.width, controls.right() + 1),
                          std::max(controlsExtent_.height, controls.bottom() + 1));
}

void TForm::Show() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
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
    resize(outer_.width - frame.left() - frame.right(),
           outer_.height - frame.top() - frame.bottom());
}

bool TForm::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
        case QEvent::Paint:
            // The window is painted first among its widgets; the frame is sent once they all
            // are, before the loop takes its next event.
            if (!painted_ && Application != nullptr && Application->MainForm() == this) {
                painted_ = true;
                Application->FirstFramePainted();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowActivate:
            FitOuterSizeToFrame();
            break;
        default:
            break;
    }
    return handled;
}

void TForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) RefreshDecimalChar();
    if (event->type() == QEvent::WindowStateChange && Application != nullptr &&
        Application->MainForm() == this) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool was = change->oldState().testFlag(Qt::WindowMinimized);
        if (isMinimized() != was) Application->MainFormMinimized(isMinimized());
    }
    QMainWindow::changeEvent(event);
}

void TForm::closeEvent(QCloseEvent* event) {
    // Every way of closing comes here; no window refuses. The main window ends the program,
    // any other window is only hidden and keeps its place and size.
    if (Application != nullptr && Application->MainForm() == this) {
        event->accept();
        Application->Terminate();
        return;
    }
    const bool wasActive = isActiveWindow();
    event->ignore();
    hide();
    if (wasActive && Application != nullptr) Application->ActivateNextForm(this);
}

}  // namespace tsifromer
