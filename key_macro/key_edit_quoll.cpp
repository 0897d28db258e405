/*
 * Runs the Quoll key-assignment dialog for one button slot. It opens on the button's current
 * action and lets the user pick a section: keyboard capture, macro, mouse button, special, media,
 * fire macro or LED switch. On OK, the section's selection becomes a four-byte KeyAction that is
 * written back to the slot. An Environment bundles the model, the device API, the clock, the
 * warning callback and the optional offer filter and macro library, and Run uses the desktop one.
 * InitWindow fills and filters the lists and then calls SelectCurrent. ShowSection toggles
 * controls and keeps a keyboard hook only for the keyboard section. Apply refuses a choice that
 * leaves the profile with no left click, and macroKeeper_ handles macro uploads and releases.
 */
#include "key_macro/key_edit_quoll.h"

#include <charconv>
#include <memory>
#include <optional>

#include "key_macro/key_catalogue.h"
#include "shell/control_lookup.h"
#include "shell/localisation.h"
#include "shell/warrning_message.h"

using mouse::DeviceMacro;
using mouse::KeyAction;
using mouse::KeySlot;
using mouse::QuollModel;
using Section = KeyEdit_Quoll::Section;

namespace {

// The modal results. Show applies the choice only on kResultOk, which the reset button also
// returns.
constexpr kit::UINT kResultOk = 1;
constexpr kit::UINT kResultCancel = 2;
// Two key presses less than this far apart are captured as one two-key chord.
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
    // Up to two more controls that are shown only with this section. Empty entries are skipped.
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
constexpr std::string_view kMacroSample = "result_marco_value_sample_Quoll";
// Filled with k from 1 to kLedSelectors through shell::NumberedName.
constexpr std::string_view kLedSelector = "result_led_switch_Quoll_%d";
constexpr int kLedSelectors = 8;
// Each selector lists the texts 1 to 32. Its 0-based index is the byte that is stored.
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
// This order must match the held[] array in OnKey, and the static_assert there checks only the
// length. ChosenAction builds the modifier mask from these bits.
constexpr ModifierBox kModifierBoxes[] = {
    {"Ctrl", "ctrl_check_Quoll", key_macro::kModifierCtrl},
    {"Alt", "alt_check_Quoll", key_macro::kModifierAlt},
    {"Shift", "shift_check_Quoll", key_macro::kModifierShift},
    {"Win", "win_check_Quoll", key_macro::kModifierWin},
};

// A section with no row falls back to the first row, the keyboard one.
const SectionRow& RowOf(Section section) {
    for (const SectionRow& row : kSections)
        if (row.section == section) return row;
    return kSections[0];
}

// A list item's user data as the four record bytes, most significant first.
std::optional<std::uint32_t> DecimalOf(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Partial numbers such as "12a", and values that do not fit in 32 bits, give no value.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// 0x02010400 gives type 0x02, p1 0x01, p2 0x04 and p3 0x00.
KeyAction ActionOf(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// Id 0x0122 gives p1 0x01 and p2 0x22, and MacroIdOf reverses this.
KeyAction MacroAction(int id) {
    return {kTypeMacro, static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id & 0xFF),
            0};
}

int MacroIdOf(const KeyAction& action) {
    return action.p1 << 8 | action.p2;
}

int BuiltInMacroId(int layout) {
    // Every layout except kLayoutStrip uses 0x0710.
    return layout == mouse::kLayoutStrip ? 0x0122 : 0x0710;
}

}  // namespace

// Binds the dialog to the program-wide Quoll model, the Quoll entry points, the millisecond clock
// and the warning box.
KeyEdit_Quoll::Environment KeyEdit_Quoll::DesktopEnvironment() {
    return Environment{QuollModel::Instance(), shell::DeviceApi::Instance().quoll(),
                       key_macro::MillisecondClock,
                       [](kit::WindowHandle owner, const std::string& text) {
                           shell::WarrningMessage::Show(owner, text);
                       }};
}

// Returns true only when the user confirmed with OK and Apply accepted the choice.
bool KeyEdit_Quoll::Run(kit::WindowHandle owner, KeySlot& slot) {
    return KeyEdit_Quoll(owner, slot, DesktopEnvironment()).Show();
}

// profile_ is read from the model once, here, and every later step uses that profile. macroKeeper_
// takes env_'s model and api, so env_ must be set before it.
KeyEdit_Quoll::KeyEdit_Quoll(kit::WindowHandle owner, KeySlot& slot, Environment environment)
    : owner_(owner),
      slot_(slot),
      env_(std::move(environment)),
      profile_(env_.model.currentProfile),
      macroKeeper_(env_.model, env_.api, profile_, slot.index) {}

KeyEdit_Quoll::~KeyEdit_Quoll() = default;

bool KeyEdit_Quoll::Show() {
    // A window that cannot be created counts as a cancel, and the slot is left untouched.
    if (Create(owner_, "KeyEdit_Quoll", kit::WS_POPUP, kit::WS_EX_TOOLWINDOW) ==
        kit::WindowHandle::None)
        return false;
    CenterWindow();
    // The kit leaves this object alone once the window is gone.
    if (ShowModal() != kResultOk) return false;
    // Only OK reaches Apply. Cancel, close or any other result returns false with the slot
    // unchanged.
    return Apply();
}

kit::CControlUI* KeyEdit_Quoll::Find(std::string_view name) const {
    return m_pm.FindControl(name);
}

// ---- Opening -------------------------------------------------------------

void KeyEdit_Quoll::InitWindow() {
    // A caption supplied by the environment wins. Otherwise the caption is computed, which may
    // also update the model's rapid-fire entries and fire-macro value.
    if (kit::CControlUI* current = Find("current_value"))
        current->SetText(env_.currentCaption.empty()
                             ? key_macro::KeyActionCaption(slot_.action, env_.model)
                             : env_.currentCaption);

    if (profile_ != kFireProfile) {
        for (std::string_view name : {"key_office_mode_element", "key_game_mode_element"})
            if (kit::CControlUI* item = Find(name)) item->SetVisible(false);
    }
    // The fire option shows only in the fire profile and only when the model reports the
    // fire-macro feature.
    if (kit::CControlUI* fire = Find("fire_macro_setting_Quoll"))
        fire->SetVisible(profile_ == kFireProfile && env_.model.fireMacroFeature);
    // The list offers the built-in fire macro of the layout the mouse has.
    if (kit::CControlUI* builtIn = Find("special_builtin_macro_Quoll"))
        builtIn->SetUserData(std::to_string(std::uint32_t{kTypeMacro} << 24 |
                                            std::uint32_t(BuiltInMacroId(env_.model.layout)) << 8 |
                                            0xFF));

    // Must run before SelectCurrent, which looks for a macro by name in the filled list.
    ShowMacros();
    for (int k = 1; k <= kLedSelectors; ++k) {
        auto* selector = dynamic_cast<kit::CComboUI*>(Find(shell::NumberedName(kLedSelector, k)));
        if (!selector) continue;
        for (int effect = 1; effect <= kStripEffects; ++effect)
            selector->AddItem(std::to_string(effect));
        // Selects the stored effect index, which is 0-based, while the item texts start at 1.
        selector->SelectItem(env_.model.ledModeData[static_cast<std::size_t>(k - 1)], false, false);
    }

    // Filtering runs before SelectCurrent, so the current action is looked for only among the
    // items still offered.
    KeepOffered();
    ShowSection(SelectCurrent());
}

void KeyEdit_Quoll::KeepOffered() {
    // Without a predicate, every section and item stays. With one, each list item is turned into
    // the action it would assign and removed if refused, and a section's option is hidden when
    // nothing in it is offered.
    if (!env_.offers) return;
    // Sections without a list stand for one kind of assignment each.
    const auto sample = [](Section section) -> std::optional<KeyAction> {
        switch (section) {
            case Section::Keyboard:
                return KeyAction{kTypeKeyboard, 0, 0, 0x04};
            case Section::Macro:
                return KeyAction{kTypeMacro, 0, 0, 0};
            case Section::FireMacro:
                return KeyAction{kTypeFireMacro, 0, 1, 0};
            default:
                return std::nullopt;
        }
    };
    for (const SectionRow& row : kSections) {
        kit::CControlUI* option = Find(row.option);
        if (!option) continue;
        bool offered = false;
        if (auto* combo = dynamic_cast<kit::CComboUI*>(Find(row.list))) {
            // Walks backwards so that removing item i does not shift the items still to be
            // visited.
            for (int i = combo->GetCount() - 1; i >= 0; --i) {
                kit::CControlUI* item = combo->GetItemAt(i);
                const std::string data = item ? item->GetUserData() : std::string();
                std::optional<KeyAction> action;
                if (kit::EqualsNoCase(data, "FireKey")) {
                    // The FireKey item is tested as a rapid-fire record with p1 0x10.
                    action = KeyAction{kTypeRapidFire, 0x10, 0, 0};
                } else if (const auto value = DecimalOf(data)) {
                    // Mouse-button data holds only p1 and p2, so 257 (0x0101) gives p1 1 and p2 1.
                    // Other lists hold the whole four-byte record.
                    action = row.section == Section::MouseButtons
                                 ? KeyAction{kTypeMouseButton, static_cast<std::uint8_t>(*value >> 8),
                                             static_cast<std::uint8_t>(*value), 0}
                                 : ActionOf(*value);
                }
                // Items whose data cannot be read are removed as well.
                if (action && env_.offers(*action))
                    offered = true;
                else
                    combo->Remove(item);
            }
        } else if (const auto action = sample(row.section)) {
            offered = env_.offers(*action);
        } else if (const auto value = DecimalOf(option->GetUserData())) {
            // With neither a list nor a sample, the option's own user data is the record tested.
            offered = env_.offers(ActionOf(*value));
        }
        if (!offered) option->SetVisible(false);
    }
}

// Returns the first item whose user data matches exactly. It returns -1 when the list is missing,
// is not a combo, or has no such item.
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
    // The action is packed into the same decimal form that the lists keep as user data: type, p1,
    // p2 and p3 from the high byte down.
    const std::uint32_t value =
        std::uint32_t{a.type} << 24 | std::uint32_t{a.p1} << 16 | std::uint32_t{a.p2} << 8 | a.p3;
    // Special with no item selected is the fallback for an action that no list holds.
    Section section = Section::Special;
    int item = -1;
    auto lookIn = [&](Section candidate, std::uint32_t data) {
        const int found = ItemWithUserData(RowOf(candidate).list, std::to_string(data));
        // Keeps the first match, so a later candidate never replaces an item already found.
        if (found < 0 || item >= 0) return;
        section = candidate;
        item = found;
    };
    switch (a.type) {
        case kTypeMouseButton:
            // Mouse-button items hold only p1:p2, as KeepOffered expects.
            lookIn(Section::MouseButtons, std::uint32_t{a.p1} << 8 | a.p2);
            break;
        case kTypeKeyboard:
            lookIn(Section::Special, value);  // Win+D has an item of its own
            if (item >= 0) break;
            // Not found in Special, so the keyboard section restores the modifier boxes and the
            // captured key from the action.
            section = Section::Keyboard;
            for (const ModifierBox& modifier : kModifierBoxes)
                if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(Find(modifier.box)))
                    box->SetCheck((a.p1 & modifier.bit) != 0, false);
            // Restored so that OK with no new key writes the same p2 and p3 again.
            capturedCode_ = std::uint32_t{a.p2} << 8 | a.p3;
            ShowCapturedKey(a.p2 == 0 ? std::string(key_macro::KeyCodeName(a.p3))
                                      : std::string(key_macro::KeyCodeName(a.p2)) + "+" +
                                            std::string(key_macro::KeyCodeName(a.p3)));
            break;
        case kTypeFireMacro:
            if (kit::CControlUI* fire = Find(RowOf(Section::FireMacro).option);
                fire && fire->IsVisible() && (a.p1 & 0x0F) <= 6) {
                section = Section::FireMacro;
                // The low nibble is the preset, which is also the list position that ChosenAction
                // reads back.
                item = a.p1 & 0x0F;
            }
            break;
        case kTypeMacro:
            // The device id is matched here, and the macro is then selected by name, because list
            // positions are not device ids.
            for (const DeviceMacro& macro : macroKeeper_.Snapshot())
                if (macro.id == MacroIdOf(a)) {
                    section = Section::Macro;
                    SelectMacroNamed(key_macro::DeviceMacroName(macro));
                }
            // An id that is not on the device may still be a Special item, such as the built-in
            // fire macro.
            if (section != Section::Macro) lookIn(Section::Special, value);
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
        // The list may be a combo or a flat list, and whichever cast succeeds gets the selection.
        if (auto* combo = dynamic_cast<kit::CComboUI*>(list)) combo->SelectItem(item, false, false);
        if (auto* flat = dynamic_cast<kit::CListUI*>(list)) flat->SelectItem(item, false, false);
    }
    return section;
}

