// The separator read from glibc's locales, through the environment (Linux only).
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "numtext/DecimalChar.h"
#include "tests/support/SavedDecimalChar.h"

namespace tsifromer {
namespace {

// Sets LC_ALL for one test and puts the environment back afterwards.
class LocaleEnvironment : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* saved = std::getenv("LC_ALL");
        hadValue_ = saved != nullptr;
        if (hadValue_) saved_ = saved;
    }
    void TearDown() override {
        if (hadValue_)
            setenv("LC_ALL", saved_.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    // The separator read from the locale name; GTEST_SKIP when the machine lacks the locale.
    static bool Installed(const char* name) {
        const locale_t locale = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
        if (locale == static_cast<locale_t>(nullptr)) return false;
        freelocale(locale);
        return true;
    }
    static char RefreshedUnder(const char* name) {
        setenv("LC_ALL", name, 1);
        SetDecimalSeparator(";");  // a value no locale below has, so the refresh must replace it
        RefreshDecimalChar();
        return DecimalChar();
    }

  private:
    bool hadValue_ = false;
    std::string saved_;
    const SavedDecimalChar savedSeparator_;
};

TEST_F(LocaleEnvironment, CLocaleGivesFullStop) {
    EXPECT_EQ(RefreshedUnder("C"), '.');
}

TEST_F(LocaleEnvironment, UnknownLocaleGivesFullStop) {
    EXPECT_EQ(RefreshedUnder("xx_NOWHERE.UTF-8"), '.');
}

TEST_F(LocaleEnvironment, RussianLocaleGivesComma) {
    if (!Installed("ru_RU.UTF-8")) GTEST_SKIP() << "ru_RU.UTF-8 is not generated here";
    EXPECT_EQ(RefreshedUnder("ru_RU.UTF-8"), ',');
}

TEST_F(LocaleEnvironment, MultiByteSeparatorGivesFullStop) {
    if (!Installed("ps_AF.UTF-8")) GTEST_SKIP() << "ps_AF.UTF-8 is not generated here";
    EXPECT_EQ(RefreshedUnder("ps_AF.UTF-8"), '.');
}

}  // namespace
}  // namespace tsifromer
