/*
 * Drives the Corvix-mode library, which keeps every setting in the mouse. ReadAll reads the whole
 * model, including fire entries, LED settings, switches and press types. Stage sends each group's
 * changed values to the library's staged copy, and Commit asks the library to write them all. A
 * nonzero entry-point result counts as failure and ends the method at that call. Images move whole
 * through GetImage and SetImage, and RegisterChangeCallback passes the library a device-change
 * callback.
 */
#include "families/corvix_mouse_link.h"

namespace families {

using shell::callEntry;

// The model is ignored because this mode takes no LED/DPI word at opening.
int CorvixMouseLink::Open(int vid, int pid, const CorvixModel&) {
    return callEntry(api_.InitMCUDevice_Corvix, vid, pid);
}

int CorvixMouseLink::ReadWhole() { return callEntry(api_.ReadMCUDevice_Corvix); }

// Reads in this order: keys, fire entries, fire key, DPI, LED, switches, press types, key mode. A
// failure leaves the fields already read overwritten.
bool CorvixMouseLink::ReadAll(CorvixModel& m) {
    for (int t = 0; t < kCorvixKeyTables; ++t)
        for (int k = 0; k < kCorvixKeys; ++k) {
            CorvixKey& key = m.keys[t][k];
            if (callEntry(api_.Device_Get_Pro_File_Data_Corvix, t, k, &key.type, &key.p1, &key.p2)) return false;
        }
    for (int e = 0; e < kCorvixFireEntries; ++e) {
        CorvixFireEntry& f = m.fire[e];
        // Each fire entry takes four calls: its three data bytes, its colour (blue first, entry
        // index last), its Y axis, and its 24-byte buffer.
        if (callEntry(api_.Device_Get_Fire_Macro_Data_Corvix, e, &f.data[0], &f.data[1], &f.data[2]) ||
            callEntry(api_.Device_Get_Fire_RGB_Corvix, &f.colour.blue, &f.colour.green, &f.colour.red, e) ||
            callEntry(api_.Device_Get_Fire_YAxis_Corvix, e, &f.yAxis) ||
            callEntry(api_.Device_Get_Fire_Buffer_Corvix, e, f.buffer.data(), kCorvixFireBufferBytes))
            return false;
    }
    if (callEntry(api_.Device_Get_Fire_Count_Corvix, &m.fireCount) ||
        callEntry(api_.Device_Get_Fire_Time_Corvix, &m.fireTime) ||
        callEntry(api_.Device_Get_CPI_Step_Corvix, &m.cpiStep) ||
        callEntry(api_.Device_Get_Current_CPI_Corvix, &m.currentLevel))
        return false;
    for (int l = 0; l < kCorvixDpiLevels; ++l) {
        CorvixColour& c = m.dpiColour[l];
        // The value getter counts the level from 0 and the colour getter from 1.
        if (callEntry(api_.Device_Get_CPI_Value_Corvix, &m.dpi[l], l) ||
            callEntry(api_.Device_Get_CPI_RGB_Corvix, &c.blue, &c.green, &c.red, l + 1))
            return false;
    }
    auto& s = m.switches;
    // The chain is evaluated left to right, so the first failing getter skips the rest, and the
    // key mode is read last.
    return !callEntry(api_.Device_Get_Led_On_Off_Corvix, &m.ledOn) &&
           !callEntry(api_.Device_Get_MCULED_Control_Corvix, &m.ledControl) &&
           !callEntry(api_.Device_Get_MCULED_Current_Mode_Corvix, &m.ledMode) &&
           !callEntry(api_.Device_Get_MCULED_Current_Step_Corvix, &m.ledStep) &&
           !callEntry(api_.Device_Get_LedSpecialKeys_Corvix, &s[0], &s[1], &s[2], &s[3]) &&
           !callEntry(api_.Device_Get_MiddleKey_Press_Type_Corvix, &m.pressTypes[0]) &&
           !callEntry(api_.Device_Get_CPIKey_Press_Type_Corvix, &m.pressTypes[1]) &&
           !callEntry(api_.Device_Get_GunKey_Press_Type_Corvix, &m.pressTypes[2]) &&
           !callEntry(api_.Device_Get_Key_Mode_Corvix, &m.keyMode);
}

// Compares against `before`, so only values the user edited reach the staged copy. A group without
// edits returns true with no library call.
bool CorvixMouseLink::Stage(Group group, const CorvixModel& m, const CorvixModel& before) {
    // Each setter only for a value the user changed.
    const auto set = [](bool changed, auto call) { return !changed || call() == 0; };
    switch (group) {
        case Group::KeyMode:
            return set(m.keyMode != before.keyMode, [&] { return callEntry(api_.Device_Set_Key_Mode_Corvix, m.keyMode); });
        case Group::Keys:
            for (int t = 0; t < kCorvixKeyTables; ++t)
                for (int k = 0; k < kCorvixKeys; ++k) {
                    const CorvixKey& key = m.keys[t][k];
                    if (!set(key != before.keys[t][k], [&] {
                            return callEntry(api_.Device_Set_Pro_File_Data_Corvix, t, k, key.type, key.p1, key.p2);
                        }))
                        return false;
                }
            return true;
        case Group::Fire:
            return set(m.fireCount != before.fireCount,
                       [&] { return callEntry(api_.Device_Set_Fire_Count_Corvix, m.fireCount); }) &&
                   set(m.fireTime != before.fireTime,
                       [&] { return callEntry(api_.Device_Set_Fire_Time_Corvix, m.fireTime); });
        case Group::Dpi:
            // The current level is compared and sent as the full int, not as a masked byte.
            if (!set(m.cpiStep != before.cpiStep, [&] { return callEntry(api_.Device_Set_CPI_Step_Corvix, m.cpiStep); }) ||
                !set(m.currentLevel != before.currentLevel,
                     [&] { return callEntry(api_.Device_Set_Current_CPI_Corvix, m.currentLevel); }))
                return false;
            for (int l = 0; l < kCorvixDpiLevels; ++l) {
                const CorvixColour& c = m.dpiColour[l];
                if (!set(m.dpi[l] != before.dpi[l], [&] { return callEntry(api_.Device_Set_CPI_Value_Corvix, m.dpi[l], l); }) ||
                    !set(c != before.dpiColour[l],
                         [&] { return callEntry(api_.Device_Set_CPI_RGB_Corvix, c.blue, c.green, c.red, l + 1); }))
                    return false;
            }
            return true;
        case Group::Led:
            return set(m.ledOn != before.ledOn, [&] { return callEntry(api_.Device_Set_Led_On_Off_Corvix, m.ledOn); }) &&
                   set(m.ledControl != before.ledControl,
                       [&] { return callEntry(api_.Device_Set_MCULED_Control_Corvix, m.ledControl); }) &&
                   set(m.ledMode != before.ledMode,
                       [&] { return callEntry(api_.Device_Set_MCULED_Current_Mode_Corvix, m.ledMode); }) &&
                   set(m.ledStep != before.ledStep,
                       [&] { return callEntry(api_.Device_Set_MCULED_Current_Step_Corvix, m.ledStep); });
        case Group::Switches: {
            // One setter takes the four together.
            const auto& s = m.switches;
            // The whole array is compared, so changing one switch sends all four.
            return set(s != before.switches,
                       [&] { return callEntry(api_.Device_Set_LedSpecialKeys_Corvix, s[0], s[1], s[2], s[3]); });
        }
        case Group::PressTypes:
            return set(m.pressTypes[0] != before.pressTypes[0],
                       [&] { return callEntry(api_.Device_Set_MiddleKey_Press_Type_Corvix, m.pressTypes[0]); }) &&
                   set(m.pressTypes[1] != before.pressTypes[1],
                       [&] { return callEntry(api_.Device_Set_CPIKey_Press_Type_Corvix, m.pressTypes[1]); }) &&
                   set(m.pressTypes[2] != before.pressTypes[2],
                       [&] { return callEntry(api_.Device_Set_GunKey_Press_Type_Corvix, m.pressTypes[2]); });
        // The three data bytes and yAxis are never staged. An entry whose colour and buffer match
        // `before` issues no call, even if its data bytes or yAxis differ.
        case Group::FireMacros:
            // The library takes a fire entry as its colour and its buffer.
            for (int e = 0; e < kCorvixFireEntries; ++e) {
                const CorvixFireEntry& f = m.fire[e];
                const CorvixFireEntry& was = before.fire[e];
                if (!set(f.colour != was.colour,
                         [&] { return callEntry(api_.Device_Set_Fire_RGB_Corvix, f.colour.blue, f.colour.green, f.colour.red, e); }) ||
                    !set(f.buffer != was.buffer, [&] {
                        return callEntry(api_.Device_Set_Fire_Buffer_Corvix, e, f.buffer.data(), kCorvixFireBufferBytes);
                    }))
                    return false;
            }
            return true;
    }
    // Reached only for a Group value outside the listed enumerators.
    return false;
}

// Writes only what Stage has already put in the library's copy.
bool CorvixMouseLink::Commit(const CorvixModel&) { return !callEntry(api_.WriteMCUDevice_Corvix); }

bool CorvixMouseLink::GetImage(std::vector<std::uint8_t>& image) {
    // The buffer is resized to ImageSize() zero bytes before the library fills it.
    image.assign(ImageSize(), 0);
    return !callEntry(api_.Device_Get_Device_Data_Corvix, image.data(), static_cast<int>(image.size()));
}

bool CorvixMouseLink::SetImage(const std::vector<std::uint8_t>& image) {
    return !callEntry(api_.Device_Set_Device_Data_Corvix, image.data(), static_cast<int>(image.size()), 0);
}

// The entry point's result is discarded, so a failed registration goes unreported.
void CorvixMouseLink::RegisterChangeCallback(shell::DeviceChangeCallback callback, void* user) {
    callEntry(api_.Device_SetCallBack_Corvix, callback, user);
}

}  // namespace families
