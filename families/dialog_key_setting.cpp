/*
 * Drives the Plenn keyboard page. Bind finds the layout's controls and key buttons, BuildRoutes
 * ties notifications to handlers that edit model_ and keys_, and RefreshAll and RefreshKeys redraw
 * from those two. ReadWhole and Write run on the worker and leave their results in inbox_, and
 * TakeNews takes them on the user-interface thread. Edits are pending while model_ differs from
 * applied_. The write button and ApplyEdits only raise a write, whose model BeginWrite copies into
 * work_ for Write. Save, import and reset move the whole memory image at once and then read the
 * keyboard again.
 */
#include "families/dialog_key_setting.h"

#include <algorithm>
#include <any>
#include <cstdio>

#include "mouse/confirmations.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "shell/control_lookup.h"
#include "shell/family_device_ids.h"
#include "shell/localisation.h"
#include "shell/shell_messages.h"

using families::PlennKey;
using families::PlennModel;

namespace {

constexpr const char* kLayoutFile = "XML\\KeyboardPage.xml";
// The factory image's file name, joined to the folder by DefaultFilePath and sent by OnReset.
constexpr const char* kDefaultFileName = "DefaultData_1.bin";

// Language keys passed to shell::Localisation::LookUp; Tell shows them as messages.
constexpr const char* kNotOpened = "*081";
constexpr const char* kTransferFailed = "*083";
constexpr const char* kChooseFile = "*480";
constexpr const char* kNoFunction = "*921";
constexpr const char* kResetQuestion = "*922";
constexpr const char* kNotAnImage = "*923";
constexpr const char* kFileNotWritten = "*924";

// The spacebar's control name; RefreshKeys gives only this key the "_Spacebar" image variant.
constexpr const char* kSpacebar = "KB_2C";
// kLedEffects matches the option controls led_effect_0_Plenn to led_effect_5_Plenn; kLedLevels is
// the upper clamp OnLedEdit puts on the brightness and speed slider values.
constexpr int kLedEffects = 6;
constexpr int kLedLevels = 4;  // brightness and speed run 0-4

// The codes the chooser offers: keyboard keys, modifiers and media keys.
std::vector<std::uint8_t> ChoosableCodes() {
    // 0x04 to 0x65 without 0x64 gives 97 codes, 0xE0 to 0xE7 gives 8 and 0xA0 to 0xB7 gives 24, so
    // there are 129 in total. They are added in that order after the chooser's first item.
    std::vector<std::uint8_t> codes;
    for (int code = 0x04; code <= 0x65; ++code)
        if (code != 0x64) codes.push_back(static_cast<std::uint8_t>(code));
    for (int code = 0xE0; code <= 0xE7; ++code) codes.push_back(static_cast<std::uint8_t>(code));
    for (int code = 0xA0; code <= 0xB7; ++code) codes.push_back(static_cast<std::uint8_t>(code));
    return codes;
}

// Reads the hex digits after the three-character prefix, so "KB_2C" gives 0x2C = 44. std::stoul
// throws if no hex digits follow the prefix.
std::size_t PositionOf(const std::string& name) {
    return std::stoul(name.substr(3), nullptr, 16);
}

}  // namespace

// Services adds no members, so assigning the base part from the desktop services fills all of it.
CDialogKeySetting::Services CDialogKeySetting::DesktopServices() {
    Services services;
    static_cast<key_macro::MousePageServices&>(services) = key_macro::DesktopMousePageServices();
    return services;
}

// Uses the desktop services and the shell-wide Plenn entry points.
CDialogKeySetting::CDialogKeySetting(kit::WindowHandle owner)
    : CDialogKeySetting(owner, DesktopServices(), shell::DeviceApi::Instance().plenn()) {}

