// A long random run of the real window: clicks, menu choices, key presses and pastes, with every
// error box closed as it appears. After each event the window's display and calculator state
// must equal what the core gives for the same commands, kept in a shadow calculator.
//
// TSIFROMER_MONKEY_EVENTS (default 3000) and TSIFROMER_MONKEY_SEED (default 1) choose the run;
// a failure names the seed and the event, and shows the events that led to it.
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "ui/qt/tests/monkey/WindowHarness.h"

namespace tsifromer {
namespace {

using namespace harness;

long EnvironmentNumber(const char* name, long fallback) {
    bool ok = false;
    const long value = qEnvironmentVariable(name).toLong(&ok);
    return ok ? value : fallback;
}

// The states agree to the bit: -0 is not 0 here.
bool SameBits(const CalculatorState& a, const CalculatorState& b) {
    return a.EntryActive == b.EntryActive && a.PendingOp == b.PendingOp &&
           a.EntryIsResult == b.EntryIsResult &&
           std::bit_cast<std::uint64_t>(a.Accumulator) ==
               std::bit_cast<std::uint64_t>(b.Accumulator) &&
           std::bit_cast<std::uint64_t>(a.Operand) == std::bit_cast<std::uint64_t>(b.Operand);
}

// Printable for the log: control characters and non-ASCII bytes as \xHH, cut to a length.
std::string Printable(std::string_view bytes, std::size_t limit = 48) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (bytes.size() > limit) out += "…(" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

// A key the user may press on whatever has the focus.
struct KeyStroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;  // UTF-8; what the key types, if anything
    const char* name;
};

// Never F10, a lone Alt or the context-menu key: those enter the menus, which the run enters
// only by its menu events, so that it never reaches Exit.
const KeyStroke kKeys[] = {
    {Qt::Key_0, Qt::NoModifier, "0", "0"},
    {Qt::Key_1, Qt::NoModifier, "1", "1"},
    {Qt::Key_2, Qt::NoModifier, "2", "2"},
    {Qt::Key_5, Qt::NoModifier, "5", "5"},
    {Qt::Key_7, Qt::NoModifier, "7", "7"},
    {Qt::Key_9, Qt::NoModifier, "9", "9"},
    {Qt::Key_Comma, Qt::NoModifier, ",", ","},
    {Qt::Key_Period, Qt::NoModifier, ".", "."},
    {Qt::Key_E, Qt::ShiftModifier, "E", "E"},
    {Qt::Key_E, Qt::NoModifier, "e", "e"},
    {Qt::Key_Minus, Qt::NoModifier, "-", "-"},
    {Qt::Key_Plus, Qt::ShiftModifier, "+", "+"},
    {Qt::Key_Space, Qt::NoModifier, " ", "Space"},
    {static_cast<Qt::Key>(0x416), Qt::NoModifier, "ж", "ж"},
    {Qt::Key_Backspace, Qt::NoModifier, "", "Backspace"},
    {Qt::Key_Delete, Qt::NoModifier, "", "Delete"},
    {Qt::Key_Left, Qt::NoModifier, "", "Left"},
    {Qt::Key_Right, Qt::NoModifier, "", "Right"},
    {Qt::Key_Up, Qt::NoModifier, "", "Up"},
    {Qt::Key_Down, Qt::NoModifier, "", "Down"},
    {Qt::Key_Home, Qt::NoModifier, "", "Home"},
    {Qt::Key_End, Qt::NoModifier, "", "End"},
    {Qt::Key_Left, Qt::ShiftModifier, "", "Shift+Left"},
    {Qt::Key_Home, Qt::ShiftModifier, "", "Shift+Home"},
    {Qt::Key_Tab, Qt::NoModifier, "\t", "Tab"},
    {Qt::Key_Backtab, Qt::ShiftModifier, "", "Shift+Tab"},
    {Qt::Key_Return, Qt::NoModifier, "\r", "Return"},
    {Qt::Key_Enter, Qt::KeypadModifier, "\r", "Enter"},
    {Qt::Key_Escape, Qt::NoModifier, "\x1B", "Escape"},
    {Qt::Key_Z, Qt::ControlModifier, "\x1A", "Ctrl+Z"},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "\x1A", "Ctrl+Shift+Z"},
    {Qt::Key_Y, Qt::ControlModifier, "\x19", "Ctrl+Y"},
    {Qt::Key_A, Qt::ControlModifier, "\x01", "Ctrl+A"},
    {Qt::Key_X, Qt::ControlModifier, "\x18", "Ctrl+X"},
    {Qt::Key_C, Qt::ControlModifier, "\x03", "Ctrl+C"},
    {Qt::Key_V, Qt::ControlModifier, "\x16", "Ctrl+V"},
    {Qt::Key_Backspace, Qt::ControlModifier, "", "Ctrl+Backspace"},
};

