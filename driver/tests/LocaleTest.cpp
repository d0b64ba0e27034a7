// The calculator under every kind of locale: the separator comes from the numeric category of
// the environment's locale, "." where the locale cannot be loaded or its separator is not one
// byte or is part of a number, and the calculator works whichever it is. The locales are
// generated into TSIFROMER_TEST_LOCALES (make-test-locales.sh, run by CTest before these tests).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "driver/KeyDriver.h"
#include "driver/tests/KeysProgram.h"
#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "tests/support/SavedDecimalChar.h"

namespace tsifromer {
namespace {

using testing::ConvertFaultLine;
using testing::ProgramRun;
using testing::RunKeysProgram;
using testing::StateLine;

const std::string kLocales = TSIFROMER_TEST_LOCALES;

// "1", ",", "5", "+", "2", "=", then the text of 2.5 and the reading of "2<sep>5".
const std::string kCalculation =
    "1\n,\n5\n+\n2\n=\nformat 4000A000000000000000\nparse 2.5\nparse 2,5\n";

// What kCalculation gives with this separator.
std::string CalculationAnswers(char separator) {
    const std::string sep(1, separator);
    const std::string twoAndAHalf = "value=4000A000000000000000\n";
    return StateLine(1, 0, 0, 0, "1") + StateLine(1, 0, 0, 0, "1" + sep) +
           StateLine(1, 0, 0, 0, "1" + sep + "5") + StateLine(0, 1, 1.5, 0, "1" + sep + "5") +
           StateLine(1, 1, 1.5, 0, "2") + StateLine(0, 0, 3.5, 0, "3" + sep + "5") + "text=2" +
           sep + "5\n" + (separator == '.' ? twoAndAHalf : ConvertFaultLine("2.5")) +
           (separator == ',' ? twoAndAHalf : ConvertFaultLine("2,5"));
}

struct LocaleRow {
    const char* name;
    std::vector<std::string> environment;  // besides LOCPATH
    char separator;
};

TEST(KeysProgramLocale, SeparatorFollowsTheNumericLocaleAndTheCalculatorWorks) {
    const LocaleRow rows[] = {
        {"C", {"LC_ALL=C"}, '.'},
        {"POSIX", {"LC_ALL=POSIX"}, '.'},
        {"Russian", {"LC_ALL=ru_RU.UTF-8"}, ','},
        {"German", {"LC_ALL=de_DE.UTF-8"}, ','},
        {"American English", {"LC_ALL=en_US.UTF-8"}, '.'},
        {"French", {"LC_ALL=fr_FR.UTF-8"}, ','},
        {"Pashto: a separator of two bytes", {"LC_ALL=ps_AF.UTF-8"}, '.'},
        {"a locale that does not exist", {"LC_ALL=xx_NOWHERE.UTF-8"}, '.'},
        {"a name that is no locale name", {"LC_ALL=../../../etc/passwd"}, '.'},
        {"no locale variable at all", {}, '.'},
        {"LANG alone", {"LANG=ru_RU.UTF-8"}, ','},
        {"LC_NUMERIC over LANG", {"LANG=en_US.UTF-8", "LC_NUMERIC=de_DE.UTF-8"}, ','},
        {"LC_NUMERIC of a full stop over LANG", {"LANG=ru_RU.UTF-8", "LC_NUMERIC=C"}, '.'},
        {"LC_ALL over LC_NUMERIC", {"LC_ALL=C", "LC_NUMERIC=fr_FR.UTF-8"}, '.'},
        {"LC_ALL of a comma over LC_NUMERIC", {"LC_ALL=fr_FR.UTF-8", "LC_NUMERIC=C"}, ','},
        {"an empty LC_ALL counts as unset", {"LC_ALL=", "LANG=de_DE.UTF-8"}, ','},
        {"another category does not count", {"LC_MONETARY=ru_RU.UTF-8"}, '.'},
        {"an unknown LC_NUMERIC", {"LANG=ru_RU.UTF-8", "LC_NUMERIC=xx_NOWHERE"}, '.'},
    };
    for (const LocaleRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> environment = row.environment;
        environment.push_back("LOCPATH=" + kLocales);
        const ProgramRun run = RunKeysProgram(kCalculation, environment);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, CalculationAnswers(row.separator));
    }
}

// A settings change while running, by the driver's "sep": a number entered before it is read
// with the new separator.
TEST(KeysProgramLocale, SeparatorChangedWhileRunningAppliesToTheNextConversion) {
    const ProgramRun run = RunKeysProgram("0\n,\n5\nsep .\n+\nc\n1\n/\n4\n=\n",
                                          {"LC_ALL=ru_RU.UTF-8", "LOCPATH=" + kLocales});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, StateLine(1, 0, 0, 0, "0") + StateLine(1, 0, 0, 0, "0,") +
                           StateLine(1, 0, 0, 0, "0,5") + StateLine(1, 0, 0, 0, "0,5") +
                           ConvertFaultLine("0,5") + StateLine(1, 0, 0, 0, "0,5") +
                           StateLine(0, 0, 0, 0, "0") + StateLine(1, 0, 0, 0, "1") +
                           StateLine(0, 4, 1, 0, "1") + StateLine(1, 4, 1, 0, "4") +
                           StateLine(0, 0, 0.25, 0, "0.25"));
}