// macroPanel_ keeps a reference to model_.macros. The header declares model_ before macroPanel_,
// so model_ already exists when the panel is built. The panel's messages go through Tell.
CDialogKeySetting::CDialogKeySetting(kit::WindowHandle owner, Services services,
                                     const shell::PlennEntryPoints& api)
    : DevicePage(shell::DeviceFamily::Plenn, owner),
      api_(api),
      services_(std::move(services)),
      macroPanel_(model_.macros, [this](const char* key) { Tell(key); }) {}

CDialogKeySetting::~CDialogKeySetting() = default;

std::string CDialogKeySetting::DefaultFilePath() const {
    // programFolder() is used as it is, while a given folder gets "/" appended before the file
    // name.
    const std::string folder = services_.defaultFileFolder.empty() ? platform::AppFolders::programFolder()
                                                                    : services_.defaultFileFolder + "/";
    return folder + kDefaultFileName;
}

const PlennKey* CDialogKeySetting::Key(const std::string& name) const {
    // An out-of-range profile is clamped to 0 or 1, and a name with no bound key button gives
    // nullptr.
    const auto& keys = keys_[std::clamp(model_.profile, 0, families::kPlennProfiles - 1)];
    const auto record = keys.find(name);
    return record == keys.end() ? nullptr : &record->second;
}

// ---- Building ----------------------------------------------------------

void CDialogKeySetting::BuildPage() {
    kit::CDialogBuilder builder;
    std::unique_ptr<kit::CControlUI> content = builder.Create(kLayoutFile, this, m_manager);
    // If the layout cannot be built, the error goes to stderr and the base page is built instead,
    // with no controls bound and no routes added.
    if (!content) {
        std::fprintf(stderr, "Plenn page: %s\n", builder.GetLastError().c_str());
        DevicePage::BuildPage();
        return;
    }
    // The order matters: FillChooser needs chooser_ and BuildRoutes needs keyButtons_, so both run
    // after Bind. RefreshAll runs last so the first view shows the model.
    kit::CControlUI* root = Add(std::move(content));
    Bind(*root);
    FillChooser();
    BuildRoutes();
    RefreshAll();
}

void CDialogKeySetting::Bind(kit::CControlUI& root) {
    shell::ControlLookup lookup(root);
    body_ = lookup.Find<kit::CControlUI>("device_Keyboard_Plenn_page", "Control");
    card_ = lookup.Find<kit::CControlUI>("connection_card_Plenn", "Control");
    pending_ = lookup.Find<kit::CControlUI>("pending_marker_Plenn", "Control");
    fnRow_ = lookup.Find<kit::CControlUI>("fn_row_Plenn", "Control");
    for (int p = 0; p < families::kPlennProfiles; ++p)
        profiles_[p] = lookup.Find<kit::COptionUI>("profile" + std::to_string(p + 1), "Option");
    fnSetting_ = lookup.Find<kit::COptionUI>("FN_Setting", "Option");
    chooser_ = lookup.Find<kit::CComboUI>("key_choice_Plenn", "Combo");
    chosenKey_ = lookup.Find<kit::CLabelUI>("key_selected_Plenn", "Label");
    for (int e = 0; e < kLedEffects; ++e)
        effects_.push_back(lookup.Find<kit::COptionUI>("led_effect_" + std::to_string(e) + "_Plenn", "Option"));
    brightness_ = lookup.Find<kit::CSliderUI>("led_brightness_Plenn", "Slider");
    speed_ = lookup.Find<kit::CSliderUI>("led_speed_Plenn", "Slider");
    direction_ = lookup.Find<kit::COptionUI>("led_direction_Plenn", "Option");
    colour_ = lookup.Find<kit::CButtonUI>("led_colour_Plenn", "Button");
    cycle_ = lookup.Find<kit::COptionUI>("led_cycle_Plenn", "Option");
    macroPanel_.Bind(lookup);
    // The key controls are looked up after this report, so positions the layout does not draw are
    // not reported as missing.
    lookup.ReportMissing("Plenn page");
    // The keyboard is whatever key controls the layout draws.
    for (std::size_t p = 0; p < families::kPlennTableSize; ++p) {
        const std::string name = families::PlennKeyName(p);
        kit::CControlUI* control = lookup.FindAny(name);
        auto* button = control ? static_cast<kit::CButtonUI*>(control->GetInterface("Button")) : nullptr;
        if (!button) continue;
        keyButtons_[name] = button;
        for (auto& keys : keys_) keys[name] = PlennKey{};
    }
}

