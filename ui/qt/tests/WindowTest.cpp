// Drives the real windows, offscreen, with clicks and keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Calculator.h"
#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "ui/model/FaultBox.h"
#include "ui/model/Layout.h"
#include "ui/qt/Application.h"
#include "ui/qt/Guards.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/Unit2.h"
#include "ui/qt/tests/OpenWindows.h"

namespace tsifromer {

namespace {

using testing::BoxSeen;
using testing::BoxWatcher;
using testing::ButtonRowWithCaption;
using testing::KeyOf;
using testing::Q;
using testing::Tokens;

// What a run of keys leaves behind. The same keys are run on the core and on the window, and the
// two outcomes are compared field by field.
struct Outcome {
    CalculatorState state;
    std::string display;
    std::vector<std::string> boxes;  // the texts of the error boxes, in order
};

// Runs the keys without any window, as the reference for RunOnWindow(). A token in brackets
// replaces the display's text, and any other token is the caption of a button.
Outcome RunOnCore(std::string_view keys) {
    Outcome outcome;
    TextDisplay display;
    for (const std::string& token : Tokens(keys)) {
        if (token.front() == '[') {
            // Drops the two brackets: "[1E200]" has 7 characters, so the 5 from position 1 are
            // kept, "1E200".
            display.ReplaceText(token.substr(1, token.size() - 2));
            // There is no edit field here to notice typing, so the edit is reported to the state
            // by hand.
            DisplayEdited(outcome.state);
            continue;
        }
        try {
            PressKey(outcome.state, display, KeyOf(ButtonRowWithCaption(token)));
        } catch (const Exception& fault) {
            // The fault is caught for each key separately, so the keys after it still run, as they
            // do in the window once its box is closed. Anything other than an Exception leaves the
            // function and fails the test.
            outcome.boxes.push_back(FaultBox(fault, layout::kApplicationTitle).text);
        }
    }
    outcome.display = display.ReadText();
    return outcome;
}

// Types each character as a key press that carries it.
void Type(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        // Qt's key codes for digits and capital letters are their Unicode values, so "д" is sent
        // with the code of "Д". The text sent along keeps the case as typed.
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
    }
}

// Adds to the open windows the means to drive them by caption, by typed text and by menu item.
// Calculator is shared with the window and keeps its value between runs within a test, so a test
// that needs a fresh start calls Reset().
class Windows : public tsifromer::testing::OpenWindows {
  protected:
    // Gives null when no button has that name, so a test that looks a name up for the first time
    // should check it before use.
    static QPushButton* Button(std::string_view name) {
        return Form1->findChild<QPushButton*>(Q(name));
    }
    static QAction* Item(std::string_view name) { return Form1->findChild<QAction*>(Q(name)); }
    static TLabeledEdit* DisplayField() { return Form1->LabeledEdit1; }
    static QWidget* Focused() { return QApplication::focusWidget(); }

    // Looks the caption up in the layout table and sends a real mouse click to the button of that
    // name, so the focus moves as it does for a user.
    void Click(std::string_view caption) {
        QTest::mouseClick(Button(ButtonRowWithCaption(caption).name), Qt::LeftButton);
    }

    void TypeIntoDisplay(const QString& text) {
        QTest::mouseClick(DisplayField(), Qt::LeftButton);
        // Selecting everything first makes the typed text replace the old one instead of joining
        // it.
        QTest::keyClick(DisplayField(), Qt::Key_A, Qt::ControlModifier);
        // An empty text types nothing and would leave the old text merely selected, so the
        // selection is deleted instead.
        if (text.isEmpty())
            QTest::keyClick(DisplayField(), Qt::Key_Delete);
        else
            Type(DisplayField(), text);
    }

    // Continues from the present state and does not reset it, so a sequence can be split over
    // several calls. It lists only the boxes of this call, and it leaves expectBoxes false: a test
    // that goes on to raise a box by other means must set it again.
    Outcome RunOnWindow(std::string_view keys) {
        watchdog_.expectBoxes = true;
        watchdog_.seen.clear();
        for (const std::string& token : Tokens(keys)) {
            if (token.front() == '[')
                TypeIntoDisplay(Q(token).mid(1, static_cast<qsizetype>(Q(token).size()) - 2));
            else
                Click(token);
        }
        watchdog_.expectBoxes = false;
        // Calculator and the text are copied here, so later keys or a Reset() do not change an
        // outcome already taken.
        Outcome outcome{Calculator, DisplayField()->text().toStdString(), {}};
        for (const BoxSeen& box : watchdog_.seen) outcome.boxes.push_back(box.text.toStdString());
        return outcome;
    }