const key_macro::MacroLibrary& KeyEdit_Quoll::Macros() const {
    // The environment's library wins. Otherwise the program-wide instance is used.
    return env_.macros ? *env_.macros : key_macro::MacroLibrary::Instance();
}

std::string_view KeyEdit_Quoll::MacroListShown() const {
    // Folder view uses the tree. Flat view uses the macro section's list.
    return Macros().IsFolderView() ? kMacroTree : RowOf(Section::Macro).list;
}

void KeyEdit_Quoll::ShowMacros() {
    const key_macro::MacroLibrary& macros = Macros();
    // Only the control of the current view is rebuilt. The flat list gets one label per macro, in
    // library order, so that positions match Flat().
    if (auto* list = dynamic_cast<kit::CListUI*>(Find(RowOf(Section::Macro).list));
        list && !macros.IsFolderView()) {
        list->RemoveAll();
        for (const key_macro::MacroEntryPtr& macro : macros.Flat()) {
            auto item = std::make_unique<kit::CListLabelElementUI>();
            item->SetText(key_macro::ToUtf8(macro->name));
            list->Add(std::move(item));
        }
    }
    auto* tree = dynamic_cast<kit::CTreeViewUI*>(Find(kMacroTree));
    if (!tree || !macros.IsFolderView()) return;
    // Every node copies the layout's sample node, which the tree then loses.
    std::vector<std::pair<std::string_view, std::string>> sampleStyles;
    if (kit::CControlUI* sample = Find(kMacroSample))
        for (std::string_view part : {"folderattr", "checkboxattr", "itemattr"})
            if (std::string style = sample->GetCustomAttribute(part); !style.empty())
                sampleStyles.emplace_back(part, std::move(style));
    // The sample's fixed height, when it has one, is given to every node.
    const int height = Find(kMacroSample) ? Find(kMacroSample)->GetFixedHeight() : 0;
    auto makeNode = [&](std::u16string_view text, std::string_view folderStyle) {
        auto node = std::make_unique<kit::CTreeNodeUI>();
        // A named default style sets the node's folder look. The sample's own folderattr, applied
        // next, overrides it.
        if (const std::string style = m_pm.GetDefaultAttributeList(folderStyle); !style.empty())
            node->SetAttribute("folderattr", style);
        for (const auto& [part, style] : sampleStyles) node->SetAttribute(part, style);
        if (height > 0) node->SetFixedHeight(height);
        node->SetItemText(key_macro::ToUtf8(text));
        return node;
    };
    tree->RemoveAll();
    for (const auto& [file, entries] : macros.Folder()) {
        // The file name loses its last four characters, so "game.xml" shows as "game". Each file
        // node gets its macros as children.
        auto fileNode = makeNode(std::u16string_view(file).substr(0, file.size() - 4),
                                 "filename_folder_style");
        for (const key_macro::MacroEntryPtr& macro : entries)
            fileNode->AddChildNode(makeNode(macro->name, "macroname_folder_style"));
        tree->Add(std::move(fileNode));
    }
}

