#include "families/mirror_key_edit.h"

#include "key_macro/key_edit_quoll.h"

namespace families {
namespace {

// The family's settings as the dialog sees them: a classic Quoll mouse with
// the family's number of profiles.
struct KeyEditView : quoll_page::QuollModel {
    explicit KeyEditView(const MirrorModel& model) : profiles(model.ProfileCount()) {
        static_cast<quoll_page::MouseModel&>(*this) = model;
    }
    int ProfileCount() const override { return profiles; }
    int profiles;
};

}  // namespace

bool EditMirrorKey(kit::WindowHandle owner, quoll_page::KeySlot& slot, MirrorModel& model,
                   const quoll_page::MouseEntryPoints& api) {
    KeyEditView view(model);
    const shell::QuollEntryPoints table = quoll_page::QuollShaped(api);
    KeyEdit_Quoll::Environment environment = KeyEdit_Quoll::DesktopEnvironment();
    KeyEdit_Quoll dialog(owner, slot,
                         KeyEdit_Quoll::Environment{view, table, environment.clock, environment.warn});
    const bool confirmed = dialog.Show();
    // The dialog may have removed a macro and rewritten the keys that used it.
    static_cast<quoll_page::MouseModel&>(model) = view;
    return confirmed;
}

}  // namespace families