    // Clears the state and the text together. Clearing one alone would leave the calculator
    // holding a number or an operation that the display does not match.
    void Reset() {
        Calculator = {};
        DisplayField()->clear();
    }

    // Keys typed into whatever has the keyboard: the focused widget, or an open menu.
    static void TypeToKeyboard(const QString& text) {
        // An open menu takes the keys without becoming the focus widget, so it is asked for first.
        QWidget* target = QApplication::activePopupWidget();
        if (target == nullptr) target = Focused();
        Type(target, text);
    }

    // Boxes are unexpected unless a test says otherwise, and those seen are kept in order until
    // RunOnWindow() clears them.
    BoxWatcher watchdog_{/*expect=*/false};
};

TEST_F(Windows, KeySequencesThroughTheButtonsMatchTheCore) {
    for (const testing::KeySequence& row : testing::kKeySequences) {
        SCOPED_TRACE(row.keys);
        Reset();
        const Outcome window = RunOnWindow(row.keys);
        const Outcome core = RunOnCore(row.keys);
        // The core is the measure for every row. Agreement alone would miss a mistake that both
        // share, so rows that give a display text are also checked against it.
        EXPECT_EQ(window.display, core.display);
        EXPECT_EQ(window.state, core.state);
        EXPECT_EQ(window.boxes, core.boxes);
        if (row.display != nullptr) {
            EXPECT_EQ(window.display, row.display);
        }
    }
}

TEST_F(Windows, EachActionItemDoesWhatItsButtonDoes) {
    for (const layout::MenuRow& item : layout::kForm1Menu) {
        // Only the items under "N3" are compared here, as the ones that have a button with the
        // same handler.
        if (item.parent != "N3") continue;
        SCOPED_TRACE(std::string(item.name));
        const char* const before = "2 , 5 + 3 0";
        Reset();
        RunOnWindow(before);
        // RunOnWindow() has just turned this off, and the item is triggered outside it, so a box
        // that the item raises must be allowed here.
        watchdog_.expectBoxes = true;
        Item(item.name)->trigger();
        watchdog_.expectBoxes = false;
        // The "=" completes whatever the item left pending, so a wrongly chosen operation shows in
        // the result as well as in the state.
        const Outcome byItem = RunOnWindow("=");

        std::string_view caption;
        // The item and its button are matched through the handler that both name in the layout
        // tables, since their captions differ.
        for (const layout::ButtonRow& button : layout::kForm1Buttons)
            if (button.handler == item.handler) caption = button.caption;
        Reset();
        RunOnWindow(before);
        const Outcome byButton = RunOnWindow(std::string(caption) + " =");
        EXPECT_EQ(byItem.display, byButton.display);
        EXPECT_EQ(byItem.state, byButton.state);
    }
}

// The handlers keep their names; each, called by its name, does what the button of its number
// does when clicked.
TEST_F(Windows, EachHandlerCalledByItsNameDoesWhatItsButtonDoes) {
    // The handlers are the model's, on the window's handlers part.
    using Handler = void (TForm1Handlers::*)();
    // The table pairs each handler with the button whose click must have the same effect. The
    // numbers go from 19 straight to 21.
    const std::pair<Handler, const char*> handlers[] = {
        {&TForm1Handlers::Button1Click, "Button1"},   {&TForm1Handlers::Button2Click, "Button2"},
        {&TForm1Handlers::Button3Click, "Button3"},   {&TForm1Handlers::Button4Click, "Button4"},
        {&TForm1Handlers::Button5Click, "Button5"},   {&TForm1Handlers::Button6Click, "Button6"},
        {&TForm1Handlers::Button7Click, "Button7"},   {&TForm1Handlers::Button8Click, "Button8"},
        {&TForm1Handlers::Button9Click, "Button9"},   {&TForm1Handlers::Button10Click, "Button10"},
        {&TForm1Handlers::Button11Click, "Button11"}, {&TForm1Handlers::Button12Click, "Button12"},
        {&TForm1Handlers::Button13Click, "Button13"}, {&TForm1Handlers::Button14Click, "Button14"},
        {&TForm1Handlers::Button15Click, "Button15"}, {&TForm1Handlers::Button16Click, "Button16"},
        {&TForm1Handlers::Button17Click, "Button17"}, {&TForm1Handlers::Button18Click, "Button18"},
        {&TForm1Handlers::Button19Click, "Button19"}, {&TForm1Handlers::Button21Click, "Button21"},
        {&TForm1Handlers::Button22Click, "Button22"}, {&TForm1Handlers::Button23Click, "Button23"},
        {&TForm1Handlers::Button24Click, "Button24"},
    };
    // From here every key ends otherwise than every other.
    const char* const before = "2 , 5 + 3";
    // Both ways start from the same reset and the same keys, so a difference can come only from
    // how the handler was reached. The handler is called directly, outside the event loop, so an
    // exception from it would end the test instead of showing a box.
    for (const auto& [handler, button] : handlers) {
        SCOPED_TRACE(button);
        Reset();
        RunOnWindow(before);
        (static_cast<TForm1Handlers&>(*Form1).*handler)();
        // Taken before the Reset() below, which clears both the state and the text. The list of
        // boxes stays empty because it is not compared.
        const Outcome byName{Calculator, DisplayField()->text().toStdString(), {}};
        Reset();
        RunOnWindow(before);
        QTest::mouseClick(Button(button), Qt::LeftButton);
        EXPECT_EQ(byName.display, DisplayField()->text().toStdString());
        EXPECT_EQ(byName.state, Calculator);
    }
}

TEST_F(Windows, ErrorBoxShowsTheFaultAndTheWindowStaysUsable) {
    struct Row {
        const char* keys;
        const char* text;
    };
    const Row rows[] = {
        {"sqr", "'' is not a valid floating point value."},
        {"5 / 0 =", "Floating point division by zero."},
        {"0 / 0 =", "Invalid floating point operation."},
        {"[1E200] sqr sqr", "Floating point overflow."},
        {"[<b>1</b>] sqr", "'<b>1</b>' is not a valid floating point value."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        Reset();
        RunOnWindow(row.keys);
        // Exactly one box per row. The check must stop the test on failure, because front() of an
        // empty list has no meaning.
        ASSERT_EQ(watchdog_.seen.size(), 1u);
        const BoxSeen& box = watchdog_.seen.front();
        EXPECT_EQ(box.caption, QStringLiteral("Цифромер"));
        EXPECT_EQ(box.text, QString::fromUtf8(row.text));
        // The format matters for the last row: as rich text "<b>1</b>" would show a bold 1, while
        // as plain text the user sees the tags as typed.
        EXPECT_EQ(box.format, Qt::PlainText);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.modality, Qt::ApplicationModal);
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("ОК")});
        // Once the box is gone the main window must be active again, and a fresh sum must work:
        // "с" clears what the fault left, then 2 + 3 gives 5.
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form1, 1000));
        EXPECT_EQ(RunOnWindow("с 2 + 3 =").display, "5");
    }
}

