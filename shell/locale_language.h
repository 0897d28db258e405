#pragma once
// LocaleLanguage: which of the skin's language files speaks the language of
// a system locale, so that a first start speaks the user's language.

#include <string>
#include <string_view>

namespace shell {

class LocaleLanguage {
  public:
    // "fr_CA.UTF-8" -> "CA-French.xml", "de_AT" -> "Germany.xml"; empty for
    // "C", "POSIX" and languages the skin has no file for.
    static std::string FileFor(std::string_view locale);
    // What a first start speaks when FileFor has nothing.
    static constexpr std::string_view kFallbackFile = "English.xml";
};

}  // namespace shell
