// GLib before Qt: its headers use the word that Qt defines as a macro (signals).
#include "ui/qt/DesktopColours.h"

#include <gio/gio.h>

#include <QApplication>
#include <QPalette>
#include <cstring>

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

bool HighContrastOn() {
    bool on = false;
    if (GSettings* a11y = SettingsWithKey("org.gnome.desktop.a11y.interface", "high-contrast")) {
        on = g_settings_get_boolean(a11y, "high-contrast");
        g_object_unref(a11y);
    }
    if (on) return true;
    if (GSettings* interface = SettingsWithKey("org.gnome.desktop.interface", "gtk-theme")) {
        gchar* theme = g_settings_get_string(interface, "gtk-theme");
        on = theme != nullptr && std::strncmp(theme, "HighContrast", 12) == 0;
        g_free(theme);
        g_object_unref(interface);
    }
    return on;
}

layout::Rgb RgbOf(const QColor& colour) {
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

}  // namespace

layout::SystemColours DesktopColours() {
    const QPalette palette = QApplication::palette();
    return {.highContrast = HighContrastOn(),
            .window = RgbOf(palette.color(QPalette::Window)),
            .windowText = RgbOf(palette.color(QPalette::WindowText))};
}

}  // namespace tsifromer
