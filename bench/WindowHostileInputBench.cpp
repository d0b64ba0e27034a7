// The real main window after a hostile paste: how long each key keeps it busy, the click and
// everything it leaves to do (an error box shown and answered, repainting) until the window is
// ready for the next key. Offscreen unless QT_QPA_PLATFORM names a platform.
//
// Each row pastes its text over the display (not timed), then clicks "5 + sqr 7 = с 1". The
// time is per key sequence; slowest_key_ms is the longest single key of the run, the figure to
// watch: a key the user waits a second for is a hang to the user. "a short number" is the
// baseline the long texts compare with.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "ui/model/Layout.h"
#include "ui/qt/Application.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/Unit2.h"

namespace tsifromer {
namespace {

constexpr qsizetype kMegabyte = 1 << 20;

enum Kind : std::int64_t {
    ShortNumber,
    Digits,
    BlanksBeforeANumber,
    LongFraction,
    InvalidUtf8AmongDigits,
    CjkAmongDigits,
    EmojiAmongDigits,
};

const char* KindName(std::int64_t kind) {
    switch (kind) {
        case ShortNumber:
            return "a short number";
        case Digits:
            return "1 MB of digits";
        case BlanksBeforeANumber:
            return "1 MB of blanks before a number";
        case LongFraction:
            return "0, 1 MB of zeros 1";
        case InvalidUtf8AmongDigits:
            return "1 MB of invalid UTF-8 among digits and line breaks";
        case CjkAmongDigits:
            return "1 MB of CJK among digits";
        case EmojiAmongDigits:
            return "1 MB of emoji among digits";
    }
    return "?";
}

QByteArray Text(std::int64_t kind) {
    const auto megabyteOf = [](const QByteArray& unit) {
        return unit.repeated(kMegabyte / unit.size());
    };
    switch (kind) {
        case Digits:
            return megabyteOf("1234567890");
        case BlanksBeforeANumber:
            return QByteArray(kMegabyte - 1, ' ') + "7";
        case LongFraction:
            return "0," + QByteArray(kMegabyte, '0') + "1";
        case InvalidUtf8AmongDigits:
            return megabyteOf(
                "12\xFF"
                "34\xC3(\n");
        case CjkAmongDigits:
            return megabyteOf("1\xE4\xB8\xAD");
        case EmojiAmongDigits:
            return megabyteOf("1\xF0\x9F\x98\x80");
        default:
            return "1,5";
    }
}

// Answers each message box as soon as it shows, from a zero timer, which runs inside the box's
// own modal loop.
class BoxAnswerer {
  public:
    BoxAnswerer() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && !box->buttons().isEmpty())
                QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        });
        timer_.start();
    }

  private:
    QTimer timer_;
};

// The user replaces the display's text with the bytes, put on the clipboard as another program
// may: a click into the display, Ctrl+A, Ctrl+V.
void PasteOverDisplay(const QByteArray& bytes) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), bytes);
    QApplication::clipboard()->setMimeData(data);
    QWidget* display = Form1->LabeledEdit1;
    QTest::mouseClick(display, Qt::LeftButton);
    QTest::keyClick(display, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(display, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

QPushButton* ButtonWithCaption(std::string_view caption) {
    for (const layout::ButtonRow& row : layout::kForm1Buttons)
        if (row.caption == caption)
            return Form1->findChild<QPushButton*>(
                QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())));
    return nullptr;
}

void KeysAfterPaste(benchmark::State& state) {
    const QByteArray text = Text(state.range(0));
    std::vector<QPushButton*> keys;
    for (const char* caption : {"5", "+", "sqr", "7", "=", "с", "1"})
        keys.push_back(ButtonWithCaption(caption));
    const BoxAnswerer answerer;
    double slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Calculator = {};
        Form1->LabeledEdit1->clear();
        PasteOverDisplay(text);
        state.ResumeTiming();
        for (QPushButton* key : keys) {
            const auto start = std::chrono::steady_clock::now();
            QTest::mouseClick(key, Qt::LeftButton);
            QCoreApplication::processEvents();
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            slowest = std::max(slowest, took.count());
        }
    }
    state.SetLabel(KindName(state.range(0)));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
    state.counters["slowest_key_ms"] = slowest;
}
BENCHMARK(KeysAfterPaste)
    ->DenseRange(ShortNumber, EmojiAmongDigits)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace tsifromer

int main(int argc, char** argv) {
    using namespace tsifromer;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ResetFpu();
    int toolkitArgc = 1;
    TApplication application(toolkitArgc, argv);
    application.SetTitle(QStringLiteral("Цифромер"));
    // As the window tests and the monkey run have it: the comma.
    SetDecimalSeparator(",");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application->DestroyForms();
    return 0;
}