void KeyEdit_Quoll::SelectMacroNamed(std::u16string_view name) {
    // Names are compared with ASCII letter case ignored. In the tree, level-0 items are file nodes
    // and are skipped, so a file named like a macro is never selected.
    auto* list = dynamic_cast<kit::CListUI*>(Find(MacroListShown()));
    if (!list) return;
    for (int i = 0; i < list->GetCount(); ++i) {
        kit::CControlUI* item = list->GetItemAt(i);
        auto* node = dynamic_cast<kit::CTreeNodeUI*>(item);
        if (node && node->GetTreeLevel() == 0) continue;
        if (item && key_macro::SameDeviceMacroName(key_macro::FromUtf8(item->GetText()), name)) {
            list->SelectItem(i, false, false);
            return;
        }
    }
}

key_macro::MacroEntryPtr KeyEdit_Quoll::ChosenMacro(bool* fileNode) const {
    // Maps the selected position back to a library entry. Flat view indexes Flat() directly. In
    // folder view, the parent file's text and the child's position locate the entry. A selected
    // file node sets *fileNode and gives null, as does any selection out of range.
    if (fileNode) *fileNode = false;
    const key_macro::MacroLibrary& macros = Macros();
    const int index = ChosenIndex(MacroListShown());
    if (index < 0) return nullptr;
    if (!macros.IsFolderView()) {
        if (index >= static_cast<int>(macros.Flat().size())) return nullptr;
        return macros.Flat()[static_cast<std::size_t>(index)];
    }
    auto* tree = dynamic_cast<kit::CTreeViewUI*>(Find(kMacroTree));
    kit::CTreeNodeUI* node = tree ? tree->GetNode(index) : nullptr;
    if (!node) return nullptr;
    kit::CTreeNodeUI* parent = node->GetParentNode();
    if (!parent) {
        if (fileNode) *fileNode = true;
        return nullptr;
    }
    const key_macro::MacroList* file = macros.File(key_macro::FromUtf8(parent->GetItemText()));
    const int position = parent->GetChildIndex(node);
    if (!file || position < 0 || position >= static_cast<int>(file->size())) return nullptr;
    return (*file)[static_cast<std::size_t>(position)];
}