void CDialogKeySetting::FillChooser() {
    if (!chooser_) return;
    // Item 0 carries user data "0", so RefreshKeys selects it for a key with code 0. The
    // language-change route rewrites its text.
    chooser_->AddItem(shell::Localisation::LookUp(kNoFunction), "0");
    for (std::uint8_t code : ChoosableCodes()) {
        int type = 0;
        chooser_->AddItem(families::PlennCodeCaption(code, type), std::to_string(code));
    }
}

void CDialogKeySetting::BuildRoutes() {
    using kit::TNotifyUI;
    const auto click = kit::DUI_MSGTYPE_CLICK;
    const auto selected = kit::DUI_MSGTYPE_SELECTCHANGED;
    for (const auto& [name, button] : keyButtons_)
        router_.Add(click, name, [this, name = name](TNotifyUI&, int) { SelectKey(name); });
    router_.Add(kit::DUI_MSGTYPE_ITEMSELECT, "key_choice_Plenn", [this](TNotifyUI&, int) { OnChoice(); });
    // The range 1 to kPlennProfiles gives n as 1 or 2. A notification for an option that is not
    // selected is ignored, so a profile switch changes model_.profile only once.
    router_.Add(selected, "profile%d", [this](TNotifyUI&, int n) {
        if (!profiles_[n - 1] || !profiles_[n - 1]->IsSelected()) return;
        model_.profile = n - 1;
        RefreshKeys();
    }, 1, families::kPlennProfiles);
    // Only shows or hides the Fn row; the model is not changed.
    router_.Add(selected, "FN_Setting", [this](TNotifyUI&, int) {
        if (fnRow_) fnRow_->SetVisible(fnSetting_ && fnSetting_->IsSelected());
    });
    // Every lighting control leads to OnLedEdit, which reads all of them again.
    router_.Add(selected, "led_effect_%d_Plenn", [this](TNotifyUI&, int) { OnLedEdit(); }, 0, kLedEffects - 1);
    router_.Add(kit::DUI_MSGTYPE_VALUECHANGED, "led_brightness_Plenn", [this](TNotifyUI&, int) { OnLedEdit(); });
    router_.Add(kit::DUI_MSGTYPE_VALUECHANGED, "led_speed_Plenn", [this](TNotifyUI&, int) { OnLedEdit(); });
    router_.Add(selected, "led_direction_Plenn", [this](TNotifyUI&, int) { OnLedEdit(); });
    router_.Add(selected, "led_cycle_Plenn", [this](TNotifyUI&, int) { OnLedEdit(); });
    router_.Add(click, "led_colour_Plenn", [this](TNotifyUI&, int) { OnColour(); });
    // A click while disconnected does nothing.
    router_.Add(click, "write_data_Plenn", [this](TNotifyUI&, int) {
        if (IsConnected()) RaiseWrite(0);
    });
    macroPanel_.AddRoutes(router_);
    router_.Add(click, "save_data_Plenn", [this](TNotifyUI&, int) { OnSave(); });
    router_.Add(click, "import_data_Plenn", [this](TNotifyUI&, int) { OnImport(); });
    router_.Add(click, "reset_data_Plenn", [this](TNotifyUI&, int) { OnReset(); });

    router_.Add(shell::connectErrorNotification(family()), "", [this](TNotifyUI&, int) {
        MarkDisconnected();
        RefreshAll();
    });
    // TakeNews runs first so the redraw shows the model that was just read.
    router_.Add(shell::readNotification(family()), "", [this](TNotifyUI&, int) {
        TakeNews();
        MarkConnected();
        RefreshAll();
    });
    // Only item 0's text is localised again; the code captions keep the text they were given.
    router_.Add(shell::kNotifyChangeLanguage, "", [this](TNotifyUI&, int) {
        if (chooser_ && chooser_->GetCount() > 0)
            if (kit::CControlUI* none = chooser_->GetItemAt(0)) none->SetText(shell::Localisation::LookUp(kNoFunction));
        macroPanel_.Refresh();
    });
}

