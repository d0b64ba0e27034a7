// The application model with a shell that only keeps the windows' state: the behaviour table
// and the rules behind it, without a toolkit.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Display.h"
#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "ui/model/Application.h"
#include "ui/model/Layout.h"
#include "ui/model/NamedHandlers.h"
#include "ui/model/tests/BehaviourTable.h"

namespace tsifromer::app {
namespace {

// The windows as a toolkit would keep them: which are visible, which is active, each one's
// focused control; the boxes shown, with what happens while each is up.
class FakeShell : public Shell {
  public:
    bool Visible(WindowId window) const override { return visible.at(window); }
    std::optional<WindowId> ActiveWindow() const override { return active; }
    void Show(WindowId window) override {
        visible[window] = true;
        Activate(window);
    }
    void ShowInactive(WindowId window) override { visible[window] = true; }
    void Hide(WindowId window) override {
        visible[window] = false;
        if (active == window) Activate(std::nullopt);
    }
    void Activate(WindowId window) override { Activate(std::optional<WindowId>(window)); }
    std::optional<ControlId> FocusedControl(WindowId window) const override {
        const auto found = focus.find(window);
        return found == focus.end() ? std::nullopt : std::optional<ControlId>(found->second);
    }
    void Focus(const ControlId& control) override { focus[control.window] = control; }
    void CancelModes() override {}
    void ShowBox(const MessageBoxRequest& request) override {
        boxes.push_back(request.text);
        // The box is the active window while it is up, and takes the focus.
        const std::optional<WindowId> before = active;
        Activate(std::nullopt);
        // Once: a box shown from within runs nothing more.
        const std::function<void()> run = std::exchange(whileBoxShown, nullptr);
        if (run) run();
        active = before;
    }
    std::string Title() const override { return std::string(layout::kApplicationTitle); }
    void EndLoop() override { ended = true; }
    void Announce(const std::string& text) override { announced.push_back(text); }

    // A window activated or left tells the model, as a toolkit's activation events do.
    void Activate(std::optional<WindowId> window) {
        if (active == window) return;
        if (active && model != nullptr) model->Deactivated(*active);
        active = window;
        if (active && model != nullptr) model->Activated(*active);
    }

    Application* model = nullptr;
    std::map<WindowId, bool> visible{{WindowId::Main, false}, {WindowId::About, false}};
    std::optional<WindowId> active;
    std::map<WindowId, ControlId> focus;
    std::vector<std::string> boxes;
    std::vector<std::string> announced;
    std::function<void()> whileBoxShown;
    bool ended = false;
};

class TextDisplay : public Display {
  public:
    std::string ReadText() const override { return text; }
    void ReplaceText(const std::string& replacement) override { text = replacement; }
    std::string text;
};

class Form1 : public TForm1Handlers {
  public:
    using TForm1Handlers::TForm1Handlers;
    Display& EngineDisplay() override { return display; }
    TextDisplay display;
};

class Form2 : public TForm2Handlers {
  public:
    using TForm2Handlers::TForm2Handlers;
};

// The program started: the main window shown and active, on a calculator at zero.
class Started : public ::testing::Test {
  protected:
    void SetUp() override {
        Calculator = {};
        SetFpuControlWord(0x1332);
        shell.model = &model;
        shell.Show(WindowId::Main);
    }
    void TearDown() override { ResetFpu(); }

    const layout::ButtonRow& Button(std::string_view caption) {
        for (const layout::ButtonRow& row : layout::kForm1Buttons)
            if (row.caption == caption) return row;
        ADD_FAILURE() << "no button " << caption;
        return layout::kForm1Buttons.front();
    }
    const layout::MenuRow& Item(std::string_view name) {
        for (const layout::MenuRow& row : layout::kForm1Menu)
            if (row.name == name) return row;
        ADD_FAILURE() << "no item " << name;
        return layout::kForm1Menu.front();
    }

    // A button clicked with the mouse: its window becomes active and it takes the focus.
    void Click(std::string_view caption) {
        if (model.BoxShown()) return;  // the windows take no input while a box is up
        shell.Activate(WindowId::Main);
        const layout::ButtonRow& row = Button(caption);
        shell.Focus({WindowId::Main, row.name});
        model.Invoke(form1, *row.handler);
    }

    // What happens while a box is up: posted clicks, then the box closed (every way of
    // closing it is alike here).
    void WhileShown(const std::vector<std::string>& actions) {
        std::vector<std::string> pending = actions;
        shell.whileBoxShown = [this, pending] {
            for (const std::string& action : pending)
                if (action.starts_with("post:"))
                    model.Invoke(form1, *Button(action.substr(5)).handler);
        };
    }