// ---- Sections --------------------------------------------------------------

void KeyEdit_Quoll::ShowSection(Section section) {
    // Recorded for ChosenAction, KeepsLeftClick and Apply, which all act on the section last
    // shown.
    section_ = section;
    for (const SectionRow& row : kSections) {
        const bool shown = row.section == section;
        // Each section's list and extra controls are visible only for that section.
        if (!row.list.empty())
            if (kit::CControlUI* list = Find(row.list)) list->SetVisible(shown);
        for (std::string_view name : row.shows)
            if (!name.empty())
                if (kit::CControlUI* control = Find(name)) control->SetVisible(shown);
    }
    // The macro section shows the tree in folder view, the list otherwise.
    const bool macroShown = section == Section::Macro;
    const bool folderView = Macros().IsFolderView();
    if (kit::CControlUI* tree = Find(kMacroTree)) tree->SetVisible(macroShown && folderView);
    if (kit::CControlUI* list = Find(RowOf(Section::Macro).list))
        list->SetVisible(macroShown && !folderView);
    if (kit::CControlUI* empty = Find(kMacroEmpty))
        empty->SetVisible(macroShown &&
                          (folderView ? Macros().Folder().empty() : Macros().Flat().empty()));
    // On other layouts the LED section stays selectable, but its effect selectors are hidden, and
    // Apply stores no effects.
    if (section == Section::LedSwitch && env_.model.layout != mouse::kLayoutStrip)
        if (kit::CControlUI* selectors = Find(RowOf(Section::LedSwitch).shows[0]))
            selectors->SetVisible(false);

    if (section == Section::Keyboard) {
        // The hook lives in hook_, so resetting or replacing it ends key capture. Leaving the
        // keyboard section resets it.
        hook_ = kit::CInputHook::InstallKeyboard(
            [this](const kit::KeyboardHookEvent& event) { OnKey(event); });
    } else {
        hook_.Reset();
    }
}