// ---- Showing -----------------------------------------------------------

void CDialogKeySetting::RefreshKeys() {
    for (int p = 0; p < families::kPlennProfiles; ++p)
        if (profiles_[p]) profiles_[p]->Selected(p == model_.profile, false);
    for (const auto& [name, button] : keyButtons_) {
        const PlennKey* key = Key(name);
        // A key shows the "change" image when its code differs from the factory code at its table
        // position. For example, "KB_2C" holding PlennFactoryCode(0x2C) gets
        // file='Image/key_normal_Spacebar.png'.
        const bool changed = key && key->code != families::PlennFactoryCode(PositionOf(name));
        const std::string shape = name == kSpacebar ? "_Spacebar" : "";
        const std::string image = std::string("file='Image/key_") + (changed ? "change" : "normal") + shape +
                                  ".png' corner='8,8,8,8'";
        button->SetNormalImage(image);
        const std::string caption = key ? key->caption : std::string();
        // A missing key leaves the caption empty, so key->code is read only when key is set.
        button->SetText(caption.empty() ? "-" : families::PlennKeyLegend(key->code, caption));
        button->SetToolTip(caption);
        button->SetBorderSize(name == selected_ ? 2 : 0);
    }
    if (chosenKey_) {
        const PlennKey* key = selected_.empty() ? nullptr : Key(selected_);
        chosenKey_->SetText(key ? (key->caption.empty() ? "-" : key->caption) : "");
    }
    // With no key selected the chooser is disabled. If no item's user data matches the key's code,
    // the previous selection stays.
    if (chooser_) {
        chooser_->SetEnabled(!selected_.empty());
        const PlennKey* key = selected_.empty() ? nullptr : Key(selected_);
        for (int i = 0; key && i < chooser_->GetCount(); ++i)
            if (kit::CControlUI* item = chooser_->GetItemAt(i); item && item->GetUserData() == std::to_string(key->code)) {
                chooser_->SelectItem(i, false, false);
                break;
            }
    }
}

void CDialogKeySetting::RefreshAll() {
    // Kept so RefreshDisplay can redraw fully only when the connection state changes.
    shownConnected_ = IsConnected();
    if (card_) card_->SetVisible(!shownConnected_);
    if (body_) body_->SetEnabled(shownConnected_);
    if (fnRow_) fnRow_->SetVisible(fnSetting_ && fnSetting_->IsSelected());
    RefreshKeys();
    const auto& effect = model_.led[0];
    const auto& colour = model_.led[1];
    for (int e = 0; e < kLedEffects; ++e)
        if (effects_[e]) effects_[e]->Selected(effect[0] == e, false);
    if (brightness_) brightness_->SetValue(effect[1]);
    if (speed_) speed_->SetValue(effect[2]);
    if (direction_) direction_->Selected(effect[3] != 0, false);
    // The colour is packed as opaque ARGB; for example, red 0x12, green 0x34 and blue 0x56 give
    // 0xFF123456.
    if (colour_) colour_->SetBkColor(0xFF000000u | colour[0] << 16 | colour[1] << 8 | colour[2]);
    if (cycle_) cycle_->Selected(colour[3] != 0, false);
    macroPanel_.Refresh();
}

void CDialogKeySetting::RefreshDisplay() {
    // Takes any worker news, redraws only on a connection change, and always updates the pending
    // marker.
    TakeNews();
    if (IsConnected() != shownConnected_) RefreshAll();
    ShowPending();
}

