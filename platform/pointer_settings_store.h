#pragma once
// PointerSettingsStore: the pointer settings in a per-user file,
// $XDG_CONFIG_HOME/vortelin/pointer.ini (or ~/.config/...). Used as the whole
// backend where the desktop has no settings of its own, and by the desktop
// backends for the values their desktop lacks. Nothing it keeps reaches the
// desktop.

#include <optional>
#include <string>

#include "platform/pointer_settings.h"

namespace platform {

class PointerSettingsStore : public PointerSettings {
public:
    // nullopt: no place to keep anything; values live in memory only.
    explicit PointerSettingsStore(std::optional<std::string> file = defaultFile());

    PointerLevels read() const override;
    void apply(const PointerLevels& levels) override;
    Applied applied() const override { return {}; }

    // Replaces the file as a whole (WriteFileAtomically: a crash mid-write
    // leaves the old one); false when it could not be written.
    bool write(const PointerLevels& levels);

    const std::optional<std::string>& file() const { return file_; }
    // AppFolders::configFile("pointer.ini").
    static std::optional<std::string> defaultFile();

private:
    std::optional<std::string> file_;
    // What the last apply could not write, so that reading returns it.
    std::optional<PointerLevels> unsaved_;
};

}  // namespace platform