TEST_F(Windows, SilentFaultShowsNothingAndOutOfMemoryIsReported) {
    // No RunOnWindow() call follows in this test, so boxes stay allowed to its end and the list of
    // those seen is not cleared in between.
    watchdog_.expectBoxes = true;
    // ReportCaught() is given no exception, so it has to be called inside the handler, while the
    // exception is still the current one.
    const auto caught = [](auto&& raise) {
        try {
            raise();
        } catch (...) {
            Application->Model().ReportCaught();
        }
    };
    caught([] { throw EAbort("quiet"); });
    EXPECT_TRUE(watchdog_.seen.empty());
    caught([] { throw std::bad_alloc(); });
    // A count of one covers both cases: the EAbort added no box and the bad_alloc added one.
    ASSERT_EQ(watchdog_.seen.size(), 1u);
    EXPECT_EQ(watchdog_.seen.front().text, QStringLiteral("Out of memory."));
}

TEST_F(Windows, FaultWithTheAboutWindowOpenLeavesBothWindows) {
    Item("N12")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    // The clicks go to the main window's buttons while About is open, which works because About
    // does not block the main window. The fault must close neither of them.
    EXPECT_EQ(RunOnWindow("5 / 0 =").boxes,
              std::vector<std::string>{"Floating point division by zero."});
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_TRUE(Form2->isVisible());
}

