#pragma once
// Keeping the mouse's macro area in step with the buttons: a macro chosen
// for a button is uploaded unless the mouse holds one of that name (letter
// case ignored); a macro no button uses any more is deleted, and every other
// button that pointed at a macro which moved is written again with its new
// address. Runs on the user-interface thread with the key dialog open.
//
// Refused before anything is sent: a name of more than 8 UTF-16 units (the
// mouse's name buffer) and events of more than 224 bytes (a file record; the
// editors never make larger ones).

#include <optional>
#include <string>
#include <vector>

#include "key_macro/device_macro_list.h"
#include "key_macro/macro_entry.h"
#include "mouse/quoll_model.h"
#include "shell/device_api.h"

namespace key_macro {

enum class UploadResult { Reused, Uploaded, NameTooLong, EventsTooLong, EmptyName, DeviceRefused };

struct MacroUpload {
    UploadResult result = UploadResult::DeviceRefused;
    int id = 0;  // the device macro's address when Reused or Uploaded
    bool ok() const { return result == UploadResult::Reused || result == UploadResult::Uploaded; }
};

class DeviceMacroKeeper {
  public:
    // `slotProfile` and `slotIndex` name the button being edited, which the
    // repointing leaves alone. The model's device macros at construction are
    // the snapshot buttons are matched against by name.
    DeviceMacroKeeper(mouse::QuollModel& model, const shell::QuollEntryPoints& api,
                      int slotProfile, int slotIndex);

    // The device macro for `entry`, uploading it when needed. After an
    // upload the list is reloaded and the other buttons repointed.
    MacroUpload Ensure(const MacroEntry& entry);

    // Deletes the device macro `old` refers to when this button is its only
    // user; then reloads the list and repoints. True when it deleted one.
    bool Release(const mouse::KeyAction& old);

    // The id of the device macro named `name` (case ignored) now.
    std::optional<int> IdOf(std::u16string_view name) const;

    const DeviceMacroList& Snapshot() const { return snapshot_; }

  private:
    void Reload();
    void Repoint();

    mouse::QuollModel& model_;
    const shell::QuollEntryPoints& api_;
    int slotProfile_;
    int slotIndex_;
    DeviceMacroList snapshot_;
};

// The 16-byte name buffer of an upload: big-endian UTF-16, zero padded;
// nullopt when the name does not fit.
std::optional<mouse::DeviceMacro> DeviceMacroOf(const MacroEntry& entry);

}  // namespace key_macro
