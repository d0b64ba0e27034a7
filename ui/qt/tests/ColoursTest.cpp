// The windows' colours as drawn, with the desktop's high-contrast switch off and on. The tests
// run on GSettings' memory backend (set by their main), so the switch is set here, in the
// process, and the developer's own desktop setting does not reach them.
#include <gio/gio.h>

#include <QImage>
#include <QLabel>
#include <set>
#include <string>

#include "ui/model/Colours.h"
#include "ui/qt/DesktopColours.h"
#include "ui/qt/tests/OpenWindows.h"

namespace tsifromer::testing {
namespace {

constexpr const char* kSchema = "org.gnome.desktop.a11y.interface";
constexpr const char* kKey = "high-contrast";

QRgb RgbOf(layout::Rgb colour) {
    return qRgb(colour.red, colour.green, colour.blue);
}

std::set<QRgb> ColoursIn(QWidget* widget) {
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y) | 0xFF000000u);
    return colours;
}

class WindowColours : public OpenWindows {
  protected:
    void SetUp() override {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        GSettingsSchema* schema =
            source == nullptr ? nullptr : g_settings_schema_source_lookup(source, kSchema, TRUE);
        if (schema == nullptr)
            GTEST_SKIP() << "skipped: the schema " << kSchema << " is not installed";
        g_settings_schema_unref(schema);
        settings_ = g_settings_new(kSchema);
    }
    void TearDown() override {
        if (settings_ == nullptr) return;
        g_settings_reset(settings_, kKey);
        g_object_unref(settings_);
    }

    GSettings* settings_ = nullptr;
};

// Both windows drawn in the colours the model gives for the switch: the client areas, and every
// About label, its text and its background both found among its pixels.
void ExpectDrawnInTheDesktopsColours(bool on) {
    const layout::SystemColours system = DesktopColours();
    ASSERT_EQ(system.highContrast, on);
    for (TForm* form : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form2)}) {
        SCOPED_TRACE(form->objectName().toStdString());
        const layout::Rgb background =
            layout::BackgroundOf(form == Form1 ? layout::kForm1 : layout::kForm2, system);
        EXPECT_EQ(background, on ? system.window : layout::kSkyBlue);
        const QImage canvas = form->Canvas()->grab().toImage();
        // Near the client area's top-left corner, where no control stands.
        EXPECT_EQ(canvas.pixel(2, 2) | 0xFF000000u, RgbOf(background));
    }
    for (const layout::LabelRow& row : layout::kForm2Labels) {
        SCOPED_TRACE(row.name);
        auto* label = Form2->findChild<QLabel*>(Q(row.name));
        ASSERT_NE(label, nullptr);
        const layout::Rgb text = layout::TextColourOf(row.font, system);
        const layout::Rgb background = layout::BackgroundOf(layout::kForm2, system);
        const std::set<QRgb> drawn = ColoursIn(label);
        EXPECT_TRUE(drawn.count(RgbOf(text))) << "no pixel of the text's colour";
        EXPECT_TRUE(drawn.count(RgbOf(background))) << "no pixel of the background";
        if (on) {
            EXPECT_GE(layout::ContrastRatio(text, background), layout::kTextContrast);
        }
    }
}

TEST_F(WindowColours, WindowsMadeWithTheSwitchOffOrOnAreDrawnInItsColours) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "high contrast on" : "high contrast off");
        ASSERT_TRUE(g_settings_set_boolean(settings_, kKey, on));
        CreateWindows();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
        ShowAbout();
        ExpectDrawnInTheDesktopsColours(on);
        Application->DestroyForms();
        Form1 = nullptr;
        Form2 = nullptr;
    }
}

TEST_F(WindowColours, OpenWindowsFollowTheSwitchAsItChanges) {
    CreateWindows();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    ShowAbout();
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "turned on" : "turned off");
        ASSERT_TRUE(g_settings_set_boolean(settings_, kKey, on));
        // GSettings tells of the change from the event loop.
        const QRgb expected = RgbOf(layout::BackgroundOf(
            layout::kForm2, {.highContrast = on, .window = DesktopColours().window}));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return (Form2->Canvas()->grab().toImage().pixel(2, 2) | 0xFF000000u) == expected;
        }));
        ExpectDrawnInTheDesktopsColours(on);
    }
    Application->DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
}

}  // namespace
}  // namespace tsifromer::testing
