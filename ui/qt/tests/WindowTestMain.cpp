// The window tests run on the offscreen platform unless the caller chose one, with the
// program's own application object and its guards, as in a desktop session whose settings are
// kept in memory, at their defaults unless a test sets them, so that the user's own (high
// contrast) never reach the tests.
#include <gtest/gtest.h>

#include <QByteArray>

#include "errors/Fpu.h"
#include "ui/qt/Application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no windows
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("GSETTINGS_BACKEND", "memory");
    // A desktop session's, whose settings the windows follow (a bare X server has none).
    if (qEnvironmentVariableIsEmpty("DESKTOP_SESSION")) qputenv("DESKTOP_SESSION", "tests");
    tsifromer::ResetFpu();
    tsifromer::TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Цифромер"));
    return RUN_ALL_TESTS();
}
