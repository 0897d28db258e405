#include "key_macro/key_edit_quoll.h"

#include <charconv>
#include <memory>
#include <optional>

#include "key_macro/key_catalogue.h"
#include "key_macro/macro_name.h"
#include "quoll_page/quoll_sync.h"
#include "shell/control_lookup.h"
#include "shell/localisation.h"
#include "shell/warrning_message.h"

using quoll_page::DeviceMacro;
using quoll_page::KeyAction;
using quoll_page::KeySlot;
using quoll_page::QuollModel;
using Section = KeyEdit_Quoll::Section;

namespace {

constexpr kit::UINT kResultOk = 1;
constexpr kit::UINT kResultCancel = 2;
constexpr std::uint64_t kChordMilliseconds = 500;
constexpr std::uint8_t kTypeMouseButton = 0x01;
constexpr std::uint8_t kTypeKeyboard = 0x02;
constexpr std::uint8_t kTypeRapidFire = 0x06;
constexpr std::uint8_t kTypeFireMacro = 0x0B;
constexpr std::uint8_t kTypeMacro = 0x10;
constexpr std::uint8_t kLeftButton = 0x01;
// The profile in which the built-in fire macro may stand in for the left
// click and the office and game modes are offered.
constexpr int kFireProfile = 1;
constexpr std::string_view kLeftClickLost = "*183";

// Each section's option and the controls it shows; the other sections'
// controls are hidden. Only the keyboard section listens to the keyboard.
struct SectionRow {
    Section section;
    std::string_view option;
    std::string_view list;  // where the choice is made, if in a list
    std::array<std::string_view, 2> shows;
};

// clang-format off
constexpr SectionRow kSections[] = {
    {Section::Keyboard, "user_defined_setting_Quoll", "", {"result_key_layout_Quoll", "check_layout_Quoll"}},
    {Section::Macro, "base_macro_setting_Quoll", "result_marco_file_value_Quoll", {}},
    {Section::MouseButtons, "standard_mouse_keys_setting_Quoll", "result_standard_mouse_keys_value_Quoll", {}},
    {Section::Special, "special_keys_setting_Quoll", "result_special_keys_value_Quoll", {}},
    {Section::Multimedia, "multimedia_setting_Quoll", "result_multimedia_value_Quoll", {}},
    {Section::Web, "web_setting_Quoll", "result_web_value_Quoll", {}},
    {Section::Pc, "pc_setting_Quoll", "result_pc_value_Quoll", {}},
    {Section::FireMacro, "fire_macro_setting_Quoll", "result_fire_macro_value_Quoll", {}},
    {Section::LedSwitch, "led_switch_setting_Quoll", "", {"result_led_switch_layout_Quoll"}},
};
// clang-format on

constexpr std::string_view kMacroEmpty = "result_marco_empty_Quoll";
constexpr std::string_view kMacroTree = "result_marco_folder_value_Quoll";
constexpr std::string_view kLedSelector = "result_led_switch_Quoll_%d";
constexpr int kLedSelectors = 8;
constexpr int kStripEffects = 32;

// The Win, Shift, Ctrl and Alt keys, left, right and either: they are the
// modifier boxes' business.
constexpr unsigned kModifierKeys[] = {0x5B, 0x5C, 0xA0, 0xA1, 0xA2, 0xA3,
                                      0xA4, 0xA5, 0x10, 0x11, 0x12};

// The modifier boxes in the order their names go in front of the key.
struct ModifierBox {
    std::string_view name;
    std::string_view box;
    std::uint8_t bit;
};
constexpr ModifierBox kModifierBoxes[] = {
    {"Ctrl", "ctrl_check_Quoll", key_macro::kModifierCtrl},
    {"Alt", "alt_check_Quoll", key_macro::kModifierAlt},
    {"Shift", "shift_check_Quoll", key_macro::kModifierShift},
    {"Win", "win_check_Quoll", key_macro::kModifierWin},
};

const SectionRow& RowOf(Section section) {
    for (const SectionRow& row : kSections)
        if (row.section == section) return row;
    return kSections[0];
}

// A list item's user data as the four record bytes, most significant first.
std::optional<std::uint32_t> DecimalOf(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

KeyAction ActionOf(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

KeyAction MacroAction(int id) {
    return {kTypeMacro, static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id & 0xFF),
            0};
}

int MacroIdOf(const KeyAction& action) {
    return action.p1 << 8 | action.p2;
}

int BuiltInMacroId(int layout) {
    return layout == quoll_page::kLayoutStrip ? 0x0122 : 0x0710;
}

}  // namespace

KeyEdit_Quoll::Environment KeyEdit_Quoll::DesktopEnvironment() {
    return Environment{QuollModel::Instance(), shell::DeviceApi::Instance().quoll(),
                       key_macro::MillisecondClock,
                       [](kit::WindowHandle owner, const std::string& text) {
                           shell::WarrningMessage::Show(owner, text);
                       }};
}

bool KeyEdit_Quoll::Run(kit::WindowHandle owner, KeySlot& slot) {
    return KeyEdit_Quoll(owner, slot, DesktopEnvironment()).Show();
}

KeyEdit_Quoll::KeyEdit_Quoll(kit::WindowHandle owner, KeySlot& slot, Environment environment)
    : owner_(owner),
      slot_(slot),
      env_(std::move(environment)),
      profile_(env_.model.currentProfile),
      macrosAtOpening_(env_.model.deviceMacros) {}

KeyEdit_Quoll::~KeyEdit_Quoll() = default;

bool KeyEdit_Quoll::Show() {
    if (Create(owner_, "KeyEdit_Quoll", kit::WS_POPUP, kit::WS_EX_TOOLWINDOW) ==
        kit::WindowHandle::None)
        return false;
    CenterWindow();
    // The kit leaves this object alone once the window is gone.
    if (ShowModal() != kResultOk) return false;
    return Apply();
}

kit::CControlUI* KeyEdit_Quoll::Find(std::string_view name) const {
    return m_pm.FindControl(name);
}

// ---- Opening -------------------------------------------------------------

void KeyEdit_Quoll::InitWindow() {
    if (kit::CControlUI* current = Find("current_value"))
        current->SetText(key_macro::KeyActionCaption(slot_.action, env_.model));

    if (profile_ != kFireProfile) {
        for (std::string_view name : {"key_office_mode_element", "key_game_mode_element"})
            if (kit::CControlUI* item = Find(name)) item->SetVisible(false);
    }
    if (kit::CControlUI* fire = Find("fire_macro_setting_Quoll"))
        fire->SetVisible(profile_ == kFireProfile && env_.model.fireMacroFeature);
    // The list offers the built-in fire macro of the layout the mouse has.
    if (kit::CControlUI* builtIn = Find("special_builtin_macro_Quoll"))
        builtIn->SetUserData(std::to_string(std::uint32_t{kTypeMacro} << 24 |
                                            std::uint32_t(BuiltInMacroId(env_.model.layout)) << 8 |
                                            0xFF));

    ShowMacros();
    for (int k = 1; k <= kLedSelectors; ++k) {
        auto* selector = dynamic_cast<kit::CComboUI*>(Find(shell::NumberedName(kLedSelector, k)));
        if (!selector) continue;
        for (int effect = 1; effect <= kStripEffects; ++effect)
            selector->AddItem(std::to_string(effect));
        selector->SelectItem(env_.model.ledModeData[static_cast<std::size_t>(k - 1)], false, false);
    }

    ShowSection(SelectCurrent());
}

int KeyEdit_Quoll::ItemWithUserData(std::string_view listName, std::string_view userData) const {
    auto* combo = dynamic_cast<kit::CComboUI*>(Find(listName));
    if (!combo) return -1;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (kit::CControlUI* item = combo->GetItemAt(i); item && item->GetUserData() == userData)
            return i;
    return -1;
}

Section KeyEdit_Quoll::SelectCurrent() {
    // The dialog opens on what the button does now, so that OK alone keeps it.
    const KeyAction& a = slot_.action;
    const std::uint32_t value =
        std::uint32_t{a.type} << 24 | std::uint32_t{a.p1} << 16 | std::uint32_t{a.p2} << 8 | a.p3;
    Section section = Section::Special;
    int item = -1;
    auto lookIn = [&](Section candidate, std::uint32_t data) {
        const int found = ItemWithUserData(RowOf(candidate).list, std::to_string(data));
        if (found < 0 || item >= 0) return;
        section = candidate;
        item = found;
    };
    switch (a.type) {
        case kTypeMouseButton:
            lookIn(Section::MouseButtons, std::uint32_t{a.p1} << 8 | a.p2);
            break;
        case kTypeKeyboard:
            lookIn(Section::Special, value);  // Win+D has an item of its own
            if (item >= 0) break;
            section = Section::Keyboard;
            for (const ModifierBox& modifier : kModifierBoxes)
                if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(Find(modifier.box)))
                    box->SetCheck((a.p1 & modifier.bit) != 0, false);
            capturedCode_ = std::uint32_t{a.p2} << 8 | a.p3;
            ShowCapturedKey(a.p2 == 0 ? std::string(key_macro::KeyCodeName(a.p3))
                                      : std::string(key_macro::KeyCodeName(a.p2)) + "+" +
                                            std::string(key_macro::KeyCodeName(a.p3)));
            break;
        case kTypeFireMacro:
            if (kit::CControlUI* fire = Find(RowOf(Section::FireMacro).option);
                fire && fire->IsVisible() && (a.p1 & 0x0F) <= 6) {
                section = Section::FireMacro;
                item = a.p1 & 0x0F;
            }
            break;
        case kTypeMacro:
            for (std::size_t k = 0; k < macrosAtOpening_.size(); ++k)
                if (macrosAtOpening_[k].id == MacroIdOf(a)) {
                    section = Section::Macro;
                    item = static_cast<int>(k);
                }
            if (item < 0) lookIn(Section::Special, value);
            break;
        default:
            for (Section candidate :
                 {Section::Special, Section::Multimedia, Section::Web, Section::Pc})
                lookIn(candidate, value);
            break;
    }
    if (auto* option = dynamic_cast<kit::COptionUI*>(Find(RowOf(section).option)))
        option->Selected(true, false);
    if (item >= 0) {
        kit::CControlUI* list = Find(RowOf(section).list);
        if (auto* combo = dynamic_cast<kit::CComboUI*>(list)) combo->SelectItem(item, false, false);
        if (auto* flat = dynamic_cast<kit::CListUI*>(list)) flat->SelectItem(item, false, false);
    }
    return section;
}

