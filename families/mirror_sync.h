#pragma once
// Moves a Tarsel or Vimbra mouse's settings between a MirrorModel and the
// family's library: the whole read after a connection, the single-setting
// write codes and the configuration image. What the two families share lives
// here (most of it in MouseTransfers, shared with the Quoll page); each
// family's sync adds its whole-device read, its lighting and its extras.
// Worker side: it never touches a control.

#include <array>
#include <cstdint>
#include <vector>

#include "families/mirror_model.h"
#include "mouse/mouse_transfers.h"

namespace families {

inline constexpr std::size_t kMirrorImageSize = 2048;
using MirrorImage = std::array<std::uint8_t, kMirrorImageSize>;

// What a write needs besides the model, taken on the user-interface thread.
struct MirrorWriteRequest {
    int code = 0;
    int dpiLevelBeingWritten = -1;
    int keySlotBeingWritten = 0;
    int rapidFireEntry = 0;
    std::vector<mouse::KeySlotWrite> rapidFireSlots;
    std::vector<int> fireMacroRecords;  // the records a fire-macro write sends
    unsigned editedFields = 0;          // what the edit changed (edited_fields.h, vimbra_sync.h)
};

class MirrorSync {
  public:
    // `fireMacros`: how many fire macros the family's mice hold.
    MirrorSync(const mouse::MouseEntryPoints& api, int fireMacros);
    virtual ~MirrorSync() = default;

    int Open(int vid, int pid, int optionFlag) const { return shared_.Open(vid, pid, optionFlag); }
    // The whole-device read, then every group in the family's order: 0 when
    // read, the library's damaged-configuration result, or another failure.
    int ReadAll(MirrorModel& model, int keyCount) const;
    // The single-setting codes; true when the mouse took every call. A code
    // that sends values the edit did not change reads the mouse first and
    // sends those as the mouse holds them; false, with nothing sent, when it
    // cannot.
    bool Write(const MirrorWriteRequest& request, const MirrorModel& model) const;
    // The mouse's configuration image, and a whole image written to it; the
    // library refuses one whose block checksums do not match.
    virtual bool SaveImage(MirrorImage& image) const;
    bool WriteImage(const MirrorImage& image) const;
    bool RegisterChangeCallback(shell::DeviceChangeCallback callback, void* user) const;
    int FireMacroCount() const { return fireMacros_; }

  protected:
    virtual int ReadWhole() const = 0;
    virtual void ReadLighting(MirrorModel& model) const = 0;
    virtual bool WriteLighting(const MirrorModel& model) const = 0;
    // After the lighting: what only this family reads, and its own codes.
    virtual void ReadExtras(MirrorModel&) const {}
    virtual bool WriteExtra(const MirrorWriteRequest&, const MirrorModel&) const { return true; }
    // The whole-device read again, tried again when a transfer failed
    // midway: the getters then give what the mouse holds now.
    bool ReadMouseNow() const;

    const mouse::MouseEntryPoints api_;
    const mouse::MouseTransfers shared_;

  private:
    const int fireMacros_;
};

}  // namespace families
