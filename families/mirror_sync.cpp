/*
 * MirrorSync moves a mouse's settings between a MirrorModel and the library's entry points.
 * ReadAll first runs the family's whole-device read through the virtual ReadWhole, then fills each
 * shared group through MouseTransfers, then the family's own lighting and extras. Write dispatches
 * on the request code. For the DPI and lighting codes, when the edit did not change every value
 * the write sends, it reads the mouse into a copy of the model, merges the edit into that copy and
 * sends the copy. The image and callback calls go straight to the library and count a zero result
 * as success.
 */
#include "families/mirror_sync.h"

#include "families/mirror_write_code.h"
#include "mouse/edited_fields.h"

namespace families {

using shell::callEntry;
namespace edited = mouse::edited;

namespace {
// A transfer that failed midway is tried again before the write gives up.
constexpr int kReadAttempts = 3;
}  // namespace

// shared_ is built from the member api_, which is declared before it and so is already
// initialised.
MirrorSync::MirrorSync(const mouse::MouseEntryPoints& api, int fireMacros)
    : api_(api), shared_(api_), fireMacros_(fireMacros) {}

int MirrorSync::ReadAll(MirrorModel& model, int keyCount) const {
    const int whole = ReadWhole();
    // A nonzero result from the whole-device read is passed on unchanged, and the model is left
    // untouched.
    if (whole != 0) return whole;
    shared_.ReadKeyMode(model);
    shared_.ReadDeviceMacros(model);
    shared_.ReadRapidFire(model);
    // One key table is read for each profile the model reports.
    for (int profile = 0; profile < model.ProfileCount(); ++profile)
        shared_.ReadKeyTable(model, profile, keyCount);
    shared_.ReadFireMacros(model, fireMacros_);
    shared_.ReadDpi(model);
    shared_.ReadReportRate(model.reportRate);
    ReadLighting(model);
    ReadExtras(model);
    return 0;
}

bool MirrorSync::ReadMouseNow() const {
    // Makes up to kReadAttempts (3) reads. QUOLL_E_UNEXPECTED stops the loop at once, while any
    // other nonzero result is tried again.
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const int result = ReadWhole();
        if (result == 0) return true;
        if (result == QUOLL_E_UNEXPECTED) return false;
    }
    return false;
}

bool MirrorSync::Write(const MirrorWriteRequest& request, const MirrorModel& model) const {
    const unsigned fields = request.editedFields;
    switch (request.code) {
        case kWriteKeyMode:
            return shared_.WriteKeyMode(model);
        case kWriteDpi: {
            const int level = request.dpiLevelBeingWritten;
            // When the write sends only values the edit changed, the model is sent as it is, with
            // no read first.
            if (!edited::NeedsMouseValues(fields, edited::DpiWriteSends(level)))
                return shared_.WriteDpi(level, model);
            // The merge works on a copy, so the caller's model is never changed. If either read
            // fails, the write returns false before anything is sent.
            MirrorModel mouse = model;
            if (!ReadMouseNow() || !shared_.ReadDpi(mouse)) return false;
            edited::TakeDpiEdit(level, fields, model, mouse);
            return shared_.WriteDpi(level, mouse);
        }
        case kWriteKey:
            return shared_.WriteCurrentKey(request.keySlotBeingWritten, model);
        case kWriteReportRate:
            return shared_.WriteReportRate(model);
        case kWriteLighting: {
            // ReadLighting returns nothing, so only the whole-device read can stop this write.
            if (!edited::NeedsMouseValues(fields, edited::kLightingAll)) return WriteLighting(model);
            MirrorModel mouse = model;
            if (!ReadMouseNow()) return false;
            ReadLighting(mouse);
            edited::TakeLightingEdit(fields, model, mouse);
            return WriteLighting(mouse);
        }
        case kWriteFireMacro:
            return shared_.WriteFireMacros(request.fireMacroRecords, model);
        default:
            // The range check is inclusive, so kWriteFireKey1 through kWriteFireKey3 all send
            // rapid fire. Every other code goes to WriteExtra, which returns true unless a family
            // overrides it.
            if (request.code >= kWriteFireKey1 && request.code <= kWriteFireKey3)
                return shared_.WriteRapidFire(request.rapidFireEntry, request.rapidFireSlots,
                                              model);
            return WriteExtra(request, model);
    }
}

bool MirrorSync::SaveImage(MirrorImage& image) const {
    return callEntry(api_.EEPROM_Save_Configuration, image.data()) == 0;
}

bool MirrorSync::WriteImage(const MirrorImage& image) const {
    return callEntry(api_.EEPROM_Write_Configuration, image.data(), static_cast<unsigned char>(0)) == 0;
}

bool MirrorSync::RegisterChangeCallback(shell::DeviceChangeCallback callback, void* user) const {
    return callEntry(api_.Device_SetCallBack, callback, user) == 0;
}

}  // namespace families
