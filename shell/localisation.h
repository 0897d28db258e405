#pragma once
// The program's language: every language-dependent text is looked up by a
// key ("*" and three digits) in the kit's text table, which a language file
// from the skin's Languages folder fills. A key no file defined shows itself.

#include <array>
#include <string>
#include <string_view>

namespace kit {
class CPaintManagerUI;
class CWindowWnd;
}  // namespace kit

namespace shell {

class Localisation {
  public:
    // The text of key; the key itself when no loaded file defines it; empty
    // for an empty key.
    static std::string LookUp(std::string_view key);

    // Captions of the mouse buttons as the macro recorder numbers them
    // (bits 1, 2, 4, 8, 16) and as macro events store them; empty otherwise.
    static std::string MouseButtonCaption(int buttonBit);
    static std::string MacroMouseEventCaption(int eventCode);

    // Loads "Languages/<file>" of the window's skin into the text table,
    // titles the window with *088, refreshes the cached macro-page texts and
    // lays the window out again. A missing or malformed file changes no text.
    static bool ApplyLanguage(kit::CWindowWnd& window, kit::CPaintManagerUI& pm,
                              std::string_view file);
    // Same for a language file given by its own path; error tells why it
    // changed no text.
    static bool ApplyLanguageFile(kit::CWindowWnd& window, kit::CPaintManagerUI& pm,
                                  const std::string& path, std::string* error = nullptr);

    // Display name of the language in use (empty before the first choice).
    static std::string CurrentLanguageName();
    static void SetCurrentLanguageName(std::string_view name);

    // The macro recording page's texts *015, *016, *017, *195, *196 as of
    // the last language application.
    static std::array<std::string, 5> CachedMacroTexts();

  private:
    static void AfterLoad(kit::CWindowWnd& window, kit::CPaintManagerUI& pm);
};

}  // namespace shell