void KeyEdit_Quoll::Notify(kit::TNotifyUI& msg) {
    // Section options switch the view. OK and Cancel or close end the modal with their result, and
    // reset stops the hook and ends it with OK. Modifier boxes edit the captured-key label, and
    // everything else goes to the base class.
    if (msg.IsType(kit::DUI_MSGTYPE_CLICK)) {
        for (const SectionRow& row : kSections)
            if (msg.IsSender(row.option)) return ShowSection(row.section);
        if (msg.IsSender("btn_ok_Quoll")) return Close(kResultOk);
        if (msg.IsSender("btn_cancel_Quoll") || msg.IsSender("btn_colse_Quoll"))
            return Close(kResultCancel);
        if (msg.IsSender("btn_reset_Quoll")) {
            // The slot is then taken from the current section, exactly as after a plain OK.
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

bool KeyEdit_Quoll::KeyIsForCapture(const kit::KeyboardHookEvent& event) {
    // Plain Tab and Shift+Tab move the keyboard on, and a key pressed on OK,
    // Cancel or a section is that control's: so a keyboard user captures a
    // key, then goes to OK and presses Enter.
    if (event.vkCode == kit::VK_TAB && !event.held.ctrl && !event.held.alt) return false;
    // No focus, a focus that is not a tab stop, the keyboard option or a modifier box all mean the
    // key is captured. Any other focused control keeps its key.
    const kit::CControlUI* focus = GetPaintManager().GetFocus();
    if (!focus || !focus->IsTabStop() || focus->GetName() == RowOf(Section::Keyboard).option) return true;
    for (const ModifierBox& modifier : kModifierBoxes)
        if (focus->GetName() == modifier.box) return true;
    return false;
}

void KeyEdit_Quoll::OnKey(const kit::KeyboardHookEvent& event) {
    // Key releases are ignored, and only presses are captured.
    if (event.message != kit::WM_KEYDOWN && event.message != kit::WM_SYSKEYDOWN) return;
    // A modifier key on its own is never captured. Its box is ticked instead when it is held with
    // another key.
    for (unsigned modifier : kModifierKeys)
        if (event.vkCode == modifier) return;
    if (!KeyIsForCapture(event)) return;

    // Modifiers held with the key are taken as if their boxes were ticked.
    const bool held[] = {event.held.ctrl, event.held.alt, event.held.shift, event.held.win};
    static_assert(std::size(held) == std::size(kModifierBoxes));
    for (std::size_t i = 0; i < std::size(held); ++i)
        if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(Find(kModifierBoxes[i].box)); box && held[i])
            box->SetCheck(true, false);

    // A press within kChordMilliseconds of the last one extends the capture. With the clock at
    // 1000 and then 1300, two codes combine as first * 256 + second and show as two names joined
    // by '+'. A gap of 500 ms or more, or a first press with lastKeyTime_ still 0, starts over
    // with the single code.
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
        // first is the earlier single code, so the combined value stays within 16 bits, matching
        // the p2 and p3 that ChosenAction takes from it.
        capturedCode_ = capturedCode_ * 256 + code;
        text = std::string(key_macro::KeyCodeName(first)) + "+" +
               std::string(key_macro::KeyCodeName(code));
        // A third key starts a new capture.
        lastKeyTime_ = 0;
    }
    ShowCapturedKey(std::move(text));
}

void KeyEdit_Quoll::ShowCapturedKey(std::string text) {
    // Each ticked box's name goes in front of what is already there, so with Ctrl and Shift
    // ticked, key A reads Shift+Ctrl+A.
    for (const ModifierBox& modifier : kModifierBoxes)
        if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(Find(modifier.box)); box && box->GetCheck())
            text = std::string(modifier.name) + "+" + text;
    if (kit::CControlUI* label = Find("result_key_value_Quoll")) label->SetText(text);
}

