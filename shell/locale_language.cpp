#include "shell/locale_language.h"

#include <array>

#include "kit/ui_lib.h"

namespace shell {
namespace {

struct LocaleFile {
    std::string_view prefix;  // language, or language_territory, or language_script
    std::string_view file;
};

// The most specific entry first: a territory or script decides between the
// two French, the two Swedish and the two Chinese files.
constexpr std::array<LocaleFile, 20> kLocaleFiles{{
    {"fr_CA", "CA-French.xml"},
    {"fr", "EU-French.xml"},
    {"sv_FI", "Finland.xml"},
    {"sv", "Sweden.xml"},
    {"zh_TW", "TC.xml"},
    {"zh_HK", "TC.xml"},
    {"zh_MO", "TC.xml"},
    {"zh_Hant", "TC.xml"},
    {"zh", "SC.xml"},
    {"da", "Denmark.xml"},
    {"en", "English.xml"},
    {"de", "Germany.xml"},
    {"nb", "Norway.xml"},
    {"nn", "Norway.xml"},
    {"no", "Norway.xml"},
    {"pl", "Poland.xml"},
    {"pt", "Portuguese.xml"},
    {"ru", "Russian.xml"},
    {"es", "Spanish.xml"},
    {"th", "Thailand.xml"},
}};

}  // namespace

std::string LocaleLanguage::FileFor(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; a BCP 47 tag ("fr-CA") works too.
    std::string name(locale.substr(0, locale.find_first_of(".@")));
    for (char& c : name)
        if (c == '-') c = '_';
    for (const LocaleFile& entry : kLocaleFiles) {
        const std::string_view prefix = entry.prefix;
        if (name.size() < prefix.size() || !kit::EqualsNoCase(std::string_view(name).substr(0, prefix.size()), prefix))
            continue;
        if (name.size() == prefix.size() || name[prefix.size()] == '_') return std::string(entry.file);
    }
    return {};
}

}  // namespace shell