void KeyEdit_Quoll::ShowMacros() {
    auto* list = dynamic_cast<kit::CListUI*>(Find(RowOf(Section::Macro).list));
    if (!list) return;
    list->RemoveAll();
    for (const DeviceMacro& macro : macrosAtOpening_) {
        auto item = std::make_unique<kit::CListLabelElementUI>();
        item->SetText(key_macro::MacroName(macro.header));
        list->Add(std::move(item));
    }
}

// ---- Sections --------------------------------------------------------------

void KeyEdit_Quoll::ShowSection(Section section) {
    section_ = section;
    for (const SectionRow& row : kSections) {
        const bool shown = row.section == section;
        if (!row.list.empty())
            if (kit::CControlUI* list = Find(row.list)) list->SetVisible(shown);
        for (std::string_view name : row.shows)
            if (!name.empty())
                if (kit::CControlUI* control = Find(name)) control->SetVisible(shown);
    }
    // Until the macro files arrive the section lists the mouse's own macros.
    if (kit::CControlUI* tree = Find(kMacroTree)) tree->SetVisible(false);
    if (kit::CControlUI* empty = Find(kMacroEmpty))
        empty->SetVisible(section == Section::Macro && macrosAtOpening_.empty());
    if (section == Section::LedSwitch && env_.model.layout != quoll_page::kLayoutStrip)
        if (kit::CControlUI* selectors = Find(RowOf(Section::LedSwitch).shows[0]))
            selectors->SetVisible(false);

    if (section == Section::Keyboard) {
        hook_ = kit::CInputHook::InstallKeyboard(
            [this](const kit::KeyboardHookEvent& event) { OnKey(event); });
    } else {
        hook_.Reset();
    }
}

