// The real window under the locale its environment names: CTest runs this program once per
// locale, with the separator the window must use in TSIFROMER_EXPECTED_SEPARATOR.
#include <locale.h>

#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>
#include <optional>
#include <string>

#include "numtext/DecimalChar.h"
#include "ui/qt/tests/monkey/WindowHarness.h"

namespace tsifromer {
namespace {

using namespace harness;

bool LocaleLoads(const char* name) {
    const locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return false;
    freelocale(locale);
    return true;
}

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// The desktop tells the program that the user's settings changed.
void AnnounceLocaleChange() {
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &change);
}

class WindowUnderLocale : public RealWindows {
  protected:
    struct Outcome {
        std::string display;
        std::vector<std::string> boxes;
    };

    // Runs the keys on the window and on the core, which must agree; returns the window's.
    Outcome Run(std::string_view keys) {
        boxes_.seen.clear();
        std::vector<std::string> coreBoxes;
        for (const std::string& token : Tokens(keys)) {
            if (token.front() == '[') {
                const std::string text = token.substr(1, token.size() - 2);
                TypeOverDisplay(Q(text));
                display_.ReplaceText(text);
                DisplayEdited(state_);
                continue;
            }
            Click(token);
            if (auto box = PressOnCore(state_, display_, KeyOf(ButtonRowWithCaption(token))))
                coreBoxes.push_back(*box);
        }
        Outcome outcome{DisplayField()->ReadText(), {}};
        for (const BoxSeen& box : boxes_.seen) outcome.boxes.push_back(box.text.toStdString());
        EXPECT_EQ(Calculator, state_);
        EXPECT_EQ(outcome.display, display_.ReadText());
        EXPECT_EQ(outcome.boxes, coreBoxes);
        return outcome;
    }

    CalculatorState state_;
    TextDisplay display_;
};

TEST_F(WindowUnderLocale, CalculatesWithTheSeparatorOfTheLocale) {
    const std::optional<std::string> expected = Environment("TSIFROMER_EXPECTED_SEPARATOR");
    if (!expected) GTEST_SKIP() << "run by CTest once per locale, which names the separator";
    const std::optional<std::string> name = Environment("LC_ALL");
    if (name && Environment("TSIFROMER_LOCALE_MADE") && !LocaleLoads(name->c_str()))
        GTEST_SKIP() << "the locale " << *name << " is not available (is localedef missing?)";
    ASSERT_EQ(std::string(1, DecimalChar()), *expected);

    EXPECT_EQ(Run("с 1 / 4 =").display, "0" + *expected + "25");
    // The decimal key writes the separator in force, so keyed numbers work on every locale.
    const Outcome first = Run("с 1 , 5 +");
    EXPECT_EQ(first.display, "1" + *expected + "5");
    EXPECT_EQ(Calculator.Accumulator, 1.5);
    EXPECT_TRUE(first.boxes.empty());
    const Outcome second = Run("2 , 5 =");
    EXPECT_EQ(second.display, "4");
    EXPECT_TRUE(second.boxes.empty());
    // Numbers typed with the full stop convert only there.
    const Outcome typed = Run("с [1.5] + [2.5] =");
    const bool comma = *expected == ",";
    EXPECT_EQ(typed.display, comma ? "2.5" : "4");
    EXPECT_EQ(typed.boxes.size(), comma ? 2u : 0u);
}

TEST_F(WindowUnderLocale, ChangeOfLocaleWhileRunningTakesTheNewSeparator) {
    const char* const withComma = "ru_RU.UTF-8";
    if (!LocaleLoads(withComma)) GTEST_SKIP() << "the locale " << withComma << " is not available";
    const std::optional<std::string> saved = Environment("LC_ALL");

    setenv("LC_ALL", withComma, 1);
    AnnounceLocaleChange();
    EXPECT_EQ(DecimalChar(), ',');
    EXPECT_EQ(Run("с 1 / 4 =").display, "0,25");

    setenv("LC_ALL", "C", 1);
    AnnounceLocaleChange();
    EXPECT_EQ(DecimalChar(), '.');
    // The shown result keeps its comma, and the next command that reads it refuses it.
    EXPECT_EQ(DisplayField()->ReadText(), "0,25");
    EXPECT_EQ(Run("sqr").boxes, std::vector<std::string>{InvalidTextBoxMessage("0,25")});
    EXPECT_EQ(Run("с 1 / 4 =").display, "0.25");

    if (saved)
        setenv("LC_ALL", saved->c_str(), 1);
    else
        unsetenv("LC_ALL");
    AnnounceLocaleChange();
}

}  // namespace
}  // namespace tsifromer