TEST_F(Windows, FaultOutsideTheLoopGetsTheLastResortBox) {
    watchdog_.expectBoxes = true;
    try {
        throw EConvertError::InvalidFloat("x");
    } catch (...) {
        // Like ReportCaught(), this runs while the exception is being handled. The name passed in
        // is the module name that the text shows.
        ReportFaultOutsideLoop("tsifromer");
    }
    ASSERT_EQ(watchdog_.seen.size(), 1u);
    const BoxSeen& box = watchdog_.seen.front();
    EXPECT_EQ(box.caption, QStringLiteral("Application Error"));
    // The offset is written with as many hexadecimal digits as an address has.
    const QString offset(2 * static_cast<int>(sizeof(std::uintptr_t)), QLatin1Char('0'));
    // The expected offset is all zeros, two digits for each byte of an address: 16 zeros with
    // 8-byte addresses, 8 with 4-byte ones.
    EXPECT_EQ(box.text, QStringLiteral("Exception EConvertError in module tsifromer at ") + offset +
                            QStringLiteral(".\r\n'x' is not a valid floating point value.\r\n"));
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons.size(), 1);
}

TEST_F(Windows, WindowsOpenAtTheirStoredPlacesAndSizes) {
    // The outer size is fitted once the window is on the screen, on the next turn of the loop.
    const auto settlesAt = [](const QWidget* form, const QRect& outer) {
        // Keeps the event loop turning until the frame matches or two seconds have passed, so a
        // late fit is waited for but a wrong size still fails.
        return QTest::qWaitFor([&] { return form->frameGeometry() == outer; }, 2000);
    };
    EXPECT_TRUE(settlesAt(Form1, QRect(459, 310, 297, 256)));
    // The wait above tells only yes or no. Comparing the rectangles once more makes a failure
    // print the actual one.
    EXPECT_EQ(Form1->frameGeometry(), QRect(459, 310, 297, 256));
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Цифромер"));
    EXPECT_EQ(Form1->palette().color(QPalette::Window), QColor(166, 202, 240));
    // The icon comes once the first frame is out.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Form1->windowIcon().isNull(); }, 2000));
    EXPECT_FALSE(Form2->isVisible());
    Item("N12")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    // The main window begins at 459 and is 297 wide, so About's left edge at 756 is exactly where
    // the main window ends, with the top edges level at 310.
    EXPECT_TRUE(settlesAt(Form2, QRect(756, 310, 281, 280)));
    EXPECT_EQ(Form2->frameGeometry(), QRect(756, 310, 281, 280));
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("О программе"));
    EXPECT_FALSE(Form2->windowIcon().isNull());
}

