// The decimal separator follows the user's settings: a change broadcast to the program's
// windows reaches its application window and reads the separator again, and a program started
// after the setting changed writes the new separator with the decimal key.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "ui/win32/tests/Calculator.h"

namespace tsifromer::testing {
namespace {

// The user's decimal separator as Windows keeps it.
constexpr const wchar_t* kInternational = L"Control Panel\\International";

void SetDecimalInRegistry(std::optional<ScopedUserSetting>& setting, const wchar_t* value) {
    setting.emplace(kInternational, L"sDecimal", REG_SZ, value,
                    static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
}

std::string Decimal(char separator) {
    return std::string("1") + separator + "5";
}

// Broadcast as Windows broadcasts them, to every top-level window.
void BroadcastSettingChange() {
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                        SMTO_ABORTIFHUNG, kBoundMilliseconds, nullptr);
}

void BroadcastTaskbarCreated() {
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0,
                        SMTO_ABORTIFHUNG, kBoundMilliseconds, nullptr);
}

// The build whose separator function gives what the test sets, so that the notice, not the
// settings Wine reads, is what is tested.
class NativeSettingsNotice : public CalculatorTest {
  protected:
    const char* Program() const override { return TSIFROMER_TESTHOOKS_PROGRAM; }

    // The value the separator function gives from now on; read only when a notice comes.
    bool SetTestSeparator(char separator) const {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(
            calculator->application, RegisterWindowMessageW(L"TsifromerTestSeparator"),
            static_cast<unsigned char>(separator), 0, SMTO_NORMAL, kBoundMilliseconds, &answer);
        return answer == 1;
    }
};

TEST_F(NativeSettingsNotice, EachNoticeReachesTheApplicationWindowAndReadsTheSeparator) {
    struct Row {
        const char* notice;
        std::function<void(HWND application)> send;
    };
    const Row rows[] = {
        {"WM_SETTINGCHANGE, broadcast", [](HWND) { BroadcastSettingChange(); }},
        {"TaskbarCreated, broadcast", [](HWND) { BroadcastTaskbarCreated(); }},
        {"WM_WININICHANGE, to the application window alone",
         [](HWND application) {
             SendMessageTimeoutW(application, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                                 SMTO_NORMAL, kBoundMilliseconds, nullptr);
         }},
    };
    char shown = calculator->Run("с 1 , 5").display.at(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.notice);
        const char next = shown == ',' ? ';' : ',';
        ASSERT_TRUE(SetTestSeparator(next)) << "the program has no test hook";
        EXPECT_EQ(calculator->Run("с 1 , 5").display, Decimal(shown)) << "read before the notice";
        row.send(calculator->application);
        EXPECT_EQ(calculator->Run("с 1 , 5").display, Decimal(next));
        // Both ways: the number typed with it is read with it.
        EXPECT_EQ(calculator->Run("+ 1 =").display, std::string("2") + next + "5");
        shown = next;
    }
}

class NativeSettings : public CalculatorTest {
  protected:
    // Started by each test, once the setting is in place.
    void SetUp() override {}
};

TEST_F(NativeSettings, ProgramStartedAfterTheSettingChangedWritesTheNewSeparator) {
    std::optional<ScopedUserSetting> setting;
    for (const wchar_t* value : {L",", L".", L"'"}) {
        SCOPED_TRACE(Utf8(value));
        calculator.reset();
        SetDecimalInRegistry(setting, value);
        calculator.emplace(Program());
        ASSERT_TRUE(calculator->Up());
        EXPECT_EQ(calculator->Run("1 , 5").display, Decimal(static_cast<char>(value[0])));
        EXPECT_EQ(calculator->Exit(), std::optional<DWORD>(0));
    }
}

TEST_F(NativeSettings, RunningProgramTakesTheChangedSettingWithTheBroadcast) {
    // Wine answers a process's locale queries from the values it read at the process's start;
    // Windows reads the user's settings again.
    if (UnderWine()) GTEST_SKIP() << "skipped: Wine 8 keeps a process's locale values";
    calculator.emplace(Program());
    ASSERT_TRUE(calculator->Up());
    const std::string before = calculator->Run("1 , 5").display;
    ASSERT_EQ(before.size(), 3u);
    const wchar_t next[] = {before[1] == ',' ? L'.' : L',', L'\0'};
    std::optional<ScopedUserSetting> setting;
    SetDecimalInRegistry(setting, next);
    BroadcastSettingChange();
    EXPECT_EQ(calculator->Run("с 1 , 5").display, Decimal(static_cast<char>(next[0])));
}

}  // namespace
}  // namespace tsifromer::testing
