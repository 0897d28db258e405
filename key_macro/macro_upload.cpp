#include "key_macro/macro_upload.h"

namespace key_macro {

DeviceMacroKeeper::DeviceMacroKeeper(quoll_page::QuollModel& model, const shell::QuollEntryPoints& api,
                                     int slotProfile, int slotIndex)
    : model_(model), api_(api), slotProfile_(slotProfile), slotIndex_(slotIndex),
      snapshot_(model.deviceMacros) {}
MacroUpload DeviceMacroKeeper::Ensure(const MacroEntry&) { return {}; }
bool DeviceMacroKeeper::Release(const quoll_page::KeyAction&) { return false; }
std::optional<int> DeviceMacroKeeper::IdOf(std::u16string_view) const { return std::nullopt; }
void DeviceMacroKeeper::Reload() {}
void DeviceMacroKeeper::Repoint() {}
std::optional<quoll_page::DeviceMacro> DeviceMacroOf(const MacroEntry&) { return std::nullopt; }

}  // namespace key_macro