TEST_F(Windows, MainWindowControlsFollowTheTable) {
    // The display has the focus from the start, so the user can type at once.
    EXPECT_EQ(Focused(), DisplayField());
    EXPECT_EQ(DisplayField()->geometry(), QRect(24, 24, 241, 21));
    EXPECT_EQ(DisplayField()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(DisplayField()->text(), QString());
    EXPECT_EQ(Form1->LabeledEdit1->EditLabel()->text(), QStringLiteral(" "));
    EXPECT_EQ(Form1->LabeledEdit1->EditLabel()->geometry(), QRect(24, 8, 3, 13));
    for (const layout::ButtonRow& row : layout::kForm1Buttons) {
        SCOPED_TRACE(std::string(row.name));
        QPushButton* button = Button(row.name);
        // Stops here if the table names a button that the form lacks, before the pointer is used.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), Q(row.caption));
        EXPECT_EQ(button->geometry(), RectOf(row.rect));
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(button->font().pixelSize(), row.font.pixelHeight);
        // With autoDefault on, Qt may let a button answer Enter on behalf of the window and draw
        // it larger than its table rectangle.
        EXPECT_FALSE(button->autoDefault());
        EXPECT_EQ(button->accessibleName(), Q(row.accessibleName));
    }
    // The loop compares the buttons with the table, so a wrong font size in the table would pass
    // it. These two fixed sizes would not let it.
    EXPECT_EQ(Button("Button19")->font().pixelSize(), 13);
    EXPECT_EQ(Button("Button1")->font().pixelSize(), 11);
}

TEST_F(Windows, AboutShowsHidesAndReappearsWhereTheUserLeftIt) {
    Item("N12")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    EXPECT_EQ(Focused(), Form2->Button1);
    EXPECT_EQ(Form2->Button1->text(), QStringLiteral("ОК"));
    EXPECT_EQ(Form2->Button1->geometry(), QRect(176, 208, 75, 25));
    EXPECT_EQ(Form2->Button1->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Form2->Image1->geometry(), QRect(128, 48, 129, 145));
    EXPECT_EQ(Form2->Image1->pixmap().size(), QSize(129, 145));
    auto* heading = Form2->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QStringLiteral("Цифромер"));
    EXPECT_TRUE(heading->font().bold());
    EXPECT_EQ(heading->font().pixelSize(), 19);
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(Form2->findChild<QLabel*>(QStringLiteral("Label3"))->font().underline());

    // Both the place and the size are made different from the stored ones, so the checks below can
    // tell "where the user left it" from "where it first opened".
    Form2->move(600, 100);
    Form2->resize(300, 320);
    // The geometry inside the frame, which each reopening below must bring back unchanged.
    const QRect left = Form2->geometry();

    // Escape does nothing; "ОК" closes, by the mouse, Enter or Space; so does the close box.
    QTest::keyClick(Form2->Button1, Qt::Key_Escape);
    EXPECT_TRUE(Form2->isVisible());
    QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form1, 1000));

    const std::function<void()> closers[] = {
        [] { QTest::keyClick(Form2->Button1, Qt::Key_Return); },
        [] { QTest::keyClick(Form2->Button1, Qt::Key_Space); },
        [] { Form2->close(); },
    };
    // Each way of closing hides the window, so each round opens it again first. That also checks
    // three times over that the geometry and the focus on "ОК" come back.
    for (const auto& close : closers) {
        Item("N12")->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
        EXPECT_EQ(Form2->geometry(), left);
        EXPECT_EQ(Focused(), Form2->Button1);
        close();
        EXPECT_FALSE(Form2->isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form1, 1000));
    }
}

TEST_F(Windows, AboutChosenTwiceLeavesOneWindowOnTopAndActive) {
    Item("N12")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    // Bringing the main window forward first means that the second choice of About has something
    // to do: it must activate a window that is already open.
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    Item("N12")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    // Each top-level widget adds 1 if it is a TForm2 and 0 otherwise, so a second About window,
    // even a hidden one, would make the count 2.
    int aboutWindows = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        aboutWindows += qobject_cast<TForm2*>(window) != nullptr;
    EXPECT_EQ(aboutWindows, 1);
}

TEST_F(Windows, ClosingTheMainWindowEndsTheLoopWhateverIsOpen) {
    const std::function<void()> closers[] = {
        [] { Item("N2")->trigger(); },
        [] { Form1->close(); },
    };
    for (const auto& close : closers) {
        // The first round uses the windows that the fixture opened. The end of each round destroys
        // them, so the next one has to create its own.
        if (Form1 == nullptr) {
            Application->CreateForm(Form1);
            Application->CreateForm(Form2);
        }
        // Queued before Run() and carried out once the loop turns, because closing the main window
        // has to end a loop that is already running. The captured references stay valid, since
        // Run() returns within this round.
        QTimer::singleShot(0, [&] {
            Item("N12")->trigger();
            close();
        });
        // Keeps a failure from hanging the whole run: if the loop is still going after 5 seconds,
        // the timer records the failure and ends it.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] {
            ADD_FAILURE() << "the loop did not end";
            QCoreApplication::exit(1);
        });
        safety.start(5000);
        Application->Run();
        EXPECT_TRUE(Application->Terminated());
        EXPECT_FALSE(Form1->isVisible());
        // The forms are destroyed only after their visibility has been read. The pointers are then
        // set to null, which is what makes the next round create new windows.
        Application->DestroyForms();
        Form1 = nullptr;
        Form2 = nullptr;
    }
}