void KeyEdit_Quoll::OnModifierBox(kit::CCheckBoxUI& box, std::string_view name) {
    // Edits the label text instead of rebuilding it. Ticking puts the name in front. Unticking
    // removes the first "Name+", or else the first bare occurrence of the name. For example,
    // unticking Shift on "Shift+Ctrl+A" leaves "Ctrl+A".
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
    // The current selection of a combo or a flat list. It is -1 when the control is neither.
    kit::CControlUI* control = Find(listName);
    if (auto* combo = dynamic_cast<kit::CComboUI*>(control)) return combo->GetCurSel();
    if (auto* list = dynamic_cast<kit::CListUI*>(control)) return list->GetCurSel();
    return -1;
}

std::string KeyEdit_Quoll::ChosenUserData(std::string_view listName) const {
    // Only combo items are read for user data here. A missing control or no selection gives an
    // empty string.
    auto* combo = dynamic_cast<kit::CComboUI*>(Find(listName));
    if (!combo || combo->GetCurSel() < 0) return {};
    kit::CControlUI* item = combo->GetItemAt(combo->GetCurSel());
    return item ? item->GetUserData() : std::string();
}

bool KeyEdit_Quoll::IsBuiltInMacro(const KeyAction& action) const {
    return action.type == kTypeMacro && MacroIdOf(action) == BuiltInMacroId(env_.model.layout);
}

