/*
 * Turns macro file entries into device macro records and keeps the model's device macro list, and
 * the buttons' references to it, consistent with the mouse. Ensure reuses a device macro of the
 * same name or uploads a new one. Release deletes a macro that only a single button refers to.
 * After either change the list is reloaded from the device, which can give macros new ids. Repoint
 * then maps each other button's old id to a name through the snapshot taken at construction, and
 * that name to its current id.
 */
#include "key_macro/macro_upload.h"

#include "key_macro/macro_hex_file.h"

namespace key_macro {
namespace {

using mouse::DeviceMacro;
using mouse::KeyAction;
using mouse::KeySlot;

// Key action type of a button bound to a device macro; its p1 and p2 hold the macro's id.
constexpr std::uint8_t kTypeMacro = 0x10;

// Id 0x0123 is stored as p1 0x01 and p2 0x23; MacroAction builds the reverse with p3 zero.
int MacroIdOf(const KeyAction& action) { return action.p1 << 8 | action.p2; }
KeyAction MacroAction(int id) {
    return {kTypeMacro, static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id & 0xFF), 0};
}

// Searches the list it is given, not the model, so Repoint can find names from before the reload.
std::optional<std::u16string> NameOf(const DeviceMacroList& list, int id) {
    for (const DeviceMacro& macro : list)
        if (macro.id == id) return DeviceMacroName(macro);
    return std::nullopt;
}

}  // namespace

std::optional<DeviceMacro> DeviceMacroOf(const MacroEntry& entry) {
    if (entry.name.size() > kMacroNameUnits) return std::nullopt;
    DeviceMacro macro;
    for (std::size_t i = 0; i < entry.name.size(); ++i) {
        // Each UTF-16 unit goes high byte first: "Ab" fills 00 41 00 62.
        macro.header[2 * i] = static_cast<std::uint8_t>(entry.name[i] >> 8);
        macro.header[2 * i + 1] = static_cast<std::uint8_t>(entry.name[i] & 0xFF);
    }
    macro.events = entry.events;
    // The mouse finds the next macro after the terminator: an upload
    // without one would swallow the macro behind it.
    if (macro.events.empty() || macro.events.back() != 0x00) macro.events.push_back(0x00);
    return macro;
}

// The snapshot is a copy taken before any upload or delete; Repoint needs it to know what each old
// id was called.
DeviceMacroKeeper::DeviceMacroKeeper(mouse::QuollModel& model, const shell::QuollEntryPoints& api,
                                     int slotProfile, int slotIndex)
    : model_(model), api_(api), slotProfile_(slotProfile), slotIndex_(slotIndex),
      snapshot_(model.deviceMacros) {}

std::optional<int> DeviceMacroKeeper::IdOf(std::u16string_view name) const {
    for (const DeviceMacro& macro : model_.deviceMacros)
        if (SameDeviceMacroName(DeviceMacroName(macro), name)) return macro.id;
    return std::nullopt;
}

MacroUpload DeviceMacroKeeper::Ensure(const MacroEntry& entry) {
    if (entry.name.empty()) return {UploadResult::EmptyName};
    if (entry.name.size() > kMacroNameUnits) return {UploadResult::NameTooLong};
    // A macro already on the mouse is reused by name alone, without comparing its events.
    if (const std::optional<int> id = IdOf(entry.name)) return {UploadResult::Reused, *id};
    const std::optional<DeviceMacro> upload = DeviceMacroOf(entry);
    if (!upload) return {UploadResult::NameTooLong};
    if (upload->events.size() > kMacroEventBytes) return {UploadResult::EventsTooLong};
    // -1 is passed in the position argument here, while Release passes the macro's list position.
    if (shell::callEntry(api_.Device_Set_Macro_Data_Quoll, -1, upload->header.data(),
                         upload->events.data(), static_cast<int>(upload->events.size())) != 0)
        return {UploadResult::DeviceRefused};
    Reload();
    if (model_.deviceMacros.empty()) return {UploadResult::DeviceRefused};
    // The new macro's id is taken from the last entry of the reloaded list.
    const int id = model_.deviceMacros.back().id;
    Repoint();
    return {UploadResult::Uploaded, id};
}

bool DeviceMacroKeeper::Release(const KeyAction& old) {
    if (old.type != kTypeMacro) return false;
    const int id = MacroIdOf(old);
    const auto& macros = model_.deviceMacros;
    int position = -1;
    for (std::size_t k = 0; k < macros.size(); ++k)
        if (macros[k].id == id) {
            position = static_cast<int>(k);
            break;
        }
    if (position < 0) return false;
    // Users are counted over every profile's key table, the edited button included. A macro shared
    // by other buttons is kept, and with no users nothing is deleted.
    int users = 0;
    for (int p = 0; p < model_.ProfileCount(); ++p)
        for (const KeySlot& slot : model_.keyTables[static_cast<std::size_t>(p)])
            if (slot.action.type == kTypeMacro && MacroIdOf(slot.action) == id) ++users;
    if (users != 1) return false;
    // Deleting calls the same entry with the macro's list position and no data.
    if (shell::callEntry(api_.Device_Set_Macro_Data_Quoll, position, nullptr, nullptr, 0) != 0)
        return false;
    Reload();
    Repoint();
    return true;
}

void DeviceMacroKeeper::Reload() { model_.deviceMacros = ReloadDeviceMacros(api_); }

void DeviceMacroKeeper::Repoint() {
    for (int p = 0; p < model_.ProfileCount(); ++p) {
        for (KeySlot& slot : model_.keyTables[static_cast<std::size_t>(p)]) {
            if (p == slotProfile_ && slot.index == slotIndex_) continue;
            if (slot.action.type != kTypeMacro) continue;
            // Slots whose id was not in the snapshot, or whose name no longer exists on the mouse,
            // are left as they are.
            const std::optional<std::u16string> name = NameOf(snapshot_, MacroIdOf(slot.action));
            if (!name) continue;
            const std::optional<int> id = IdOf(*name);
            if (!id) continue;
            const KeyAction moved = MacroAction(*id);
            // Only slots whose id actually changed are written, both to the model and to the
            // mouse, with 1-based profile and key numbers.
            if (moved == slot.action) continue;
            slot.action = moved;
            shell::callEntry(api_.Devcie_Set_Macro_Key_Quoll, p + 1, slot.index + 1, moved.type,
                             moved.p1, moved.p2, moved.p3);
        }
    }
}

}  // namespace key_macro