TEST_F(Windows, TabRunsThroughTheKeypadAndBackToTheDisplay) {
    // Leaves the focus in the display, where the round of Tabs starts, and a text whose selection
    // can be checked on the way back.
    TypeIntoDisplay(QStringLiteral("12"));
    QStringList order;
    for (int i = 0; i < 23; ++i) {
        QTest::keyClick(Focused(), Qt::Key_Tab);
        auto* button = qobject_cast<QPushButton*>(Focused());
        // A stop that is not a button is written as "?", so a wrong order shows up in the joined
        // text instead of reading through a null pointer.
        order << (button != nullptr ? button->text() : QStringLiteral("?"));
    }
    EXPECT_EQ(order.join(' '),
              QStringLiteral("7 8 9 4 5 6 1 2 3 0 с + - * / sqr sqrt , sin = cos tg ctg"));
    // The 24th Tab closes the ring after 23 buttons. Arriving by Tab selects the display's text,
    // and Shift+Tab from there goes back to the last button.
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), DisplayField());
    EXPECT_EQ(DisplayField()->selectedText(), QStringLiteral("12"));
    QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), Button("Button24"));
}

TEST_F(Windows, OnAButtonArrowsMoveTheFocusAndEnterOrSpaceRunIt) {
    Button("Button1")->setFocus(Qt::TabFocusReason);
    const std::pair<Qt::Key, const char*> moves[] = {
        {Qt::Key_Right, "8"}, {Qt::Key_Down, "9"}, {Qt::Key_Left, "8"}, {Qt::Key_Up, "7"}};
    // The arrows follow the Tab order and not the keypad's layout: from "7", Right goes to "8" and
    // Down to "9", then Left and Up go back to "8" and "7".
    for (const auto& [key, caption] : moves) {
        QTest::keyClick(Focused(), key);
        EXPECT_EQ(Focused(), Button(ButtonRowWithCaption(caption).name)) << caption;
    }
    // Return, Space and the keypad's Enter each run the focused "7" once, hence "777".
    QTest::keyClick(Focused(), Qt::Key_Return);
    QTest::keyClick(Focused(), Qt::Key_Space);
    QTest::keyClick(Focused(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(DisplayField()->text(), QStringLiteral("777"));
    // Escape and character keys do nothing on a button.
    QTest::keyClick(Focused(), Qt::Key_Escape);
    Type(Focused(), QStringLiteral("5+"));
    EXPECT_EQ(DisplayField()->text(), QStringLiteral("777"));
    EXPECT_EQ(Focused(), Button("Button1"));
    // A clicked button keeps the focus: Enter runs it again.
    Click("+");
    Click("1");
    Click("+");
    // The clicks make 777 + 1, and the second "+" shows 778. Enter then runs "+" again with no new
    // number entered, so the display must stay at 778.
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(DisplayField()->text(), QStringLiteral("778"));
    // The arrow from the last button enters the display with its text selected.
    Button("Button24")->setFocus(Qt::TabFocusReason);
    // The display follows the last button in the ring, so Right wraps round to it just as Tab
    // does.
    QTest::keyClick(Focused(), Qt::Key_Right);
    EXPECT_EQ(Focused(), DisplayField());
    EXPECT_EQ(DisplayField()->selectedText(), QStringLiteral("778"));
}

TEST_F(Windows, MenuShowsItsAutomaticAccessKeys) {
    const std::pair<const char*, const char*> rows[] = {
        {"N1", "Файл"},     {"N3", "Действие"}, {"N10", "Помощь"},      {"N2", "Выход"},
        {"N4", "Сложение"}, {"N9", "корень"},   {"sin1", "&sin"},       {"cos1", "&cos"},
        {"tg1", "&tg"},     {"ctg1", "ct&g"},   {"N12", "О программе"},
    };
    // Among the functions no key is used twice: "sin", "cos" and "tg" take their first letters,
    // and "ctg", whose "c" and "t" are taken by then, gets "g". The Russian captions show no mark.
    for (const auto& [name, text] : rows) EXPECT_EQ(Item(name)->text(), QString::fromUtf8(text));
}

TEST_F(Windows, TypedLettersChooseMenuItems) {
    // Alt alone enters the menu bar; "Д" opens "Действие"; "С" runs addition.
    Click("2");
    QTest::keyClick(Focused(), Qt::Key_Alt);
    // The menu bar itself holds the focus until a menu opens, so the next letter is sent to it.
    // After that TypeToKeyboard() finds the open menu.
    EXPECT_EQ(Focused(), Form1->MainMenu1);
    TypeToKeyboard(QStringLiteral("Д"));
    EXPECT_EQ(QApplication::activePopupWidget(), Item("N3")->menu());
    TypeToKeyboard(QStringLiteral("С"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Calculator.Pending(), PendingCode::Add);

    const struct {
        const char* letter;
        PendingCode op;
    } operations[] = {
        {"В", PendingCode::Subtract}, {"у", PendingCode::Multiply}, {"Д", PendingCode::Divide}};
    // The same letter means different things at different levels: on the menu bar "д" opens
    // "Действие", and inside that menu "Д" chooses division. Both cases of the letters are used,
    // so the choice must not depend on case.
    for (const auto& [letter, op] : operations) {
        SCOPED_TRACE(letter);
        QTest::keyClick(Focused(), Qt::Key_F10);
        ASSERT_EQ(Focused(), Form1->MainMenu1);
        TypeToKeyboard(QStringLiteral("д"));
        TypeToKeyboard(QString::fromUtf8(letter));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // No new number is entered between rounds, so each operation simply replaces the one left
        // pending by the round before.
        EXPECT_EQ(Calculator.Pending(), op);
    }

    // "К" moves the highlight between the two items that begin with it; "Z" does nothing;
    // "G", the access key of "ctg", runs the cotangent.
    RunOnWindow("с 4 5");
    QTest::keyClick(Focused(), Qt::Key_F10);
    TypeToKeyboard(QStringLiteral("Д"));
    auto* actions = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // The menu's pointer is used for the highlight checks below and to see that the same menu is
    // still open after "Z".
    ASSERT_NE(actions, nullptr);
    TypeToKeyboard(QStringLiteral("К"));
    // With two items sharing a letter, typing it must not run either of them. The highlight goes
    // from N8 to N9 and back round to N8.
    EXPECT_EQ(actions->activeAction(), Item("N8"));
    TypeToKeyboard(QStringLiteral("к"));
    EXPECT_EQ(actions->activeAction(), Item("N9"));
    TypeToKeyboard(QStringLiteral("К"));
    EXPECT_EQ(actions->activeAction(), Item("N8"));
    TypeToKeyboard(QStringLiteral("Z"));
    EXPECT_EQ(QApplication::activePopupWidget(), actions);
    TypeToKeyboard(QStringLiteral("G"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The display held 45, and the cotangent of 45 degrees is 1, so the letter ran the function
    // and angles are taken in degrees.
    EXPECT_EQ(DisplayField()->text(), QStringLiteral("1"));

    // "П" opens "Помощь", "О" runs About.
    QTest::keyClick(Focused(), Qt::Key_F10);
    TypeToKeyboard(QStringLiteral("П"));
    EXPECT_EQ(QApplication::activePopupWidget(), Item("N10")->menu());
    TypeToKeyboard(QStringLiteral("О"));
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form2));
    Form2->close();

    // "Ф" opens "Файл", "В" runs Exit.
    Form1->activateWindow();
    // The menu letters go to whatever has the focus, so the main window has to be active again
    // before F10 is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(Focused(), Qt::Key_F10);
    TypeToKeyboard(QStringLiteral("Ф"));
    EXPECT_EQ(QApplication::activePopupWidget(), Item("N1")->menu());
    // Exit ends the message loop, so it runs inside one: ending no loop at all would leave the
    // application refusing every later loop, and every later test's boxes with it.
    QTimer::singleShot(0, [&] { TypeToKeyboard(QStringLiteral("В")); });
    // If the letter does not reach Exit, this timer ends the loop after 5 seconds with a failure,
    // so that exec() cannot wait for ever.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        ADD_FAILURE() << "Exit did not end the loop";
        QCoreApplication::exit(1);
    });
    safety.start(5000);
    QApplication::exec();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(Windows, ScrollBarsComeUpOnlyBelowTheControlsArea) {
    struct Case {
        TForm* form;
        QSize extent;
    };
    Item("N12")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    // The extents are the far edges of the controls. The display ends at 24 + 241 = 265 across; in
    // About the picture ends at 128 + 129 = 257 and "ОК" at 208 + 25 = 233 down.
    for (const Case& c : {Case{Form1, QSize(265, 177)}, Case{Form2, QSize(257, 233)}}) {
        SCOPED_TRACE(c.form->objectName().toStdString());
        QScrollArea* area = c.form->ScrollArea();
        // Pending events are handled before the bars are read, because a resize may change their
        // visibility only on a later turn of the loop.
        const auto bars = [&] {
            QApplication::processEvents();
            return std::pair{area->horizontalScrollBar()->isVisible(),
                             area->verticalScrollBar()->isVisible()};
        };
        EXPECT_EQ(bars(), std::pair(false, false)) << "at the stored size";
        // What the form needs around its scroll area. Adding it to a wanted size makes the area
        // itself come out at that size, whether or not the form has a menu bar.
        const QSize frame = c.form->size() - area->size();
        const auto clientArea = [&](int width, int height) {
            c.form->resize(frame + QSize(width, height));
            return bars();
        };
        // Larger than either extent of both windows, so one direction is tried at its limit while
        // the other has room, even with a scroll bar taking some of it.
        const int roomy = 400;
        EXPECT_EQ(clientArea(c.extent.width(), roomy), std::pair(false, false));
        // One pixel less than the extent must bring up the bar of that direction and leave the
        // other hidden; at the exact extent neither shows.
        EXPECT_EQ(clientArea(c.extent.width() - 1, roomy), std::pair(true, false));
        EXPECT_EQ(clientArea(roomy, c.extent.height()), std::pair(false, false));
        EXPECT_EQ(clientArea(roomy, c.extent.height() - 1), std::pair(false, true));
        // Enlarged, the controls stay in the top-left corner on the sky-blue background.
        clientArea(600, 500);
        EXPECT_EQ(c.form->Canvas()->pos(), QPoint(0, 0));
        EXPECT_EQ(area->viewport()->palette().color(area->viewport()->backgroundRole()),
                  QColor(166, 202, 240));
    }
}

TEST_F(Windows, PastedLongTextIsNotCutAndStartsAnEntry) {
    // Longer than the 32767 characters at which Qt's line edit cuts by default, so the test fails
    // if that limit is left in place.
    const QString text(40000, QLatin1Char('1'));
    QApplication::clipboard()->setText(text);
    QTest::mouseClick(DisplayField(), Qt::LeftButton);
    QTest::keyClick(DisplayField(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(DisplayField()->text().size(), 40000);
    // Pasting counts as an edit by the user, just like typing, so the calculator must take the
    // text as a number being entered.
    EXPECT_EQ(Calculator.EntryActive, 1);
}

TEST_F(Windows, MinimisingTheMainWindowTakesTheOthersDownAndBack) {
    Item("N12")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    Form1->showMinimized();
    // Read without waiting for events: About has to be hidden, and below shown again, as part of
    // the main window's own change of state.
    EXPECT_FALSE(Form2->isVisible());
    Form1->showNormal();
    EXPECT_TRUE(Form2->isVisible());
}

TEST_F(Windows, ChangeOfSettingsReadsTheDecimalSeparatorAgain) {
    const char environment = DecimalChar();
    // Sets whichever separator the environment does not use: "." for a comma, "," for anything
    // else. If the event were ignored, the wrong one would remain and the check would fail.
    SetDecimalSeparator(environment == ',' ? "." : ",");
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &change);
    EXPECT_EQ(DecimalChar(), environment);
    // The separator is made wrong once more, so that the window's handling of the event is tested
    // by itself and does not pass on what the application has just put right.
    SetDecimalSeparator(environment == ',' ? "." : ",");
    QCoreApplication::sendEvent(Form1, &change);
    EXPECT_EQ(DecimalChar(), environment);
}

}  // namespace
}  // namespace tsifromer