// One way through the menus by the keyboard, and the key its command presses, if any.
struct MenuWalk {
    std::vector<const char*> letters;  // typed after entering the bar; "\r" is Return
    std::optional<Key> presses;
    bool showsAbout = false;
};

const MenuWalk kMenuWalks[] = {
    {{"Д", "С"}, Key::Add},
    {{"д", "с"}, Key::Add},
    {{"Д", "В"}, Key::Subtract},
    {{"Д", "у"}, Key::Multiply},
    {{"Д", "Д"}, Key::Divide},
    {{"Д", "К", "\r"}, Key::Sqr},
    {{"Д", "К", "к", "\r"}, Key::Sqrt},
    {{"Д", "S"}, Key::Sin},
    {{"Д", "c"}, Key::Cos},
    {{"Д", "T"}, Key::Tg},
    {{"Д", "g"}, Key::Ctg},
    {{"Д", "Z"}, std::nullopt},
    {{"Д", "\x1B"}, std::nullopt},
    {{"П", "О"}, std::nullopt, true},
    {{"П", "\x1B"}, std::nullopt},
    // "Файл" holds only Exit: it is opened and left, never chosen from.
    {{"Ф", "\x1B"}, std::nullopt},
};

class Monkey : public RealWindows {
  protected:
    void SetUp() override {
        RealWindows::SetUp();
        // A text edit by the user starts an entry: the shadow takes the edited text as it
        // stands, after the window's own handler has run.
        QObject::connect(DisplayField(), &TLabeledEdit::textEdited, &context_, [this] {
            shadowDisplay_.ReplaceText(DisplayField()->ReadText());
            DisplayEdited(shadow_);
            ++edits_;
        });
        // The toolkit's notes on the offscreen platform and on fonts without some script
        // would bury the run's own report.
        previousHandler_ = qInstallMessageHandler(QuietHandler);
        QObject::connect(Item("N2"), &QAction::triggered, &context_,
                         [] { ADD_FAILURE() << "the random run chose Exit"; });
        for (const layout::ButtonRow& row : layout::kForm1Buttons) buttons_.push_back(&row);
        for (const layout::MenuRow& row : layout::kForm1Menu)
            if (row.parent == "N3") actionItems_.push_back(&row);
    }

    void TearDown() override {
        qInstallMessageHandler(previousHandler_);
        QObject::disconnect(&context_, nullptr, nullptr, nullptr);
        RealWindows::TearDown();
    }

    static void QuietHandler(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
        if (type == QtWarningMsg && (message.startsWith(QLatin1String("This plugin does not")) ||
                                     message.contains(QLatin1String("OpenType support missing"))))
            return;
        if (previousHandler_ != nullptr) previousHandler_(type, context, message);
    }

    static QAction* Item(std::string_view name) { return Form1->findChild<QAction*>(Q(name)); }

    std::size_t Pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

