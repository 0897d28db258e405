#include "platform/gnome_pointer_settings.h"

// For the type of the default backend.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstring>
#include <string_view>

namespace platform {

namespace {

constexpr const char* kMouseSchema = "org.gnome.desktop.peripherals.mouse";
constexpr const char* kSpeed = "speed";
constexpr const char* kAccelProfile = "accel-profile";
constexpr const char* kDoubleClick = "double-click";

// Without a settings daemon GIO falls back to a backend that keeps values in
// this process only: nothing would reach the desktop.
bool desktopKeepsSettings() {
    GSettingsBackend* backend = g_settings_backend_get_default();
    const std::string_view type = G_OBJECT_TYPE_NAME(backend);
    const bool keeps = type != "GMemorySettingsBackend" && type != "GNullSettingsBackend";
    g_object_unref(backend);
    return keeps;
}

}  // namespace

struct GnomePointerSettings::Mouse {
    explicit Mouse(GSettings* s) : settings(s) {}
    ~Mouse() { g_object_unref(settings); }
    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    GSettings* settings;
};

std::unique_ptr<GnomePointerSettings> GnomePointerSettings::create(PointerSettingsStore store) {
    // g_settings_new() aborts on an unknown schema, so look it up first.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source || !desktopKeepsSettings()) return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kMouseSchema, TRUE);
    if (!schema) return nullptr;
    const bool complete = g_settings_schema_has_key(schema, kSpeed) &&
                          g_settings_schema_has_key(schema, kAccelProfile) &&
                          g_settings_schema_has_key(schema, kDoubleClick);
    GSettings* settings = complete ? g_settings_new_full(schema, nullptr, nullptr) : nullptr;
    g_settings_schema_unref(schema);
    if (!settings) return nullptr;
    return std::unique_ptr<GnomePointerSettings>(
        new GnomePointerSettings(std::make_unique<Mouse>(settings), std::move(store)));
}

GnomePointerSettings::GnomePointerSettings(std::unique_ptr<Mouse> mouse, PointerSettingsStore store)
    : mouse_(std::move(mouse)), store_(std::move(store)) {}

GnomePointerSettings::~GnomePointerSettings() = default;

PointerLevels GnomePointerSettings::read() const {
    PointerLevels levels = store_.read();
    GSettings* settings = mouse_->settings;
    levels.speedLevel = speedLevelForRelativeSpeed(g_settings_get_double(settings, kSpeed));
    // "default" lets the desktop pick, and for mice that is the adaptive profile.
    gchar* profile = g_settings_get_string(settings, kAccelProfile);
    levels.enhancedPrecision = std::strcmp(profile, "flat") != 0;
    g_free(profile);
    levels.doubleClickLevel = doubleClickLevelForMs(g_settings_get_int(settings, kDoubleClick));
    return levels;
}

void GnomePointerSettings::apply(const PointerLevels& levels) {
    GSettings* settings = mouse_->settings;
    // Several changes reach listeners as one.
    g_settings_delay(settings);
    g_settings_set_double(settings, kSpeed, relativeSpeedForLevel(levels.speedLevel));
    g_settings_set_string(settings, kAccelProfile, levels.enhancedPrecision ? "adaptive" : "flat");
    g_settings_set_int(settings, kDoubleClick, doubleClickMsForLevel(levels.doubleClickLevel));
    g_settings_apply(settings);
    g_settings_sync();
    store_.apply(levels);
}

}  // namespace platform
