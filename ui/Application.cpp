#include "ui/Application.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QFileInfo>
#include <QIconEngine>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <new>

#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "ui/Forms.h"
#include "ui/model/FaultBox.h"

namespace tsifromer {

TApplication* Application = nullptr;

namespace {

// A standard icon of the style, asked of the style only when it is first drawn or measured.
class DeferredStyleIcon : public QIconEngine {
  public:
    DeferredStyleIcon(QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Loaded().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredStyleIcon(style_, which_); }

  private:
    const QIcon& Loaded() {
        if (!loaded_) {
            const QStyle* style = style_ != nullptr ? style_.data() : QApplication::style();
            icon_ = style->standardIcon(which_);
            loaded_ = true;
        }
        return icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    QIcon icon_;
    bool loaded_ = false;
};

// The program icon, decoded each time a size of it is asked for and kept by no one: the display
// keeps its own copy of every window's icon, so after a window has handed it over nothing of it
// need stay in memory.
class ProgramIconEngine : public QIconEngine {
  public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio =
            painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    // The rendering of the asked size, or the next larger one scaled down to it (the largest
    // where none is larger); never one scaled up.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = SideFor(size);
        QPixmap rendering =
            PictureOf(QStringLiteral(":/icons/%1x%1/tsifromer.png").arg(side), "png");
        if (rendering.width() > size.width() || rendering.height() > size.height())
            rendering = rendering.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal && !rendering.isNull()) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            rendering = QApplication::style()->generatedIconPixmap(mode, rendering, &option);
        }
        return rendering;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = SideFor(size);
        return QSize(side, side).boundedTo(size);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int side : kSides) sizes.push_back(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new ProgramIconEngine; }

  private:
    // The 32-pixel picture is the icon file's own pixels, stored as PNG as well.
    static constexpr int kSides[] = {32, 48, 64, 128, 256};

    static int SideFor(const QSize& size) {
        const int wanted = std::max(size.width(), size.height());
        for (const int side : kSides)
            if (side >= wanted) return side;
        return kSides[std::size(kSides) - 1];
    }
};

// The menu bar is entered by Alt pressed and released alone and always shows its access keys
// underlined, whatever the desktop's own style does.
class TStyle : public QProxyStyle {
  public:
    // The menu bar's extension button shows only when the bar is too narrow for its menus, and
    // its icon is read from the style's image files or the desktop's icon theme: read when the
    // button is first drawn, not while the window is built.
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton ||
            which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStyleIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation || hint == SH_UnderlineShortcut) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // In the bar's keyboard mode the highlighted item shows as highlighted, as it does while
    // its menu is open.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuBarItem && (option->state & State_Selected) && widget != nullptr &&
            widget->hasFocus()) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem highlighted = *item;
                highlighted.state |= State_Sunken;
                QProxyStyle::drawControl(element, &highlighted, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & 0xF0) {
        case 0x10:
            return QMessageBox::Critical;
        case 0x20:
            return QMessageBox::Question;
        case 0x30:
            return QMessageBox::Warning;
        case 0x40:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// What assistive technology reads of a message: the text as shown, less the invisible break
// opportunities (U+200B), which only tell the box where it may wrap a long quote.
QString Spoken(QString text) {
    return text.remove(QChar(0x200B));
}

// A message box as assistive technology reads it: an alert named by its caption, whose value
// is the message as read. (Qt's own would read the message as drawn, breaks and all.)
class AccessibleMessageBox : public QAccessibleWidget {
  public:
    explicit AccessibleMessageBox(QMessageBox* box)
        : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text kind) const override {
        const auto* box = static_cast<const QMessageBox*>(widget());
        switch (kind) {
            case QAccessible::Name: {
                const QString name = QAccessibleWidget::text(kind);
                return name.isEmpty() ? Spoken(box->text()) : name;
            }
            case QAccessible::Value:
                return Spoken(box->text());
            case QAccessible::Help:
                return Spoken(box->informativeText());
            default:
                return Spoken(QAccessibleWidget::text(kind));
        }
    }
};

QAccessibleInterface* AccessibleMessageBoxFor(const QString& className, QObject* object) {
    if (className == QLatin1String(QMessageBox::staticMetaObject.className()))
        return new AccessibleMessageBox(static_cast<QMessageBox*>(object));
    return nullptr;
}

// A message box kept whole on its screen. Qt centres a dialog on its owner and keeps only its
// client area on the screen; a long message beside a window near the edge would leave part of
// the frame off it.
class TMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override {
        // Sizes the box to its text, then centres it.
        QMessageBox::showEvent(event);
        if (event->spontaneous() || windowHandle() == nullptr || screen() == nullptr) return;
        const QRect screen = this->screen()->availableGeometry();
        // The frame is known once the platform has told it; until then, the box alone.
        const QRect outer = geometry().marginsAdded(windowHandle()->frameMargins());
        const auto within = [](int at, int length, int first, int extent) {
            return std::max(first, std::min(at, first + extent - length));
        };
        // A window's position is that of its frame.
        const QPoint at(within(outer.x(), outer.width(), screen.x(), screen.width()),
                        within(outer.y(), outer.height(), screen.y(), screen.height()));
        if (at != outer.topLeft()) move(at);
    }
};

