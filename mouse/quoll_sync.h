#pragma once
// Moves the Quoll settings between a QuollModel and the mouse through the
// bound Quoll entry points: the whole read after a connection and the write
// kinds that change single settings. Runs on the shell's worker (or, for an
// arrival, the user-interface thread) on a model copy of its own; it never
// touches a control.

#include <array>
#include <vector>

#include "mouse/mouse_transfers.h"
#include "mouse/quoll_model.h"
#include "shell/device_api.h"

namespace mouse {

// What a write needs besides the model, taken on the user-interface thread
// when the request was made.
struct QuollWriteRequest {
    int kind = 0;
    int dpiLevelBeingWritten = -1;  // 1-based; -1: only the current level and the count
    int keySlotBeingWritten = 0;
    int rapidFireEntry = 0;
    std::vector<KeySlotWrite> rapidFireSlots;  // key slots the entry's change rewrote
    int stripIndex = 0;                        // the light-strip effect being edited
    unsigned editedFields = 0;                 // what the edit changed (edited_fields.h)
};

class QuollSync {
  public:
    explicit QuollSync(const shell::QuollEntryPoints& api) : api_(api) {}

    // InitMCUDevice_Quoll; 0 = opened.
    int Open(int vid, int pid, int optionFlag) const;

    // Everything after the open: 0 when read, QUOLL_E_UNEXPECTED when the
    // mouse's stored configuration is damaged, another error when the mouse
    // would not give its memory. A failing getter leaves only its own field
    // as it was.
    int ReadAll(QuollModel& model, int keyCount) const;

    // The single-setting write kinds (profile, DPI, key, rapid fire, report
    // rate, lighting, strip colour, strip sound, LED power); true when the
    // mouse took every call. Other kinds do nothing here. A kind that sends
    // values the edit did not change reads the mouse first and sends those
    // as the mouse holds them; false, with nothing sent, when it cannot.
    bool Write(const QuollWriteRequest& request, const QuollModel& model) const;

    // Only the report rate, after the mouse restarted for a new one.
    bool ReadReportRate(int& rate) const;

    // The parts of the read, in the order ReadAll uses them.
    void ReadDeviceMacros(QuollModel& model) const;
    void ReadRapidFire(QuollModel& model) const;
    bool ReadKeyTable(QuollModel& model, int profile, int keyCount) const;
    void ReadFireMacros(QuollModel& model, int count) const;
    bool ReadDpi(QuollModel& model) const;
    void ReadLighting(QuollModel& model) const;
    void ReadStrip(QuollModel& model) const;

  private:
    MouseTransfers Shared() const;
    // The whole-device read, tried again when a transfer failed midway.
    int ReadWholeImage(int& layout) const;
    // The mouse's own DPI levels or lighting into `model`, read now.
    bool ReadDpiNow(QuollModel& model) const;
    bool ReadLightingNow(QuollModel& model) const;

    const shell::QuollEntryPoints& api_;
};

}  // namespace mouse
