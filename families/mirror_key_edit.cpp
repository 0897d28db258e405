#include "families/mirror_key_edit.h"

#include "key_macro/key_edit_quoll.h"

namespace families {
namespace {

// The family's settings as the dialog sees them: a classic Quoll mouse with
// the family's number of profiles.
struct KeyEditView : mouse::QuollModel {
    explicit KeyEditView(const MirrorModel& model) : profiles(model.ProfileCount()) {
        static_cast<mouse::MouseModel&>(*this) = model;
    }
    int ProfileCount() const override { return profiles; }
    int profiles;
};

}  // namespace

bool EditMirrorKey(kit::WindowHandle owner, mouse::KeySlot& slot, MirrorModel& model,
                   const mouse::MouseEntryPoints& api) {
    KeyEditView view(model);
    const shell::QuollEntryPoints table = mouse::QuollShaped(api);
    KeyEdit_Quoll::Environment environment = KeyEdit_Quoll::DesktopEnvironment();
    KeyEdit_Quoll dialog(owner, slot,
                         KeyEdit_Quoll::Environment{view, table, environment.clock, environment.warn});
    const bool confirmed = dialog.Show();
    // The dialog may have removed a macro and rewritten the keys that used it.
    static_cast<mouse::MouseModel&>(model) = view;
    return confirmed;
}

}  // namespace families