void CDialogKeySetting::Notify(kit::TNotifyUI& msg) {
    // Any handler may have changed model_, so the marker is updated after each message.
    router_.Dispatch(msg);
    ShowPending();
}

// Uses PlennModel's defaulted ==, so tables, profile, lighting and macros all count. Nothing is
// pending while disconnected.
bool CDialogKeySetting::HasUnappliedEdits() const { return IsConnected() && !(model_ == applied_); }

void CDialogKeySetting::ApplyEdits() {
    if (IsConnected()) RaiseWrite(0);
}

void CDialogKeySetting::DiscardEdits() {
    if (!HasUnappliedEdits()) return;
    model_ = applied_;
    // keys_ is derived from the tables, so the tables are decoded again after the model is
    // restored.
    for (int t = 0; t < families::kPlennProfiles; ++t) families::DecodePlennTable(model_.tables[t], keys_[t]);
    macroPanel_.MatchKeyboard();
    RefreshAll();
    ShowPending();
}

void CDialogKeySetting::ShowPending() {
    if (pending_) pending_->SetVisible(HasUnappliedEdits());
}

// ---- Edits -------------------------------------------------------------

void CDialogKeySetting::SelectKey(const std::string& name) {
    selected_ = name;
    RefreshKeys();
}

void CDialogKeySetting::OnChoice() {
    if (!chooser_ || selected_.empty()) return;
    kit::CControlUI* item = chooser_->GetItemAt(chooser_->GetCurSel());
    if (!item) return;
    // Item 0's "0" gives code 0. Every item's user data is a decimal code from FillChooser.
    const auto code = static_cast<std::uint8_t>(std::stoi(item->GetUserData()));
    PlennKey& key = keys_[model_.profile][selected_];
    key.code = code;
    key.caption = families::PlennCodeCaption(code, key.type);
    // The profile's table is encoded again from keys_, so model_ follows the edit and the pending
    // marker appears.
    families::EncodePlennTable(keys_[model_.profile], model_.tables[model_.profile]);
    RefreshKeys();
}

void CDialogKeySetting::OnLedEdit() {
    auto& effect = model_.led[0];
    // If no effect option is selected, the stored effect is kept. A slider value of 7 is stored as
    // 4.
    for (int e = 0; e < kLedEffects; ++e)
        if (effects_[e] && effects_[e]->IsSelected()) effect[0] = static_cast<std::uint8_t>(e);
    if (brightness_) effect[1] = static_cast<std::uint8_t>(std::clamp(brightness_->GetValue(), 0, kLedLevels));
    if (speed_) effect[2] = static_cast<std::uint8_t>(std::clamp(speed_->GetValue(), 0, kLedLevels));
    if (direction_) effect[3] = direction_->IsSelected() ? 1 : 0;
    if (cycle_) model_.led[1][3] = cycle_->IsSelected() ? 1 : 0;
}

void CDialogKeySetting::OnColour() {
    auto& colour = model_.led[1];
    // The chooser starts at the current colour. A cancel, or no chooser service, leaves the colour
    // unchanged.
    kit::ARGB argb = 0xFF000000u | colour[0] << 16 | colour[1] << 8 | colour[2];
    if (!services_.chooseColour || !services_.chooseColour(owner(), argb)) return;
    // The alpha byte is dropped; 0xFF123456 stores 0x12, 0x34 and 0x56.
    colour[0] = static_cast<std::uint8_t>(argb >> 16);
    colour[1] = static_cast<std::uint8_t>(argb >> 8);
    colour[2] = static_cast<std::uint8_t>(argb);
    if (colour_) colour_->SetBkColor(argb);
}

void CDialogKeySetting::Tell(const char* key) {
    // Silent when the key is null or there is no inform service.
    if (key && services_.inform) services_.inform(owner(), shell::Localisation::LookUp(key));
}