    // The core's answer to a key the user pressed on the window.
    void Expect(Key key) {
        ++commands_;
        if (auto box = PressOnCore(shadow_, shadowDisplay_, key)) expectedBoxes_.push_back(*box);
    }

    // The window that takes the keyboard, active again if nothing has the focus.
    static QWidget* KeyboardTarget() {
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        if (QWidget* focused = QApplication::focusWidget()) return focused;
        Form1->activateWindow();
        QCoreApplication::processEvents();
        return QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                      : DisplayField();
    }

    static std::optional<Key> KeyOfButtonWidget(const QWidget* widget) {
        for (const layout::ButtonRow& row : layout::kForm1Buttons)
            if (widget == ButtonOf(row)) return KeyOf(row);
        return std::nullopt;
    }

    std::string ClickButton() {
        const layout::ButtonRow& row = *buttons_[Pick(buttons_.size())];
        QTest::mouseClick(ButtonOf(row), Qt::LeftButton);
        Expect(KeyOf(row));
        return "click " + std::string(row.caption);
    }

    std::string ChooseActionItem() {
        const layout::MenuRow& row = *actionItems_[Pick(actionItems_.size())];
        Item(row.name)->trigger();
        Expect(row.handler->command.key);
        return "menu item " + std::string(row.caption);
    }

    std::string WalkMenusByKeyboard() {
        if (QApplication::activeWindow() != Form1) return ShowMainWindow();
        const MenuWalk& walk = kMenuWalks[Pick(std::size(kMenuWalks))];
        std::string log = Chance(0.5) ? "F10" : "Alt";
        QTest::keyClick(KeyboardTarget(), log == "F10" ? Qt::Key_F10 : Qt::Key_Alt);
        for (const char* letter : walk.letters) {
            const QString text = QString::fromUtf8(letter);
            const auto key = text == "\r" ? Qt::Key_Return
                             : text == "\x1B"
                                 ? Qt::Key_Escape
                                 : static_cast<Qt::Key>(text.at(0).toUpper().unicode());
            QTest::sendKeyEvent(QTest::Click, KeyboardTarget(), key, text, Qt::NoModifier);
            log.append(" ").append(Printable(letter));
        }
        if (walk.presses) Expect(*walk.presses);
        LeaveMenus();
        if (walk.showsAbout && !Form2->isVisible()) ADD_FAILURE() << "About did not show";
        return "menus " + log;
    }

    // Whatever the walk left open is closed, the way a user would: Escape.
    static void LeaveMenus() {
        for (int i = 0; i < 4 && QApplication::activePopupWidget() != nullptr; ++i)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        if (QApplication::focusWidget() == Form1->MainMenu1)
            QTest::keyClick(Form1->MainMenu1, Qt::Key_Escape);
    }

    std::string PressKey() {
        const KeyStroke& stroke = kKeys[Pick(std::size(kKeys))];
        QWidget* target = KeyboardTarget();
        if (target == Form1->MainMenu1 || qobject_cast<QMenu*>(target) != nullptr) {
            LeaveMenus();
            return "left the menus";
        }
        // On a focused button of the main window Enter and Space run its command; every other
        // key there does nothing to the calculator, and keys in the display only edit it.
        const std::optional<Key> button = KeyOfButtonWidget(target);
        const bool runs = (stroke.key == Qt::Key_Return || stroke.key == Qt::Key_Enter ||
                           stroke.key == Qt::Key_Space);
        QTest::sendKeyEvent(QTest::Click, target, stroke.key, QString::fromUtf8(stroke.text),
                            stroke.modifiers);
        if (button && runs) Expect(*button);
        return std::string("key ") + stroke.name + " on " +
               target->window()->objectName().toStdString() + "." +
               target->objectName().toStdString();
    }

