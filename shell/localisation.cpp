/*
 * Looks up texts by key in the kit's resource manager and loads language files into it. After
 * every load attempt it retitles the window, refreshes a mutex-guarded cache of five macro-page
 * texts and asks the paint manager to lay out and redraw. The current language's display name is
 * kept in the same locked state.
 */
#include "shell/localisation.h"

#include <mutex>

#include "kit/ui_lib.h"

namespace shell {
namespace {

// One mutex guards both the name and the cached texts, which can be read from other threads.
struct LanguageState {
    std::mutex mutex;
    std::string currentName;
    std::array<std::string, 5> macroTexts;
};

LanguageState& State() {
    static LanguageState state;
    return state;
}

// Positions match macroTexts: the text of key i is cached at index i.
constexpr std::array<std::string_view, 5> kMacroTextKeys{"*015", "*016", "*017", "*195", "*196"};

}  // namespace

std::string Localisation::LookUp(std::string_view key) {
    // An empty key returns empty without asking the resource manager.
    if (key.empty()) return {};
    return kit::CResourceManager::GetInstance().GetText(key);
}

// Only the single bits 1 to 16 have captions; a combination such as 3 returns empty.
std::string Localisation::MouseButtonCaption(int buttonBit) {
    switch (buttonBit) {
        case 1:
            return LookUp("*054");
        case 2:
            return LookUp("*055");
        case 4:
            return LookUp("*056");
        case 8:
            return LookUp("*078");
        case 16:
            return LookUp("*079");
        default:
            return {};
    }
}

// A release code is the press code plus 128: 161 is 33 with bit 7 set, so both give the same
// caption.
std::string Localisation::MacroMouseEventCaption(int eventCode) {
    // Button-down codes and their button-up twins (bit 7 set).
    switch (eventCode) {
        case 33:
        case 161:
            return LookUp("*054");
        case 34:
        case 162:
            return LookUp("*055");
        case 36:
        case 164:
            return LookUp("*056");
        case 40:
        case 168:
            return LookUp("*078");
        case 48:
        case 176:
            return LookUp("*079");
        default:
            return {};
    }
}

bool Localisation::ApplyLanguage(kit::CWindowWnd& window, kit::CPaintManagerUI& pm,
                                 std::string_view file) {
    const std::string path = pm.ResolvePath("Languages\\" + std::string(file));
    // An unresolved path counts as not loaded, yet AfterLoad still runs and refreshes from
    // whatever table is loaded.
    bool loaded = !path.empty() && kit::CResourceManager::GetInstance().LoadLanguage(path);
    AfterLoad(window, pm);
    return loaded;
}

bool Localisation::ApplyLanguageFile(kit::CWindowWnd& window, kit::CPaintManagerUI& pm,
                                     const std::string& path, std::string* error) {
    bool loaded = kit::CResourceManager::GetInstance().LoadLanguage(path, error);
    AfterLoad(window, pm);
    return loaded;
}

void Localisation::AfterLoad(kit::CWindowWnd& window, kit::CPaintManagerUI& pm) {
    // The title is looked up again so it follows the text table just loaded.
    window.SetWindowTitle(LookUp("*088"));
    {
        LanguageState& state = State();
        // The cache is refilled under the lock, so CachedMacroTexts never returns a mix of old and
        // new texts.
        std::lock_guard lock(state.mutex);
        for (std::size_t i = 0; i < kMacroTextKeys.size(); ++i)
            state.macroTexts[i] = LookUp(kMacroTextKeys[i]);
    }
    // Layout is redone before the redraw so texts of new lengths are measured again.
    pm.NeedUpdate();
    pm.Invalidate();
}

std::string Localisation::CurrentLanguageName() {
    std::lock_guard lock(State().mutex);
    return State().currentName;
}

void Localisation::SetCurrentLanguageName(std::string_view name) {
    std::lock_guard lock(State().mutex);
    State().currentName = name;
}

std::array<std::string, 5> Localisation::CachedMacroTexts() {
    std::lock_guard lock(State().mutex);
    return State().macroTexts;
}

}  // namespace shell