bool KeyEdit_Quoll::KeepsLeftClick() const {
    // Apply refuses a choice that leaves the profile with no left click. The choice keeps it when
    // it is the first mouse-button item, or, in the fire profile, the built-in macro chosen from
    // Special.
    if (section_ == Section::MouseButtons && ChosenIndex(RowOf(section_).list) == 0) return true;
    if (section_ == Section::Special && profile_ == kFireProfile) {
        const auto value = DecimalOf(ChosenUserData(RowOf(section_).list));
        if (value && IsBuiltInMacro(ActionOf(*value))) return true;
    }
    // Otherwise another slot in the profile must already hold the left button or, in the fire
    // profile, the built-in macro. The edited slot is skipped because its old action is about to
    // be replaced.
    const mouse::KeyTable& table = env_.model.keyTables[static_cast<std::size_t>(profile_)];
    for (const KeySlot& other : table) {
        if (other.index == slot_.index) continue;
        if (other.action.type == kTypeMouseButton && other.action.p1 == kLeftButton) return true;
        if (profile_ == kFireProfile && IsBuiltInMacro(other.action)) return true;
    }
    return false;
}

KeyAction KeyEdit_Quoll::ChosenAction() const {
    // A section whose selection cannot be read returns the button's old action, so OK changes
    // nothing.
    const KeyAction unchanged = slot_.action;
    const std::string_view list = RowOf(section_).list;
    switch (section_) {
        case Section::Keyboard: {
            std::uint8_t mask = 0;
            for (const ModifierBox& modifier : kModifierBoxes)
                if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(Find(modifier.box));
                    box && box->GetCheck())
                    mask |= modifier.bit;
            // A captured 0x1D04 gives p2 0x1D and p3 0x04. A single key leaves p2 at 0.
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
                // The rapid-fire entry is picked by matching the item's translated text against
                // the three captions. Any other text falls to entry 2.
                const std::size_t e = text == shell::Localisation::LookUp("*122")   ? 0
                                      : text == shell::Localisation::LookUp("*123") ? 1
                                                                                    : 2;
                const mouse::RapidFireEntry& entry = env_.model.rapidFire[e];
                // p1 packs the count code, bit 4 and, for continue, bit 7: count 3 with continue
                // gives 0x93. p2:p3 carry the 16-bit interval.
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
            // The list position is the preset number.
            const int preset = ChosenIndex(list);
            if (preset < 0) return unchanged;
            std::uint8_t variant = 1;
            // The classic mouse with five presets keeps the last two apart.
            if (env_.model.layout == mouse::kLayoutClassic && !env_.model.sevenPresets)
                variant = preset == 5 ? 2 : preset == 6 ? 3 : 1;
            // Bit 4 of p1 carries the keep-left setting, which the 0xEF mask in the caption rows
            // ignores. p3 is the value last stored from a captioned fire-macro record.
            return {kTypeFireMacro,
                    static_cast<std::uint8_t>(preset + (env_.model.keepLeft ? 0x10 : 0)), variant,
                    env_.model.fireMacroValue};
        }
        case Section::LedSwitch: {
            kit::CControlUI* option = Find(RowOf(section_).option);
            const auto value = option ? DecimalOf(option->GetUserData()) : std::nullopt;
            return value ? ActionOf(*value) : unchanged;
        }
        case Section::Macro:
            return unchanged;  // ChosenMacroAction, which may upload
    }
    return unchanged;
}