    // A text another program may have put on the clipboard.
    QByteArray RandomClipboardText() {
        static const char* const kNumbers[] = {
            "1E4932",   "1E4933",
            "1E-4999",  "1E-5000",
            "1E400",    "1E200",
            "-0",       "0,",
            ",",        " 1,5 ",
            "1.5",      "9E499",
            "1E+308",   "2,5E-3",
            "1E",       "-1E-",
            "+5",       "- 5",
            "1 000",    "0x10",
            "INF",      "NAN",
            "12a",      "00012",
            "4,9E-324", "1,79769313486232E308",
        };
        QByteArray text;
        switch (Pick(6)) {
            case 0: {  // random bytes
                const std::size_t length = Chance(0.05) ? 1000 + Pick(4000) : Pick(40);
                for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(Pick(256));
                return text;
            }
            case 1:  // a number's characters in random order
                for (std::size_t i = 0, n = Pick(30); i < n; ++i)
                    text += "0123456789,.Ee+- "[Pick(17)];
                return text;
            case 2:
                return kNumbers[Pick(std::size(kNumbers))];
            case 3: {  // a huge exponent, leading zeros and all
                text = Chance(0.5) ? "1E" : "1E-";
                text += QByteArray(static_cast<qsizetype>(Pick(3000)), '0');
                text += QByteArray::number(static_cast<qulonglong>(Pick(6000)));
                return text;
            }
            case 4: {  // a long number
                text = QByteArray(static_cast<qsizetype>(1 + Pick(600)), '9');
                if (Chance(0.5)) text += "," + QByteArray(static_cast<qsizetype>(Pick(600)), '3');
                return text;
            }
            default: {  // control characters and NUL bytes around a number
                const char controls[] = {'\0', '\t', '\n', '\r', '\x1B', '\x7F', '\x01'};
                text = QByteArray(1, controls[Pick(std::size(controls))]) + "5";
                if (Chance(0.5)) text += QByteArray(1, controls[Pick(std::size(controls))]);
                return text;
            }
        }
    }

    std::string Paste() {
        const QByteArray text = RandomClipboardText();
        SetClipboardBytes(text);
        std::string log;
        if (QApplication::focusWidget() != DisplayField()) {
            QTest::mouseClick(DisplayField(), Qt::LeftButton);
            log += "click into the display, ";
        }
        if (Chance(0.5)) {
            QTest::keyClick(DisplayField(), Qt::Key_A, Qt::ControlModifier);
            log += "Ctrl+A, ";
        }
        QTest::keyClick(DisplayField(), Qt::Key_V, Qt::ControlModifier);
        return log + "paste '" + Printable(text.toStdString()) + "'";
    }

    std::string ClickIntoDisplay() {
        const QPoint at(static_cast<int>(Pick(240)), 10);
        if (Chance(0.2)) {
            QTest::mouseDClick(DisplayField(), Qt::LeftButton, Qt::NoModifier, at);
            return "double click into the display";
        }
        QTest::mouseClick(DisplayField(), Qt::LeftButton, Qt::NoModifier, at);
        return "click into the display";
    }

    std::string ShowAbout() {
        Item("N12")->trigger();
        return "About";
    }

    std::string HideAbout() {
        if (!Form2->isVisible()) return ShowAbout();
        if (Chance(0.5)) {
            QTest::mouseClick(Form2->Button1, Qt::LeftButton);
            return "ОК of About";
        }
        Form2->close();
        return "close About";
    }

    static std::string ShowMainWindow() {
        Form1->activateWindow();
        return "activate the main window";
    }

    std::string NextEvent() {
        const std::size_t roll = Pick(100);
        if (roll < 30) return ClickButton();
        if (roll < 38) return ChooseActionItem();
        if (roll < 44) return WalkMenusByKeyboard();
        if (roll < 76) return PressKey();
        if (roll < 88) return Paste();
        if (roll < 94) return ClickIntoDisplay();
        if (roll < 96) return ShowAbout();
        if (roll < 98) return HideAbout();
        return ShowMainWindow();
    }