void KeyEdit_Quoll::Notify(kit::TNotifyUI& msg) {
    if (msg.IsType(kit::DUI_MSGTYPE_CLICK)) {
        for (const SectionRow& row : kSections)
            if (msg.IsSender(row.option)) return ShowSection(row.section);
        if (msg.IsSender("btn_ok_Quoll")) return Close(kResultOk);
        if (msg.IsSender("btn_cancel_Quoll") || msg.IsSender("btn_colse_Quoll"))
            return Close(kResultCancel);
        if (msg.IsSender("btn_reset_Quoll")) {
            hook_.Reset();
            return Close(kResultOk);
        }
    }
    // The box's new state is known only once it has changed.
    if (msg.IsType(kit::DUI_MSGTYPE_SELECTCHANGED)) {
        for (const ModifierBox& modifier : kModifierBoxes)
            if (msg.IsSender(modifier.box))
                if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender))
                    return OnModifierBox(*box, modifier.name);
    }
    WindowImplBase::Notify(msg);
}

// ---- Keyboard --------------------------------------------------------------

void KeyEdit_Quoll::OnKey(const kit::KeyboardHookEvent& event) {
    if (event.message != kit::WM_KEYDOWN && event.message != kit::WM_SYSKEYDOWN) return;
    for (unsigned modifier : kModifierKeys)
        if (event.vkCode == modifier) return;

    const std::uint64_t now = env_.clock();
    const std::uint64_t previous = lastKeyTime_;
    lastKeyTime_ = now;
    const std::uint8_t code = key_macro::VirtualKeyToKeyCode(event.vkCode);
    std::string text;
    if (previous == 0 || now - previous >= kChordMilliseconds) {
        capturedCode_ = code;
        text = key_macro::KeyCodeName(code);
    } else {
        const auto first = static_cast<std::uint8_t>(capturedCode_ & 0xFF);
        capturedCode_ = capturedCode_ * 256 + code;
        text = std::string(key_macro::KeyCodeName(first)) + "+" +
               std::string(key_macro::KeyCodeName(code));
        // A third key starts a new capture.
        lastKeyTime_ = 0;
    }
    ShowCapturedKey(std::move(text));
}