// The window a box belongs to: the main window while it is shown, else the active one, else
// none.
QWidget* BoxOwner() {
    if (Application != nullptr && Application->MainForm() != nullptr &&
        Application->MainForm()->isVisible())
        return Application->MainForm();
    return QApplication::activeWindow();
}

// One OK button, whose caption is the Cyrillic "ОК" of the program's own texts.
//
// A box minimised on its own would leave a window that looks usable and ignores every input,
// since the box blocks the program. So it is a dialog of its owner, transient for it: it has
// no task-bar entry of its own and no minimise or maximise button, and the window manager
// minimises and restores it with its owner (as MainFormMinimized does where there is none).
int ShowBox(const QString& text, const QString& caption, unsigned flags) {
    // Owned by the window, which may be destroyed while the box is up.
    const QPointer<QMessageBox> box = new TMessageBox(BoxOwner());
    box->setIcon(IconOf(flags));
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    // The label that shows the message reads it as the box does.
    for (QLabel* label : box->findChildren<QLabel*>())
        if (label->text() == text) label->setAccessibleName(Spoken(text));
    box->setWindowTitle(caption);
    box->setWindowModality(Qt::ApplicationModal);
    // After the modality, which sets the flags of a plain dialog anew.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                        Qt::MSWindowsFixedSizeDialogHint);
    // A button of the box's own rather than Qt's standard one, which takes Qt's text again
    // whenever the language changes, as it does for every window the main window owns once a
    // catalogue is installed.
    QPushButton* ok = box->addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    box->exec();
    delete box.data();
    return box::kIdOk;
}

// The end of the session as the system tells it, by a signal: written to a pipe here and read
// by the message loop, which ends orderly.
int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

QTranslator* InstallToolkitTranslation(const QString& folder) {
    const QString file = QDir(folder).filePath(QStringLiteral("qtbase_ru.qm"));
    // Checked first: a missing file would make the loader try shorter names in turn.
    if (!QFileInfo(file).isFile() || QCoreApplication::instance() == nullptr) return nullptr;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

QString ToolkitTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QIcon ProgramIcon() {
    return QIcon(new ProgramIconEngine);
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), outOfMemory_(OutOfMemory()) {
    Application = this;
    setStyle(new TStyle);
    setQuitOnLastWindowClosed(false);
    // The desktop entry installed with the program, so that the desktop shows its icon.
    setDesktopFileName(QStringLiteral("ru.tsifromer.Tsifromer"));
    QAccessible::installFactory(&AccessibleMessageBoxFor);
    // Decoded only when a window hands it to the display, after the first frame (ApplyIcon).
    icon_ = ProgramIcon();
    // Nothing is kept between runs, so there is nothing to save and no need to be restarted;
    // the session is never asked to wait.
    const auto keepNothing = [](QSessionManager& manager) {
        manager.setRestartHint(QSessionManager::RestartNever);
    };
    connect(this, &QGuiApplication::commitDataRequest, this, keepNothing);
    connect(this, &QGuiApplication::saveStateRequest, this, keepNothing);
    WatchTerminationSignals();
}

TApplication::~TApplication() {
    if (Application == this) Application = nullptr;
}

void TApplication::WatchTerminationSignals() {
    if (g_signalPipe[0] >= 0 || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        Terminate();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void TApplication::Adopt(TForm* form) {
    forms_.emplace_back(form);
    if (iconApplied_) form->setWindowIcon(icon_);
    if (mainForm_ == nullptr) {
        mainForm_ = form;
        terminated_ = false;
        form->CreateNativeWindow();
    }
}

void TApplication::ApplyIcon() {
    if (iconApplied_) return;
    iconApplied_ = true;
    // The forms first: a window that has its own icon ignores the application's, so each window
    // hands the icon to the display once.
    for (const QPointer<TForm>& form : forms_)
        if (form != nullptr) form->setWindowIcon(icon_);
    setWindowIcon(icon_);
    // The start-up is over: what it used and freed, the icon's decoding last, goes back to the
    // system.
    malloc_trim(0);
}

void TApplication::FirstFramePainted() {
    // Queued: the frame has been sent to the display, and the icon's decoding waits for the
    // next turn of the loop.
    if (!iconApplied_) QTimer::singleShot(0, this, &TApplication::ApplyIcon);
}

void TApplication::Run() {
    if (mainForm_ != nullptr && !terminated_) mainForm_->show();
    // A main window that is not painted soon (a window manager that keeps it unseen) gets its
    // icon all the same.
    QTimer::singleShot(1000, this, &TApplication::ApplyIcon);
    if (!terminated_) exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    // Unlike quit(), exit() cannot be refused by a window that keeps itself open on close.
    exit(0);
}

void TApplication::DestroyForms() {
    for (const QPointer<TForm>& form : forms_)
        if (form != nullptr) form->hide();
    while (!forms_.empty()) {
        delete forms_.back().data();
        forms_.pop_back();
    }
    hiddenWithMainForm_.clear();
}

void TApplication::MainFormMinimized(bool minimized) {
    // A message box the main window owns is minimised and restored with it rather than
    // hidden: hiding would end the box's modal loop as if it had been answered.
    QList<QMessageBox*> boxes;
    if (mainForm_ != nullptr)
        for (QMessageBox* box : mainForm_->findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly))
            if (box->isVisible()) boxes.push_back(box);
    for (QMessageBox* box : boxes)
        if (box->isMinimized() != minimized)
            box->setWindowState(box->windowState() ^ Qt::WindowMinimized);
    if (minimized) {
        for (const QPointer<TForm>& form : forms_) {
            if (form == nullptr || form == mainForm_ || !form->isVisible()) continue;
            hiddenWithMainForm_.push_back(form);
            form->hide();
        }
        return;
    }
    for (const QPointer<TForm>& form : hiddenWithMainForm_)
        if (form != nullptr) form->show();
    hiddenWithMainForm_.clear();
    if (!boxes.isEmpty())
        boxes.back()->activateWindow();
    else if (mainForm_ != nullptr)
        mainForm_->activateWindow();
}

void TApplication::ActivateNextForm(const TForm* leaving) {
    for (const QPointer<TForm>& form : forms_) {
        if (form == nullptr || form == leaving || !form->isVisible()) continue;
        form->activateWindow();
        return;
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return true;
    }
}

bool TApplication::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::LocaleChange:
            RefreshDecimalChar();
            break;
        case QEvent::Quit:
            // The session is ending (or something asked the program to quit): end at once,
            // without asking any window.
            Terminate();
            return true;
        default:
            break;
    }
    return QApplication::event(event);
}

