#include "ui/qt/DesktopColours.h"

#include <QApplication>
#include <QColor>
#include <QObject>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// GLib's headers use as a name the word that Qt defines as a macro; this file needs neither.
#undef signals
#include <gio/gio.h>

namespace tsifromer {

namespace {

// A key's settings object, or nullptr where the schema or the key is not installed (reading a
// missing one would abort the program).
GSettings* SettingsWithKey(const char* schemaId, const char* key) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (schema == nullptr) return nullptr;
    const bool hasKey = g_settings_schema_has_key(schema, key);
    g_settings_schema_unref(schema);
    return hasKey ? g_settings_new(schemaId) : nullptr;
}

class Follower;
void RecolourAll();

// The two settings, made once and kept for the program's run: GSettings tells of a change only
// to an object that has read the key since it was told of the last.
struct Settings {
    Settings()
        : a11y(SettingsWithKey("org.gnome.desktop.a11y.interface", "high-contrast")),
          interface(SettingsWithKey("org.gnome.desktop.interface", "gtk-theme")) {
        const GCallback changed = reinterpret_cast<GCallback>(&Changed);
        if (a11y != nullptr) g_signal_connect(a11y, "changed::high-contrast", changed, nullptr);
        if (interface != nullptr)
            g_signal_connect(interface, "changed::gtk-theme", changed, nullptr);
    }
    static void Changed(GSettings*, gchar*, gpointer) { RecolourAll(); }

    bool HighContrastOn() const {
        if (a11y != nullptr && g_settings_get_boolean(a11y, "high-contrast")) return true;
        if (interface == nullptr) return false;
        gchar* theme = g_settings_get_string(interface, "gtk-theme");
        const bool on = theme != nullptr && std::strncmp(theme, "HighContrast", 12) == 0;
        g_free(theme);
        return on;
    }

    GSettings* a11y;
    GSettings* interface;
};

const Settings& DesktopSettings() {
    static const Settings settings;
    return settings;
}

layout::Rgb RgbOf(const QColor& colour) {
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

std::vector<Follower*> g_followers;

// One widget's colour role, kept in the desktop's colours; a child of the widget.
class Follower : public QObject {
  public:
    Follower(QWidget* widget, QPalette::ColorRole role,
             std::function<layout::Rgb(const layout::SystemColours&)> colourOf)
        : QObject(widget), widget_(widget), role_(role), colourOf_(std::move(colourOf)) {
        g_followers.push_back(this);
    }
    ~Follower() override { std::erase(g_followers, this); }

    void Recolour(const layout::SystemColours& system) {
        const layout::Rgb colour = colourOf_(system);
        QPalette palette = widget_->palette();
        palette.setColor(role_, QColor(colour.red, colour.green, colour.blue));
        widget_->setPalette(palette);
    }

  private:
    QWidget* widget_;
    QPalette::ColorRole role_;
    std::function<layout::Rgb(const layout::SystemColours&)> colourOf_;
};

void RecolourAll() {
    const layout::SystemColours system = DesktopColours();
    for (Follower* follower : std::vector<Follower*>(g_followers)) follower->Recolour(system);
}

// The switch is a desktop session's: with none (a bare X server, a kiosk, a test) there is no
// setting to follow, and GSettings' backend, a few megabytes and a dozen libraries at start-up,
// is not loaded.
bool InADesktopSession() {
    return !qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP") ||
           !qEnvironmentVariableIsEmpty("DESKTOP_SESSION");
}

}  // namespace

layout::SystemColours DesktopColours() {
    const QPalette palette = QApplication::palette();
    return {.highContrast = InADesktopSession() && DesktopSettings().HighContrastOn(),
            .window = RgbOf(palette.color(QPalette::Window)),
            .windowText = RgbOf(palette.color(QPalette::WindowText))};
}

void FollowDesktopColours(QWidget* widget, QPalette::ColorRole role,
                          std::function<layout::Rgb(const layout::SystemColours&)> colourOf) {
    auto* follower = new Follower(widget, role, std::move(colourOf));
    follower->Recolour(DesktopColours());
}

}  // namespace tsifromer