void KeyEdit_Quoll::ShowCapturedKey(std::string text) {
    for (const ModifierBox& modifier : kModifierBoxes)
        if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(Find(modifier.box)); box && box->GetCheck())
            text = std::string(modifier.name) + "+" + text;
    if (kit::CControlUI* label = Find("result_key_value_Quoll")) label->SetText(text);
}

void KeyEdit_Quoll::OnModifierBox(kit::CCheckBoxUI& box, std::string_view name) {
    kit::CControlUI* label = Find("result_key_value_Quoll");
    if (!label) return;
    std::string text = label->GetText();
    if (box.GetCheck()) {
        text = text.empty() ? std::string(name) : std::string(name) + "+" + text;
    } else {
        const std::string withPlus = std::string(name) + "+";
        if (const auto at = text.find(withPlus); at != std::string::npos) {
            text.erase(at, withPlus.size());
        } else if (const auto alone = text.find(name); alone != std::string::npos) {
            text.erase(alone, name.size());
        }
    }
    label->SetText(text);
}

// ---- OK ----------------------------------------------------------------------

int KeyEdit_Quoll::ChosenIndex(std::string_view listName) const {
    kit::CControlUI* control = Find(listName);
    if (auto* combo = dynamic_cast<kit::CComboUI*>(control)) return combo->GetCurSel();
    if (auto* list = dynamic_cast<kit::CListUI*>(control)) return list->GetCurSel();
    return -1;
}

std::string KeyEdit_Quoll::ChosenUserData(std::string_view listName) const {
    auto* combo = dynamic_cast<kit::CComboUI*>(Find(listName));
    if (!combo || combo->GetCurSel() < 0) return {};
    kit::CControlUI* item = combo->GetItemAt(combo->GetCurSel());
    return item ? item->GetUserData() : std::string();
}