// The refresh that the window layer runs on a settings change, in this process: the locale
// variables change, RefreshDecimalChar reads them again, and the calculator follows.
class LocaleRefresh : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFpu();
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        setenv("LOCPATH", kLocales.c_str(), 1);
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }

    static void ChangeLocale(const char* variable, const char* value) {
        setenv(variable, value, 1);
        RefreshDecimalChar();
    }

    // The display after running the lines.
    std::string Run(std::initializer_list<const char*> lines) {
        std::string out;
        for (const char* line : lines) {
            out.clear();
            driver_.RunCommand(line, out);
        }
        return driver_.DisplayText();
    }

    static constexpr const char* kVariables[] = {"LOCPATH", "LC_ALL", "LC_NUMERIC", "LANG"};
    KeyDriver driver_;

  private:
    std::vector<std::optional<std::string>> saved_;
    const SavedDecimalChar separator_;
};

TEST_F(LocaleRefresh, RefreshReadsTheChangedLocale) {
    ChangeLocale("LC_ALL", "ru_RU.UTF-8");
    EXPECT_EQ(DecimalChar(), ',');
    EXPECT_EQ(Run({"c", "0", ",", "5"}), "0,5");

    // The number on show was written before the change; the next conversion reads it with ".".
    ChangeLocale("LC_ALL", "C");
    EXPECT_EQ(DecimalChar(), '.');
    std::string out;
    driver_.RunCommand("+", out);
    EXPECT_EQ(out, ConvertFaultLine("0,5") + StateLine(1, 0, 0, 0, "0,5"));
    EXPECT_EQ(Run({"c", "1", "/", "4", "="}), "0.25");

    ChangeLocale("LC_ALL", "ps_AF.UTF-8");
    EXPECT_EQ(DecimalChar(), '.');
    ChangeLocale("LC_ALL", "xx_NOWHERE.UTF-8");
    EXPECT_EQ(DecimalChar(), '.');

    unsetenv("LC_ALL");
    ChangeLocale("LANG", "de_DE.UTF-8");
    EXPECT_EQ(DecimalChar(), ',');
    EXPECT_EQ(Run({"c", "1", "/", "4", "=", ",", "5", "+"}), "0,5");
    ChangeLocale("LC_NUMERIC", "en_US.UTF-8");
    EXPECT_EQ(DecimalChar(), '.');
    EXPECT_EQ(Run({"c", "1", ",", "2", "5", "*", "2", "="}), "2.5");

    // Every refresh leaves the unit as it found it.
    EXPECT_EQ(fpu::ReadControlWord(), fpu::RunningWord(DefaultFpuControlWord()));
}

}  // namespace
}  // namespace tsifromer