void TApplication::ReportCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const EExternal& fault) {
            // A fault of the processor or the system: the unit starts clean again before
            // anything else runs.
            ResetFpu();
            ReportFault(fault);
        } catch (const Exception& fault) {
            ReportFault(fault);
        } catch (const std::bad_alloc&) {
            ReportFault(outOfMemory_);
        } catch (const std::exception& error) {
            ReportFault(Exception(error.what()));
        } catch (...) {
            ReportFault(Exception("Unknown fault"));
        }
    } catch (...) {
        // The report itself failed (no memory even for the box): the loop carries on.
    }
}

void TApplication::ReportFault(const Exception& fault) {
    // Whatever was tracking the mouse or a menu gives up before the box appears.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
    for (int i = 0; i < 8 && activePopupWidget() != nullptr; ++i) activePopupWidget()->close();
    if (IsSilentFault(fault)) return;
    ShowFaultBox(fault);
}

void TApplication::ShowFaultBox(const Exception& fault) {
    const MessageBoxRequest request = FaultBox(fault, title_.toStdString());
    ApplicationMessageBox(QString::fromStdString(request.text),
                          QString::fromStdString(request.caption), request.flags);
}

int TApplication::ApplicationMessageBox(const QString& text, const QString& caption,
                                        unsigned flags) {
    // The box blocks input to every window of the program while it is shown (application
    // modality); afterwards the window that was active is active again.
    const QPointer<QWidget> active = activeWindow();
    const int result = ShowBox(text, caption, flags);
    if (active != nullptr && active->isVisible()) active->activateWindow();
    return result;
}

void ReportFaultOutsideLoop(const std::string& moduleName) noexcept {
    try {
        ResetFpu();
        MessageBoxRequest request;
        try {
            throw;
        } catch (const Exception& fault) {
            request = LastResortBox(fault, moduleName, 0);
        } catch (const std::bad_alloc&) {
            request = LastResortBox(OutOfMemory(), moduleName, 0);
        } catch (const std::exception& error) {
            request = LastResortBox(Exception(error.what()), moduleName, 0);
        } catch (...) {
            request = LastResortBox(Exception("Unknown fault"), moduleName, 0);
        }
        if (Application != nullptr) {
            ShowBox(QString::fromStdString(request.text), QString::fromStdString(request.caption),
                    request.flags);
        } else {
            std::fputs(request.text.c_str(), stderr);
        }
    } catch (...) {
        std::fputs("tsifromer: a fault could not be reported\n", stderr);
    }
}

}  // namespace tsifromer
