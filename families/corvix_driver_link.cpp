/*
 * Drives the Corvix driver-mode library through its entry table. Open hands over the program's
 * LED/DPI word, ReadWhole loads the library's copy, and ReadAll moves that copy into a
 * CorvixModel. Stage sends one group's changed values to the library's staged copy, and Commit
 * sends the LED/DPI word and then asks the library to write. A nonzero result from an entry point
 * counts as failure: Open and ReadWhole return it as it is, and the other methods return false at
 * the first one. Fire entries, LED settings, switches and press types are never read or staged
 * through this class.
 */
#include "families/corvix_driver_link.h"

namespace families {

using shell::callEntry;

// The four bytes go lowest first. With currentLevel 2, ledOn 1, ledMode 3 and ledStep 0, the entry
// point receives 2, 1, 3, 0.
int CorvixDriverLink::Open(int vid, int pid, const CorvixModel& model) {
    const auto b = model.LedDpiBytes();
    return callEntry(api_.InitMCUDevice_Corvix_Driver, vid, pid, b[0], b[1], b[2], b[3]);
}

int CorvixDriverLink::ReadWhole() { return callEntry(api_.ReadMCUDevice_Corvix_Driver); }

// Reads the library's copy that ReadWhole loads. If a call fails, the fields read before it have
// already been overwritten and stay so.
bool CorvixDriverLink::ReadAll(CorvixModel& m) {
    for (int t = 0; t < kCorvixKeyTables; ++t)
        for (int k = 0; k < kCorvixKeys; ++k) {
            CorvixKey& key = m.keys[t][k];
            if (callEntry(api_.Device_Get_Pro_File_Data_Corvix_Driver, t, k, &key.type, &key.p1, &key.p2))
                return false;
        }
    // The LED settings stay the program's: the mouse was given them at opening.
    if (callEntry(api_.Device_Get_Fire_Count_Corvix_Driver, &m.fireCount) ||
        callEntry(api_.Device_Get_Fire_Time_Corvix_Driver, &m.fireTime) ||
        callEntry(api_.Device_Get_CPI_Step_Corvix_Driver, &m.cpiStep) ||
        callEntry(api_.Device_Get_Current_CPI_Corvix_Driver, &m.currentLevel))
        return false;
    for (int l = 0; l < kCorvixDpiLevels; ++l) {
        CorvixColour& c = m.dpiColour[l];
        // The value getter counts the level from 0 and the colour getter from 1, so level 0's
        // colour is asked for as 1. Colours come back blue first.
        if (callEntry(api_.Device_Get_CPI_Value_Corvix_Driver, &m.dpi[l], l) ||
            callEntry(api_.Device_Get_CPI_RGB_Corvix_Driver, &c.blue, &c.green, &c.red, l + 1))
            return false;
    }
    // The key mode is read last, and its nonzero failure code is turned into false.
    return !callEntry(api_.Device_Get_Key_Mode_Corvix_Driver, &m.keyMode);
}

// `before` is what the mouse held when last read or committed. An unchanged value issues no call,
// so a group with no edits returns true without touching the library.
bool CorvixDriverLink::Stage(Group group, const CorvixModel& m, const CorvixModel& before) {
    // Each setter only for a value the user changed.
    const auto set = [](bool changed, auto call) { return !changed || call() == 0; };
    switch (group) {
        case Group::KeyMode:
            return set(m.keyMode != before.keyMode,
                       [&] { return callEntry(api_.Device_Set_Key_Mode_Corvix_Driver, m.keyMode); });
        case Group::Keys:
            for (int t = 0; t < kCorvixKeyTables; ++t)
                for (int k = 0; k < kCorvixKeys; ++k) {
                    const CorvixKey& key = m.keys[t][k];
                    if (!set(key != before.keys[t][k], [&] {
                            return callEntry(api_.Device_Set_Pro_File_Data_Corvix_Driver, t, k, key.type, key.p1,
                                             key.p2);
                        }))
                        return false;
                }
            return true;
        case Group::Fire:
            return set(m.fireCount != before.fireCount,
                       [&] { return callEntry(api_.Device_Set_Fire_Count_Corvix_Driver, m.fireCount); }) &&
                   set(m.fireTime != before.fireTime,
                       [&] { return callEntry(api_.Device_Set_Fire_Time_Corvix_Driver, m.fireTime); });
        case Group::Dpi:
            if (!set(m.cpiStep != before.cpiStep,
                     [&] { return callEntry(api_.Device_Set_CPI_Step_Corvix_Driver, m.cpiStep); }) ||
                !set(m.LedDpiBytes()[0] != before.LedDpiBytes()[0], [&] {
                    return callEntry(api_.Device_Set_Current_CPI_Corvix_Driver, static_cast<int>(m.LedDpiBytes()[0]));
                }))
                return false;
            for (int l = 0; l < kCorvixDpiLevels; ++l) {
                const CorvixColour& c = m.dpiColour[l];
                if (!set(m.dpi[l] != before.dpi[l],
                         [&] { return callEntry(api_.Device_Set_CPI_Value_Corvix_Driver, m.dpi[l], l); }) ||
                    !set(c != before.dpiColour[l], [&] {
                        return callEntry(api_.Device_Set_CPI_RGB_Corvix_Driver, c.blue, c.green, c.red, l + 1);
                    }))
                    return false;
            }
            return true;
        case Group::Led:
        case Group::Switches:
        case Group::PressTypes:
        case Group::FireMacros:
            // Kept by the program and sent with the commit, or not stored at all.
            return true;
    }
    // Reached only for a Group value outside the listed enumerators.
    return false;
}

// Uses the same byte order as Open. Commit calls it first, so the mouse gets the program's LED
// settings before the library's write.
bool CorvixDriverLink::SendLedDpiWord(const CorvixModel& model) {
    const auto b = model.LedDpiBytes();
    return !callEntry(api_.Device_WriteLedCPIData_Corvix_Driver, b[0], b[1], b[2], b[3]);
}

bool CorvixDriverLink::Commit(const CorvixModel& model) {
    // Short-circuit: if the LED/DPI word fails, WriteMCUDevice is never called.
    return SendLedDpiWord(model) && !callEntry(api_.WriteMCUDevice_Corvix_Driver);
}

bool CorvixDriverLink::GetImage(std::vector<std::uint8_t>& image) {
    // The image is sized to 40960 zero bytes before the library fills it, and its length is passed
    // as an int.
    image.assign(ImageSize(), 0);
    return !callEntry(api_.Device_Get_Device_Data_Corvix_Driver, image.data(),
                      static_cast<int>(image.size()));
}

bool CorvixDriverLink::SetImage(const std::vector<std::uint8_t>& image) {
    // Sends the vector at whatever length it has. This method does not compare that length with
    // ImageSize.
    return !callEntry(api_.Device_Set_Device_Data_Corvix_Driver, image.data(),
                      static_cast<int>(image.size()), 0);
}

}  // namespace families
