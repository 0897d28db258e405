#pragma once
// Which profile (and DPI level) a device takes for the application in front:
// an ordered list of rules per device, the first that matches wins, and a
// rule for everything else.

#include <optional>
#include <string>
#include <vector>

#include "platform/active_window_source.h"

namespace app_profiles {

// What a rule's pattern is compared with.
enum class MatchField {
    Any,             // the window's class, its instance or the process name
    WindowClass,
    WindowInstance,
    ProcessName,
};

struct ProfileChoice {
    int profile = 1;                 // as the user counts them, from 1
    std::optional<int> dpiLevel{};   // from 1; none: the level stays as it is

    bool operator==(const ProfileChoice&) const = default;
};

struct ProfileRule {
    // A shell glob (*, ?, [...]) compared without regard to case, whole.
    std::string pattern;
    MatchField field = MatchField::Any;
    ProfileChoice choice;
};

struct DeviceRules {
    std::string device;  // the family's name, as the family table has it
    std::vector<ProfileRule> rules;
    // For any other application, and when no window is in front; none:
    // the profile stays as it is.
    std::optional<ProfileChoice> otherwise;
};

// Whether the glob matches the whole text, letters compared without regard
// to case (ASCII).
bool GlobMatches(const std::string& pattern, const std::string& text);

std::optional<ProfileChoice> Choose(const DeviceRules& rules,
                                    const platform::ActiveApplication& application);

}  // namespace app_profiles
