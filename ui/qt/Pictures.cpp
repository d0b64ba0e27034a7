#include "ui/qt/Pictures.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <algorithm>
#include <iterator>

namespace tsifromer {

namespace {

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

}  // namespace

QPixmap PictureOf(const QString& resource, const char* format) {
    QImageReader reader(resource, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon ProgramIcon() {
    return QIcon(new ProgramIconEngine);
}

QIcon DeferredStandardIcon(QStyle* style, QStyle::StandardPixmap which) {
    return QIcon(new DeferredStyleIcon(style, which));
}

}  // namespace tsifromer