void CDialogKeySetting::OnSave() {
    if (!services_.dialogs) return;
    const platform::FileDialogOptions options{shell::Localisation::LookUp(kChooseFile), "Bin File", "*.bin", "bin", ""};
    const std::optional<std::string> path = services_.dialogs->saveFile(options);
    if (!path || path->empty()) return;
    // The memory is read on this thread into a buffer of exactly kPlennMemorySize bytes, and each
    // failed step ends with its own message.
    if (Open() != 0) return Tell(kNotOpened);
    std::vector<std::uint8_t> image(families::kPlennMemorySize);
    if (shell::callEntry(api_.Device_ReadEEPromData, image.data()) != 0) return Tell(kTransferFailed);
    std::string why;
    if (!platform::WriteFileAtomically(*path, image, why)) return Tell(kFileNotWritten);
    Confirm(mouse::confirmation::kSaved);
}

void CDialogKeySetting::Confirm(const char* key) {
    if (services_.toast) services_.toast(owner(), shell::Localisation::LookUp(key));
}

const char* CDialogKeySetting::SendImage(const std::vector<std::uint8_t>& image) {
    // The size is checked first, so a file that could not be read, which OnImport and OnReset pass
    // as an empty vector, is reported as not an image before the keyboard is opened.
    if (image.size() != families::kPlennMemorySize) return kNotAnImage;
    if (Open() != 0) return kNotOpened;
    if (shell::callEntry(api_.Device_WriteEEpromData, image.data()) != 0 ||
        shell::callEntry(api_.Device_ReloadDevice) != 0)
        return kTransferFailed;
    return nullptr;
}

void CDialogKeySetting::ReadAgain() {
    // The page is redrawn even when the read fails; news is taken only when ConnectAndRead reports
    // success.
    if (ConnectAndRead()) TakeNews();
    RefreshAll();
}

void CDialogKeySetting::OnImport() {
    if (!services_.dialogs) return;
    const platform::FileDialogOptions options{shell::Localisation::LookUp(kChooseFile), "Bin File", "*.bin", "bin", ""};
    const std::optional<std::string> path = services_.dialogs->openFile(options);
    if (!path || path->empty()) return;
    const auto image = platform::ReadSmallFile(*path, families::kPlennMemorySize);
    if (const char* failed = SendImage(image.value_or(std::vector<std::uint8_t>{}))) return Tell(failed);
    ReadAgain();
    Confirm(mouse::confirmation::kLoaded);
}

void CDialogKeySetting::OnReset() {
    // Without a confirm service the reset goes ahead without asking.
    if (services_.confirm && !services_.confirm(owner(), shell::Localisation::LookUp(kResetQuestion))) return;
    const auto image = platform::ReadSmallFile(DefaultFilePath(), families::kPlennMemorySize);
    if (const char* failed = SendImage(image.value_or(std::vector<std::uint8_t>{}))) return Tell(failed);
    ReadAgain();
    Confirm(mouse::confirmation::kRestored);
}

shell::PendingWrite CDialogKeySetting::TakeWrite(int code) {
    // The write sends the whole keyboard: two waiting send the newest once.
    return shell::PendingWrite{code, "keyboard", model_};
}

void CDialogKeySetting::BeginWrite(shell::PendingWrite& write) {
    // The body stays disabled until TakeNews sees writeDone. work_ is a copy, so edits made during
    // the write do not change what Write sends.
    if (body_) body_->SetEnabled(false);
    work_ = WorkOf<PlennModel>(write);
}

// ---- Worker side -------------------------------------------------------

int CDialogKeySetting::Open() {
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(family());
    // Gives the entry point's result; callers treat 0 as opened.
    return shell::callEntry(api_.InitMCUDevice, ids.vid, ids.pid);
}

