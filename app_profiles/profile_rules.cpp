/*
 * Picks a device's profile choice for the application in front. Choose tries the rules in their
 * order and returns the choice of the first rule whose glob matches the chosen field, else the
 * fallback. GlobMatches lowers both the pattern and the text before the comparison.
 */
#include "app_profiles/profile_rules.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>

namespace app_profiles {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Matches(const ProfileRule& rule, const platform::ActiveApplication& app) {
    auto matches = [&](const std::string& text) {
        // An empty field never matches, not even for "*", which fnmatch would match against empty
        // text.
        return !text.empty() && GlobMatches(rule.pattern, text);
    };
    switch (rule.field) {
        case MatchField::Any:
            return matches(app.windowClass) || matches(app.windowInstance) ||
                   matches(app.processName);
        case MatchField::WindowClass: return matches(app.windowClass);
        case MatchField::WindowInstance: return matches(app.windowInstance);
        case MatchField::ProcessName: return matches(app.processName);
    }
    // Reached only for a field value outside the enum.
    return false;
}

}  // namespace

bool GlobMatches(const std::string& pattern, const std::string& text) {
    // Lowered both ways rather than FNM_CASEFOLD, which lowers by locale;
    // no flags: a '/' or a leading '.' in a name is nothing special here.
    return fnmatch(Lower(pattern).c_str(), Lower(text).c_str(), 0) == 0;
}

std::optional<ProfileChoice> Choose(const DeviceRules& rules,
                                    const platform::ActiveApplication& application) {
    for (const ProfileRule& rule : rules.rules)
        if (Matches(rule, application)) return rule.choice;
    // No rule matched, so the fallback is returned; it may be empty, which leaves the profile
    // alone.
    return rules.otherwise;
}

}  // namespace app_profiles
