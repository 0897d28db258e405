#pragma once
// LanguageSetting: the language the user chose last, kept as the language
// file's name in a per-user file, AppFolders::configFile("language"), so that
// the next start shows the same language.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class LanguageSetting {
public:
    // nullopt: no place to keep anything; nothing is read or written.
    explicit LanguageSetting(std::optional<std::string> file = defaultFile());

    // The stored file name; nullopt when none is stored or it is no plain
    // file name.
    std::optional<std::string> read() const;
    // Replaces the stored name (atomically); false when it could not be kept.
    bool write(std::string_view languageFile) const;

    static std::optional<std::string> defaultFile();
    // The locale the system uses for messages ("fr_CA.UTF-8"): the first of
    // LC_ALL, LC_MESSAGES and LANG that is set; empty when none is.
    static std::string systemLocale();

private:
    std::optional<std::string> file_;
};

}  // namespace platform
