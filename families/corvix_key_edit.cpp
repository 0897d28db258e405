#include "families/corvix_key_edit.h"

#include "families/corvix_key_assignment.h"
#include "key_macro/key_edit_quoll.h"

namespace families {
namespace {

// The page's key tables as the dialog sees them: a classic Quoll mouse with
// the Corvix's two tables and no macros.
struct KeyEditView : mouse::QuollModel {
    explicit KeyEditView(const mouse::MouseModel& tables) {
        currentProfile = tables.currentProfile;
        keyTables = tables.keyTables;
    }
    int ProfileCount() const override { return kCorvixKeyTables; }
};

}  // namespace

bool EditCorvixKey(kit::WindowHandle owner, mouse::KeySlot& slot, const mouse::MouseModel& tables) {
    KeyEditView view(tables);
    static const shell::QuollEntryPoints noEntryPoints{};
    KeyEdit_Quoll::Environment environment = KeyEdit_Quoll::DesktopEnvironment();
    const std::optional<CorvixKey> current = CorvixKeyOfAction(slot.action);
    KeyEdit_Quoll dialog(owner, slot,
                         KeyEdit_Quoll::Environment{view, noEntryPoints, environment.clock, environment.warn, nullptr,
                                                    CorvixCanHold,
                                                    current ? CorvixKeyCaption(*current) : std::string()});
    return dialog.Show();
}

}  // namespace families
