// The per-user store, the GNOME backend in a private GSettings keyfile and the
// choice between them. GLib keeps its settings backend and folders for the
// life of a process, so every case that touches it runs in a child of its own.

#include "platform/pointer_settings.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/gnome_pointer_settings.h"
#include "platform/pointer_settings_store.h"
#include "hostile_files.h"
#include "test_support.h"

namespace platform {
namespace {

// In a child: report the failed condition and leave with its line number.
#define CHILD_CHECK(condition)                                                     \
    do {                                                                           \
        if (!(condition)) {                                                        \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);   \
            return 1;                                                              \
        }                                                                          \
    } while (0)

constexpr int kSchemaMissing = 77;

bool mouseSchemaInstalled() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.peripherals.mouse", TRUE) : nullptr;
    if (schema) g_settings_schema_unref(schema);
    return schema != nullptr;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const PointerLevels kChanged{.enhancedPrecision = false, .oneScreen = true, .doubleClickLevel = 7,
                             .speedLevel = 4, .wheelLines = 9};

TEST(PointerSettingsStore, RoundTripThroughAFileInAMissingFolder) {
    test::TempFolder home;
    const std::string file = home / "config/vortelin/pointer.ini";
    PointerSettingsStore store(file);
    store.apply(kChanged);
    EXPECT_EQ(PointerSettingsStore(file).read(), kChanged);

    const PointerLevels again{.enhancedPrecision = true, .oneScreen = false, .doubleClickLevel = 1,
                              .speedLevel = 11, .wheelLines = -1};
    store.apply(again);
    EXPECT_EQ(PointerSettingsStore(file).read(), again);
    // Nothing but the file itself is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home / "config/vortelin"),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(store.applied(), PointerSettings::Applied{});
}

TEST(PointerSettingsStore, MissingOrDamagedValuesReadAsDefaults) {
    test::TempFolder home;
    EXPECT_EQ(PointerSettingsStore(home / "none.ini").read(), PointerLevels{});

    // Each bad line falls back alone; the good ones are kept.
    std::ofstream(home / "bad.ini") << "[Pointer]\nSpeedLevel=fast\nEnhancedPrecision=1\nOneScreen=2\n"
                                       "DoubleClickLevel=12\nWheelLines=0\nnonsense\n";
    PointerLevels expected;
    expected.enhancedPrecision = true;
    EXPECT_EQ(PointerSettingsStore(home / "bad.ini").read(), expected);
}

// What stands in the file's place is never read whole: a link to an endless
// device, a pipe, a folder or a huge file give the defaults at once.
TEST(PointerSettingsStore, AnythingButASmallRegularFileReadsAsDefaults) {
    test::TempFolder home;
    for (const test::HostileFile kind : test::kHostileFiles) {
        ASSERT_TRUE(test::MakeHostileFile(kind, home / "pointer.ini", 300u << 20)) << test::NameOf(kind);
        EXPECT_EQ(PointerSettingsStore(home / "pointer.ini").read(), PointerLevels{}) << test::NameOf(kind);
    }
}

TEST(PointerSettingsStore, WithoutAPlaceToWriteValuesAreKeptInMemory) {
    test::TempFolder home;
    std::ofstream(home / "blocker") << "a file where a folder should be";
    for (std::optional<std::string> file : {std::optional<std::string>(), std::optional(home / "blocker/p.ini")}) {
        PointerSettingsStore store(file);
        EXPECT_EQ(store.read(), PointerLevels{});
        store.apply(kChanged);
        EXPECT_EQ(store.read(), kChanged);
    }
}

// The file is replaced whole the way every user file is: a link the user
// made to it stays a link, and the file keeps its permissions.
TEST(PointerSettingsStore, WritingKeepsALinkAndThePermissions) {
    test::TempFolder folder;
    const std::string real = folder / "real.ini";
    std::ofstream(real) << "[Pointer]\n";
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    ASSERT_EQ(symlink(real.c_str(), (folder / "pointer.ini").c_str()), 0);

    PointerSettingsStore store(folder / "pointer.ini");
    ASSERT_TRUE(store.write(kChanged));
    struct stat link {};
    ASSERT_EQ(lstat((folder / "pointer.ini").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    struct stat file {};
    ASSERT_EQ(stat(real.c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(PointerSettingsStore(real).read(), kChanged);
}

TEST(PointerSettingsStore, FileFollowsTheUsersConfigFolder) {
    {
        test::ScopedEnv config("XDG_CONFIG_HOME", "/home/u/cfg");
        EXPECT_EQ(PointerSettingsStore::defaultFile(), "/home/u/cfg/vortelin/pointer.ini");
    }
    test::ScopedEnv relative("XDG_CONFIG_HOME", "cfg");
    test::ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(PointerSettingsStore::defaultFile(), "/home/u/.config/vortelin/pointer.ini");
    // With no home at all there is no store, rather than one in a shared folder.
    test::ScopedEnv noHome("HOME", std::nullopt);
    EXPECT_EQ(PointerSettingsStore::defaultFile(), std::nullopt);
}

// Runs `body` in a child; it answers 0, kSchemaMissing or the failed line.
void runGlibCase(const std::function<int()>& body) {
    const int status = test::runInChild(body);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSchemaMissing)
        GTEST_SKIP() << "gsettings-desktop-schemas is not installed (tools/install-deps.sh)";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child failed, see its message above";
}

TEST(GnomePointerSettings, RoundTripThroughTheDesktopsSettings) {
    test::TempFolder config;
    runGlibCase([&] {
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        if (!mouseSchemaInstalled()) return kSchemaMissing;

        auto settings = makeDesktopPointerSettings();
        CHILD_CHECK(dynamic_cast<GnomePointerSettings*>(settings.get()));
        CHILD_CHECK((settings->applied() == PointerSettings::Applied{.speed = true, .precision = true,
                                                                     .doubleClick = true, .wheel = false}));
        settings->apply(kChanged);

        // What the desktop itself now holds, read past our backend.
        GSettings* mouse = g_settings_new("org.gnome.desktop.peripherals.mouse");
        CHILD_CHECK(g_settings_get_double(mouse, "speed") == relativeSpeedForLevel(4));
        gchar* profile = g_settings_get_string(mouse, "accel-profile");
        CHILD_CHECK(std::string(profile) == "flat");
        g_free(profile);
        CHILD_CHECK(g_settings_get_int(mouse, "double-click") == 480);
        CHILD_CHECK(fileText(config / "glib-2.0/settings/keyfile").find("double-click=480") != std::string::npos);
        // Wheel lines and one screen have no desktop setting: the store keeps them.
        const std::string stored = fileText(config / "vortelin/pointer.ini");
        CHILD_CHECK(stored.find("OneScreen=1") != std::string::npos);
        CHILD_CHECK(stored.find("WheelLines=9") != std::string::npos);
        CHILD_CHECK(makeDesktopPointerSettings()->read() == kChanged);

        // Values another tool set read through the level tables.
        g_settings_set_double(mouse, "speed", 0.2);
        g_settings_set_string(mouse, "accel-profile", "default");
        g_settings_set_int(mouse, "double-click", 500);
        g_settings_sync();
        const PointerLevels read = settings->read();
        CHILD_CHECK(read.speedLevel == 7);
        CHILD_CHECK(read.enhancedPrecision);
        CHILD_CHECK(read.doubleClickLevel == 7);
        g_object_unref(mouse);
        return 0;
    });
}

TEST(GnomePointerSettings, WithoutASettingsDaemonTheStoreKeepsEverything) {
    test::TempFolder config;
    runGlibCase([&] {
        // What GIO falls back to when no daemon keeps settings.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        if (!mouseSchemaInstalled()) return kSchemaMissing;
        auto settings = makeDesktopPointerSettings();
        CHILD_CHECK(dynamic_cast<PointerSettingsStore*>(settings.get()));
        CHILD_CHECK(!settings->applied().any());
        return 0;
    });
}

TEST(GnomePointerSettings, WithoutTheSchemaTheStoreKeepsEverything) {
    test::TempFolder folders;
    runGlibCase([&] {
        // No schemas anywhere GLib looks.
        setenv("XDG_DATA_DIRS", folders.path().c_str(), 1);
        setenv("XDG_DATA_HOME", folders.path().c_str(), 1);
        unsetenv("GSETTINGS_SCHEMA_DIR");
        setenv("XDG_CONFIG_HOME", folders.path().c_str(), 1);
        CHILD_CHECK(!mouseSchemaInstalled());
        CHILD_CHECK(GnomePointerSettings::create() == nullptr);
        auto settings = makeDesktopPointerSettings();
        CHILD_CHECK(dynamic_cast<PointerSettingsStore*>(settings.get()));
        CHILD_CHECK(!settings->applied().any());
        settings->apply(kChanged);
        CHILD_CHECK(makeDesktopPointerSettings()->read() == kChanged);
        return 0;
    });
}

}  // namespace
}  // namespace platform
