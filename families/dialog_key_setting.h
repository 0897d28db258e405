#pragma once
// The Plenn keyboard's page: a keyboard drawn from one key control per
// position of the keyboard's profile table ("KB_%02X"), the two profiles,
// the Fn row, the lighting, the macro slots and the four buttons.
//
// The keyboard is read on the shell's worker and written there after the
// shell's warning box; saving, importing and the factory reset move the
// whole 2048-byte memory on the user-interface thread, which lets them
// answer at once with what went wrong.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "families/page_inbox.h"
#include "families/plenn_key_map.h"
#include "families/plenn_macro_panel.h"
#include "families/plenn_macro_slot.h"
#include "key_macro/mouse_page_services.h"
#include "shell/device_api.h"
#include "shell/device_page.h"
#include "shell/notify_router.h"

namespace families {

inline constexpr int kPlennProfiles = 2;
inline constexpr std::size_t kPlennMemorySize = 2048;
inline constexpr int kPlennLedGroups = 2;

// What the keyboard holds.
struct PlennModel {
    std::array<PlennTable, kPlennProfiles> tables{};
    int profile = 0;
    // Group 0: effect, brightness 0-4, speed 0-4, direction; group 1: red,
    // green, blue, 1 = cycling colour.
    std::array<std::array<std::uint8_t, 4>, kPlennLedGroups> led{};
    // None when they could not be read: a write then leaves the keyboard's
    // macros as they are instead of overwriting them with empty slots.
    std::optional<PlennMacroSlots> macros;
    bool operator==(const PlennModel&) const = default;
};

}  // namespace families

class CDialogKeySetting : public shell::DevicePage {
  public:
    // The default files' folder is where DefaultData_1.bin is.
    struct Services : key_macro::MousePageServices {};
    static Services DesktopServices();

    explicit CDialogKeySetting(kit::WindowHandle owner);
    // `api`: the family's entry points (the bound library's unless a test gives others).
    CDialogKeySetting(kit::WindowHandle owner, Services services, const shell::PlennEntryPoints& api);
    ~CDialogKeySetting() override;

    int Open() override;
    void BeginWrite(shell::PendingWrite& write) override;
    void Write(int code) override;
    void RefreshDisplay() override;
    // Edits wait for the write button: the keyboard takes them whole.
    bool HasUnappliedEdits() const override;
    void ApplyEdits() override;
    void DiscardEdits() override;
    void Notify(kit::TNotifyUI& msg) override;

    const families::PlennModel& Model() const { return model_; }
    // The shown profile's record of a key control.
    const families::PlennKey* Key(const std::string& name) const;
    std::string DefaultFilePath() const;
    const families::PlennMacroPanel& MacroPanel() const { return macroPanel_; }

  protected:
    void BuildPage() override;
    int ReadWhole() override;
    shell::PendingWrite TakeWrite(int code) override;

  private:
    struct News {
        std::optional<families::PlennModel> model;
        bool writeDone = false;
        bool macrosWritten = false;
        bool written = false;  // the whole write went through
        families::PlennModel sent;  // what it wrote, when it did
    };

    void Bind(kit::CControlUI& root);
    void FillChooser();
    void BuildRoutes();
    void RefreshAll();
    void RefreshKeys();
    void SelectKey(const std::string& name);
    void OnChoice();
    void OnLedEdit();
    void OnColour();
    void OnSave();
    void OnImport();
    void OnReset();
    // Sends a whole memory image and has the keyboard take it up; the text
    // key of what failed, or nullptr.
    const char* SendImage(const std::vector<std::uint8_t>& image);
    void ReadAgain();
    void Tell(const char* key);
    // A short confirmation with the text of a language key.
    void Confirm(const char* key);
    void TakeNews();
    // The marker beside the write button while edits wait for it.
    void ShowPending();

    const shell::PlennEntryPoints& api_;
    Services services_;
    families::PlennModel model_;
    families::PlennMacroPanel macroPanel_;
    // One record set per profile, keyed by control name.
    std::array<families::PlennKeyMap, families::kPlennProfiles> keys_;
    families::PlennModel work_;
    // What the keyboard holds: read, or written by the last good write.
    families::PlennModel applied_;
    shell::NotifyRouter router_;

    std::map<std::string, kit::CButtonUI*> keyButtons_;
    std::string selected_;
    kit::CControlUI* body_ = nullptr;
    kit::CControlUI* card_ = nullptr;
    kit::CControlUI* pending_ = nullptr;
    kit::CControlUI* fnRow_ = nullptr;
    std::array<kit::COptionUI*, families::kPlennProfiles> profiles_{};
    kit::COptionUI* fnSetting_ = nullptr;
    kit::CComboUI* chooser_ = nullptr;
    kit::CLabelUI* chosenKey_ = nullptr;
    std::vector<kit::COptionUI*> effects_;
    kit::CSliderUI* brightness_ = nullptr;
    kit::CSliderUI* speed_ = nullptr;
    kit::COptionUI* direction_ = nullptr;
    kit::CButtonUI* colour_ = nullptr;
    kit::COptionUI* cycle_ = nullptr;
    bool shownConnected_ = false;

    families::PageInbox<News> inbox_;
};