bool KeyEdit_Quoll::IsBuiltInMacro(const KeyAction& action) const {
    return action.type == kTypeMacro && MacroIdOf(action) == BuiltInMacroId(env_.model.layout);
}

bool KeyEdit_Quoll::KeepsLeftClick() const {
    if (section_ == Section::MouseButtons && ChosenIndex(RowOf(section_).list) == 0) return true;
    if (section_ == Section::Special && profile_ == kFireProfile) {
        const auto value = DecimalOf(ChosenUserData(RowOf(section_).list));
        if (value && IsBuiltInMacro(ActionOf(*value))) return true;
    }
    const quoll_page::KeyTable& table = env_.model.keyTables[static_cast<std::size_t>(profile_)];
    for (const KeySlot& other : table) {
        if (other.index == slot_.index) continue;
        if (other.action.type == kTypeMouseButton && other.action.p1 == kLeftButton) return true;
        if (profile_ == kFireProfile && IsBuiltInMacro(other.action)) return true;
    }
    return false;
}

std::string KeyEdit_Quoll::ChosenMacroName() const {
    const int index = ChosenIndex(RowOf(Section::Macro).list);
    if (index < 0 || index >= static_cast<int>(macrosAtOpening_.size())) return {};
    return key_macro::MacroName(macrosAtOpening_[static_cast<std::size_t>(index)].header);
}

KeyAction KeyEdit_Quoll::ChosenAction() const {
    const KeyAction unchanged = slot_.action;
    const std::string_view list = RowOf(section_).list;
    switch (section_) {
        case Section::Keyboard: {
            std::uint8_t mask = 0;
            for (const ModifierBox& modifier : kModifierBoxes)
                if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(Find(modifier.box));
                    box && box->GetCheck())
                    mask |= modifier.bit;
            return {kTypeKeyboard, mask, static_cast<std::uint8_t>(capturedCode_ >> 8),
                    static_cast<std::uint8_t>(capturedCode_)};
        }
        case Section::MouseButtons: {
            const auto value = DecimalOf(ChosenUserData(list));
            if (!value) return unchanged;
            return {kTypeMouseButton, static_cast<std::uint8_t>(*value >> 8),
                    static_cast<std::uint8_t>(*value), 0};
        }
        case Section::Special: {
            const std::string data = ChosenUserData(list);
            if (kit::EqualsNoCase(data, "FireKey")) {
                auto* combo = dynamic_cast<kit::CComboUI*>(Find(list));
                const std::string text =
                    shell::Localisation::LookUp(combo->GetItemAt(combo->GetCurSel())->GetText());
                const std::size_t e = text == shell::Localisation::LookUp("*122")   ? 0
                                      : text == shell::Localisation::LookUp("*123") ? 1
                                                                                    : 2;
                const quoll_page::RapidFireEntry& entry = env_.model.rapidFire[e];
                return {kTypeRapidFire,
                        static_cast<std::uint8_t>((entry.countCode & 0x0F) | 0x10 |
                                                  (entry.continueFlag ? 0x80 : 0)),
                        static_cast<std::uint8_t>(entry.interval >> 8),
                        static_cast<std::uint8_t>(entry.interval)};
            }
            const auto value = DecimalOf(data);
            return value ? ActionOf(*value) : unchanged;
        }
        case Section::Multimedia:
        case Section::Web:
        case Section::Pc: {
            const auto value = DecimalOf(ChosenUserData(list));
            return value ? ActionOf(*value) : unchanged;
        }
        case Section::FireMacro: {
            const int preset = ChosenIndex(list);
            if (preset < 0) return unchanged;
            std::uint8_t variant = 1;
            // The classic mouse with five presets keeps the last two apart.
            if (env_.model.layout == quoll_page::kLayoutClassic && !env_.model.sevenPresets)
                variant = preset == 5 ? 2 : preset == 6 ? 3 : 1;
            return {kTypeFireMacro,
                    static_cast<std::uint8_t>(preset + (env_.model.keepLeft ? 0x10 : 0)), variant,
                    env_.model.fireMacroValue};
        }
        case Section::LedSwitch: {
            kit::CControlUI* option = Find(RowOf(section_).option);
            const auto value = option ? DecimalOf(option->GetUserData()) : std::nullopt;
            return value ? ActionOf(*value) : unchanged;
        }
        case Section::Macro: {
            const std::string name = ChosenMacroName();
            for (const DeviceMacro& macro : env_.model.deviceMacros)
                if (!name.empty() &&
                    key_macro::SameMacroName(key_macro::MacroName(macro.header), name))
                    return MacroAction(macro.id);
            return unchanged;
        }
    }
    return unchanged;
}