int CDialogKeySetting::ReadWhole() {
    // The keyboard has no whole-memory check: its tables, lighting and profile.
    PlennModel model;
    // A failure in the tables, lighting or profile index returns -1 with nothing handed over, so
    // model_ stays as it was.
    for (int t = 0; t < families::kPlennProfiles; ++t)
        if (shell::callEntry(api_.Device_GetProFileData, t, model.tables[t].data()) != 0) return -1;
    for (int g = 0; g < families::kPlennLedGroups; ++g) {
        auto& led = model.led[g];
        if (shell::callEntry(api_.Device_GetLedData, g, &led[0], &led[1], &led[2], &led[3]) != 0) return -1;
    }
    int profile = 0;
    if (shell::callEntry(api_.Device_GetProFileIndex, &profile) != 0) return -1;
    model.profile = std::clamp(profile, 0, families::kPlennProfiles - 1);
    // The macros last: a keyboard whose macros do not read is still usable,
    // but its macros are then neither shown nor written.
    families::PlennMacroSlots slots{};
    bool slotsRead = true;
    // Reading stops at the first slot that fails. Partly read slots are thrown away and
    // model.macros stays empty.
    for (int s = 0; slotsRead && s < families::kPlennMacroSlots; ++s)
        slotsRead = shell::callEntry(api_.Device_GetMarcoData, s, slots[s].name.data(),
                                     slots[s].events.data()) == 0;
    if (slotsRead) model.macros = slots;
    inbox_.Hand([&](News& news) { news.model = model; });
    return 0;
}

void CDialogKeySetting::Write(int) {
    const PlennModel& m = work_;
    bool macrosWritten = false;
    bool good = false;
    // A keyboard that does not open keeps what it has; the page shows it
    // unchanged and says the write failed.
    if (Open() == 0) {
        good = true;
        for (int t = 0; good && t < families::kPlennProfiles; ++t)
            good = shell::callEntry(api_.Device_WriteProFileData, t, m.tables[t].data()) == 0;
        good = good && shell::callEntry(api_.Device_WriteProFileIndex, m.profile) == 0;
        // Slots never read are not sent: empty ones would wipe the keyboard's macros.
        if (good && m.macros) {
            for (int s = 0; good && s < families::kPlennMacroSlots; ++s) {
                const families::PlennMacroSlot& slot = (*m.macros)[s];
                good = shell::callEntry(api_.Device_WriteMarcoData, s, slot.name.data(),
                                        slot.events.data()) != -1;
            }
            // Set only when every slot was sent.
            macrosWritten = good;
        }
        for (int g = 0; good && g < families::kPlennLedGroups; ++g)
            good = shell::callEntry(api_.Device_WriteLedData, g, m.led[g][0], m.led[g][1], m.led[g][2],
                                    m.led[g][3]) == 0;
        if (good) shell::callEntry(api_.Device_ReloadDevice);
    }
    // The news is handed over even when the keyboard did not open, so TakeNews re-enables the body
    // and reports the failure. The posted message carries the family as its parameter.
    inbox_.Hand([&](News& news) {
        news.writeDone = true;
        news.macrosWritten = macrosWritten;
        news.written = good;
        if (good) news.sent = m;
    });
    kit::PostMessage(owner(), shell::kMsgPageRefresh, static_cast<kit::WPARAM>(family()));
}

// ---- Back on the user-interface thread ----------------------------------

void CDialogKeySetting::TakeNews() {
    News news = inbox_.Take();
    // A fresh read replaces both model_ and applied_, so nothing is pending afterwards.
    if (news.model) {
        model_ = std::move(*news.model);
        applied_ = model_;
        for (int t = 0; t < families::kPlennProfiles; ++t) families::DecodePlennTable(model_.tables[t], keys_[t]);
        macroPanel_.MatchKeyboard();
        RefreshAll();
    }
    if (news.macrosWritten) macroPanel_.MatchKeyboard();
    if (news.writeDone && body_) body_->SetEnabled(IsConnected());
    // applied_ moves only on a good write, so after a failure the edits stay pending.
    if (news.written) applied_ = news.sent;
    if (news.writeDone) news.written ? Confirm(mouse::confirmation::kApplied) : Tell(kTransferFailed);
}