    // What must hold after every event; the reason when it does not.
    std::string Drift() {
        std::vector<std::string> seen;
        for (const BoxSeen& box : boxes_.seen) seen.push_back(box.text.toStdString());
        std::ostringstream out;
        if (Application->Terminated()) out << "the program ended; ";
        if (QApplication::activeModalWidget() != nullptr) out << "a modal window stayed open; ";
        if (!SameBits(Calculator, shadow_)) {
            out << "state: window ";
            PrintTo(Calculator, &out);
            out << ", core ";
            PrintTo(shadow_, &out);
            out << "; ";
        }
        if (DisplayField()->ReadText() != shadowDisplay_.ReadText())
            out << "display: window '" << Printable(DisplayField()->ReadText()) << "', core '"
                << Printable(shadowDisplay_.ReadText()) << "'; ";
        if (seen != expectedBoxes_) {
            out << "boxes: window";
            for (const std::string& text : seen) out << " '" << Printable(text, 80) << "'";
            out << ", core";
            for (const std::string& text : expectedBoxes_)
                out << " '" << Printable(text, 80) << "'";
            out << "; ";
        }
        if (fpu::ReadControlWord() != fpu::RunningWord(DefaultFpuControlWord()))
            out << "x87 control word " << std::hex << fpu::ReadControlWord() << std::dec << "; ";
        if ((fpu::ReadStatusWord() & fpu::kFaultFlags) != 0)
            out << "x87 fault flags " << std::hex << fpu::ReadStatusWord() << std::dec << "; ";
        boxes_.seen.clear();
        expectedBoxes_.clear();
        return out.str();
    }

    std::mt19937_64 random_;
    CalculatorState shadow_;
    TextDisplay shadowDisplay_;
    std::vector<std::string> expectedBoxes_;
    std::vector<const layout::ButtonRow*> buttons_;
    std::vector<const layout::MenuRow*> actionItems_;
    QObject context_;
    long commands_ = 0;
    long edits_ = 0;
    static inline QtMessageHandler previousHandler_ = nullptr;
};

TEST_F(Monkey, RandomRunKeepsTheWindowEqualToTheCore) {
    const long events = EnvironmentNumber("TSIFROMER_MONKEY_EVENTS", 3000);
    const auto seed = static_cast<std::uint64_t>(EnvironmentNumber("TSIFROMER_MONKEY_SEED", 1));
    random_.seed(seed);
    // Both separators get their turn, the comma first, as on the calculator's home locale.
    SetDecimalSeparator(",");
    constexpr qint64 kHangMilliseconds = 5000;
    std::deque<std::string> recent;
    std::size_t boxesShown = 0;
    QElapsedTimer run;
    run.start();
    for (long event = 0; event < events; ++event) {
        if (event == events / 2) SetDecimalSeparator(".");
        QElapsedTimer clock;
        clock.start();
        std::string what = NextEvent();
        QCoreApplication::processEvents();
        const qint64 took = clock.elapsed();
        boxesShown += boxes_.seen.size();
        recent.push_back(std::to_string(event) + ": " + what);
        if (recent.size() > 30) recent.pop_front();
        std::string drift = Drift();
        if (took > kHangMilliseconds) drift += "the event took " + std::to_string(took) + " ms; ";
        if (!drift.empty() || HasFailure()) {
            std::string history;
            for (const std::string& line : recent) history += "  " + line + "\n";
            FAIL() << "seed " << seed << ", event " << event << ": " << drift
                   << "\nthe events before it:\n"
                   << history;
        }
    }
    RefreshDecimalChar();
    std::printf(
        "monkey: seed %llu, %ld events (%ld commands, %ld edits), %zu error boxes, %.1f s\n",
        static_cast<unsigned long long>(seed), events, commands_, edits_, boxesShown,
        static_cast<double>(run.elapsed()) / 1000.0);
}

}  // namespace
}  // namespace tsifromer