    void Run(const behaviour::Action& action) {
        const std::string& word = action.word;
        WhileShown(action.whileBoxShown);
        if (word.starts_with("[")) {
            shell.Focus({WindowId::Main, layout::kDisplay.name});
            form1.display.text = word.substr(1, word.size() - 2);
            model.DisplayEdited();
        } else if (word == "Enter" || word == "Space") {
            const std::optional<ControlId> focused =
                shell.active ? shell.FocusedControl(*shell.active) : std::nullopt;
            if (!focused || focused->name == layout::kDisplay.name) return;
            if (focused->window == WindowId::About) {
                model.Invoke(form2, layout::form2::Button1Click);
                return;
            }
            for (const layout::ButtonRow& row : layout::kForm1Buttons)
                if (row.name == focused->name) model.Invoke(form1, *row.handler);
        } else if (word.starts_with("menu:")) {
            model.Invoke(form1, *Item(word.substr(5)).handler);
        } else if (word == "about:ОК") {
            shell.Activate(WindowId::About);
            model.Invoke(form2, layout::form2::Button1Click);
        } else if (word.starts_with("close:")) {
            model.Close(word == "close:Form2" ? WindowId::About : WindowId::Main);
        } else if (word.starts_with("fpu:")) {
            fpu::LoadControlWord(
                static_cast<std::uint16_t>(std::stoi(word.substr(4), nullptr, 16)));
        } else {
            Click(word);
        }
        shell.whileBoxShown = nullptr;
    }

    FakeShell shell;
    Application model{shell, false};
    Form1 form1{model};
    Form2 form2{model};
};

TEST_F(Started, EveryRowOfTheBehaviourTable) {
    for (const behaviour::Row& row : behaviour::kRows) {
        SCOPED_TRACE(row.name);
        TearDown();
        shell = {};
        model.Reset();
        SetUp();
        form1.display.text.clear();
        for (const behaviour::Action& action : behaviour::Actions(row.actions)) Run(action);
        EXPECT_EQ(form1.display.text, behaviour::WithSeparator(row.display, DecimalChar()));
        EXPECT_EQ(shell.boxes, row.boxes);
        EXPECT_EQ(shell.ended, row.ends);
        if (!row.focus.empty()) {
            ASSERT_TRUE(shell.active.has_value());
            const std::optional<ControlId> focused = shell.FocusedControl(*shell.active);
            EXPECT_EQ(focused ? focused->name : "none", row.focus);
        }
        if (!row.active.empty()) {
            EXPECT_EQ(shell.active == WindowId::About ? "Form2" : "Form1", row.active);
        }
    }
}

TEST_F(Started, EachHandlerIsReachedByTheRowsOfItsControls) {
    // Digits keyed through every button row and menu item name the handler their row names.
    for (const layout::ButtonRow& row : layout::kForm1Buttons) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::string(row.handler->name), std::string(row.name) + "Click");
    }
    form1.Button7Click();
    form1.Button8Click();
    EXPECT_EQ(form1.display.text, "12");
    EXPECT_THROW(CallNamed(form1, layout::form2::Button1Click), std::logic_error);
    EXPECT_THROW(model.Perform(WindowId::About, layout::Press(Key::Digit1), nullptr),
                 std::logic_error);
}

TEST_F(Started, ResultsAreToldOnceEachAndEntryIsNot) {
    for (const char* caption : {"1", "2", "+", "3", "=", "с", "sqr"}) Click(caption);
    // "sqr" of the cleared "0" computes 0; its fault-free result is told like any other.
    EXPECT_EQ(shell.announced, (std::vector<std::string>{"12", "15", "0", "0"}));
    shell.announced.clear();
    Click("/");
    Click("0");
    Click("=");  // a fault: told by its box
    EXPECT_EQ(shell.announced, (std::vector<std::string>{"0"}));
    EXPECT_EQ(shell.boxes.size(), 1u);
}

TEST_F(Started, AboutShowsItsWindowActiveAndClosingItActivatesTheMainOne) {
    form1.N12Click();
    EXPECT_TRUE(shell.visible[WindowId::About]);
    EXPECT_EQ(shell.active, WindowId::About);
    EXPECT_EQ(shell.FocusedControl(WindowId::About)->name, "Button1");
    form2.Button1Click();
    EXPECT_FALSE(shell.visible[WindowId::About]);
    EXPECT_EQ(shell.active, WindowId::Main);
    EXPECT_FALSE(shell.ended);
}

TEST_F(Started, MinimisingTakesTheOtherWindowsAlongAndRestoringBringsThemBack) {
    form1.N12Click();
    shell.Activate(WindowId::Main);
    model.Minimized();
    EXPECT_FALSE(shell.visible[WindowId::About]);
    EXPECT_FALSE(shell.visible[WindowId::Main]);
    model.Restored();
    EXPECT_TRUE(shell.visible[WindowId::About]);
    EXPECT_TRUE(shell.visible[WindowId::Main]);
    EXPECT_EQ(shell.active, WindowId::Main);
}

TEST_F(Started, SettingsChangesAreTakenWhileABoxIsShown) {
    bool refused = false;
    shell.whileBoxShown = [&] {
        EXPECT_TRUE(model.BoxShown());
        refused = !model.Invoke(form1, layout::form1::Button1Click);
        model.SettingsChanged();
    };
    Click("sqr");
    EXPECT_TRUE(refused);
    EXPECT_FALSE(model.BoxShown());
    EXPECT_EQ(shell.boxes.size(), 1u);
    // Once it is closed, commands run again.
    EXPECT_TRUE(model.Invoke(form1, layout::form1::Button1Click));
    EXPECT_EQ(form1.display.text, "7");
}

TEST_F(Started, TheRecordedDefaultWordIsPutBackNotALiteral) {
    // A default recorded at start-up other than the usual one is what each command restores.
    SetFpuControlWord(0x1732);  // rounding down
    fpu::LoadControlWord(0x007F);
    Click("1");
    EXPECT_EQ(fpu::ReadControlWord(), fpu::RunningWord(0x1732));
}

}  // namespace
}  // namespace tsifromer::app