bool KeyEdit_Quoll::Apply() {
    if (!KeepsLeftClick()) {
        if (env_.warn) env_.warn(owner_, shell::Localisation::LookUp(kLeftClickLost));
        return false;
    }
    const KeyAction old = slot_.action;
    KeyAction chosen = ChosenAction();
    // The old macro goes only when the button really changes: a button left
    // as it was must not point at a deleted macro.
    if (chosen != old) ReleaseOldMacro(old);
    if (section_ == Section::Macro && chosen.type == kTypeMacro) {
        // Releasing may have moved the chosen macro.
        const std::string name = ChosenMacroName();
        for (const DeviceMacro& macro : env_.model.deviceMacros)
            if (key_macro::SameMacroName(key_macro::MacroName(macro.header), name)) {
                chosen = MacroAction(macro.id);
                break;
            }
    }
    if (section_ == Section::LedSwitch && env_.model.layout == quoll_page::kLayoutStrip)
        StoreLedModeData();
    slot_.action = chosen;
    return true;
}

void KeyEdit_Quoll::ReleaseOldMacro(const KeyAction& old) {
    if (old.type != kTypeMacro) return;
    const int id = MacroIdOf(old);
    const auto& macros = env_.model.deviceMacros;
    int position = -1;
    for (std::size_t k = 0; k < macros.size(); ++k)
        if (macros[k].id == id) {
            position = static_cast<int>(k);
            break;
        }
    if (position < 0) return;
    int users = 0;
    for (int p = 0; p < env_.model.ProfileCount(); ++p)
        for (const KeySlot& slot : env_.model.keyTables[static_cast<std::size_t>(p)])
            if (slot.action.type == kTypeMacro && MacroIdOf(slot.action) == id) ++users;
    if (users != 1) return;
    if (shell::callEntry(env_.api.Device_Set_Macro_Data_Quoll, position, nullptr, nullptr, 0) != 0)
        return;
    quoll_page::QuollSync(env_.api).ReadDeviceMacros(env_.model);
    RepointMacros();
}

void KeyEdit_Quoll::RepointMacros() {
    for (int p = 0; p < env_.model.ProfileCount(); ++p) {
        for (KeySlot& slot : env_.model.keyTables[static_cast<std::size_t>(p)]) {
            if (p == profile_ && slot.index == slot_.index) continue;
            if (slot.action.type != kTypeMacro) continue;
            std::string name;
            for (const DeviceMacro& macro : macrosAtOpening_)
                if (macro.id == MacroIdOf(slot.action)) name = key_macro::MacroName(macro.header);
            if (name.empty()) continue;
            for (const DeviceMacro& macro : env_.model.deviceMacros) {
                if (!key_macro::SameMacroName(key_macro::MacroName(macro.header), name)) continue;
                const KeyAction moved = MacroAction(macro.id);
                if (moved != slot.action) {
                    slot.action = moved;
                    shell::callEntry(env_.api.Devcie_Set_Macro_Key_Quoll, p + 1, slot.index + 1,
                                     moved.type, moved.p1, moved.p2, moved.p3);
                }
                break;
            }
        }
    }
}

void KeyEdit_Quoll::StoreLedModeData() {
    for (int k = 1; k <= kLedSelectors; ++k) {
        const int chosen = ChosenIndex(shell::NumberedName(kLedSelector, k));
        if (chosen >= 0)
            env_.model.ledModeData[static_cast<std::size_t>(k - 1)] =
                static_cast<std::uint8_t>(chosen);
    }
    shell::callEntry(env_.api.Devcie_Set_Led_Mode_Data_Quoll, env_.model.ledModeData.data());
}