bool KeyEdit_Quoll::Apply() {
    // Checked before anything changes, so a refused choice leaves both the slot and the mouse's
    // macros as they were.
    if (!KeepsLeftClick()) {
        if (env_.warn) env_.warn(owner_, shell::Localisation::LookUp(kLeftClickLost));
        return false;
    }
    const KeyAction old = slot_.action;
    KeyAction chosen = old;
    if (section_ == Section::Macro) {
        chosen = ChosenMacroAction(old);
    } else {
        chosen = ChosenAction();
        // The old macro goes only when the button really changes: a button
        // left as it was must not point at a deleted macro.
        if (chosen != old) macroKeeper_.Release(old);
    }
    // LED effects go to the mouse only on the strip layout, the only layout where the selectors
    // are shown.
    if (section_ == Section::LedSwitch && env_.model.layout == mouse::kLayoutStrip)
        StoreLedModeData();
    slot_.action = chosen;
    return true;
}

KeyAction KeyEdit_Quoll::ChosenMacroAction(const KeyAction& old) {
    // A file node or an empty selection keeps the old action, and nothing is uploaded or released.
    bool fileNode = false;
    const key_macro::MacroEntryPtr entry = ChosenMacro(&fileNode);
    // A file node, or nothing chosen: the button and the mouse stay as they are.
    if (!entry) return old;
    // Choosing the macro the button already plays, matched by id and by name, keeps the action and
    // uploads nothing.
    if (old.type == kTypeMacro)
        for (const DeviceMacro& macro : macroKeeper_.Snapshot())
            if (macro.id == MacroIdOf(old) &&
                key_macro::SameDeviceMacroName(key_macro::DeviceMacroName(macro), entry->name))
                return old;
    // The new macro goes up before the old one goes: a refused upload then
    // leaves the button on a macro the mouse still holds.
    const key_macro::MacroUpload upload = macroKeeper_.Ensure(*entry);
    if (!upload.ok()) return old;
    macroKeeper_.Release(old);
    // Releasing may have moved the chosen macro.
    return MacroAction(macroKeeper_.IdOf(entry->name).value_or(upload.id));
}

void KeyEdit_Quoll::StoreLedModeData() {
    // A missing selector, or one with no selection, keeps its old byte. The whole array then goes
    // to the mouse in a single call.
    for (int k = 1; k <= kLedSelectors; ++k) {
        const int chosen = ChosenIndex(shell::NumberedName(kLedSelector, k));
        if (chosen >= 0)
            env_.model.ledModeData[static_cast<std::size_t>(k - 1)] =
                static_cast<std::uint8_t>(chosen);
    }
    shell::callEntry(env_.api.Devcie_Set_Led_Mode_Data_Quoll, env_.model.ledModeData.data());
}
