#include "families/mirror_sync.h"

#include "families/mirror_write_code.h"

namespace families {

using shell::callEntry;

MirrorSync::MirrorSync(const quoll_page::MouseEntryPoints& api, int fireMacros)
    : api_(api), shared_(api_), fireMacros_(fireMacros) {}

int MirrorSync::ReadAll(MirrorModel& model, int keyCount) const {
    const int whole = ReadWhole();
    if (whole != 0) return whole;
    shared_.ReadKeyMode(model);
    shared_.ReadDeviceMacros(model);
    shared_.ReadRapidFire(model);
    for (int profile = 0; profile < model.ProfileCount(); ++profile)
        shared_.ReadKeyTable(model, profile, keyCount);
    shared_.ReadFireMacros(model, fireMacros_);
    shared_.ReadDpi(model);
    shared_.ReadReportRate(model.reportRate);
    ReadLighting(model);
    ReadExtras(model);
    return 0;
}

bool MirrorSync::Write(const MirrorWriteRequest& request, const MirrorModel& model) const {
    switch (request.code) {
        case kWriteKeyMode:
            return shared_.WriteKeyMode(model);
        case kWriteDpi:
            return shared_.WriteDpi(request.dpiLevelBeingWritten, model);
        case kWriteKey:
            return shared_.WriteCurrentKey(request.keySlotBeingWritten, model);
        case kWriteReportRate:
            return shared_.WriteReportRate(model);
        case kWriteLighting:
            return WriteLighting(model);
        case kWriteFireMacro:
            return shared_.WriteFireMacros(request.fireMacroRecords, model);
        default:
            if (request.code >= kWriteFireKey1 && request.code <= kWriteFireKey3)
                return shared_.WriteRapidFire(request.rapidFireEntry, request.rapidFireSlots,
                                              model);
            return WriteExtra(request.code, model);
    }
}

bool MirrorSync::SaveImage(MirrorImage& image) const {
    return callEntry(api_.EEPROM_Save_Configuration, image.data()) == 0;
}

bool MirrorSync::WriteImage(const MirrorImage& image, bool skipCheck) const {
    return callEntry(api_.EEPROM_Write_Configuration, image.data(),
                     static_cast<unsigned char>(skipCheck ? 1 : 0)) == 0;
}

bool MirrorSync::RegisterChangeCallback(shell::DeviceChangeCallback callback, void* user) const {
    return callEntry(api_.Device_SetCallBack, callback, user) == 0;
}

}  // namespace families
