#pragma once
// The pointer settings the device pages show and change: pointer speed,
// enhanced precision, double-click time and wheel lines. There is no
// system-wide equivalent on Linux that may safely be changed, so they are
// the user's own values kept in a per-user settings file.

#include <string>

namespace platform {

struct PointerValues {
    int speed = 10;                 // 1..20
    bool enhancedPrecision = true;
    int doubleClickMs = 500;
    int wheelLines = 3;             // -1: one screen per notch

    bool operator==(const PointerValues&) const = default;
};

class PointerSettings {
public:
    // `file` defaults to defaultFile().
    explicit PointerSettings(std::string file = {});

    // The stored values; a missing file, or a missing or unreadable value,
    // gives the default of that value.
    PointerValues read() const;
    // Replaces the file as a whole (a crash mid-write leaves the old one).
    bool write(const PointerValues& values) const;

    const std::string& file() const { return file_; }
    // $XDG_CONFIG_HOME/vortelin/pointer.ini (default ~/.config/vortelin/pointer.ini).
    static std::string defaultFile();

private:
    std::string file_;
};

}  // namespace platform
