#pragma once
// The Tarsel and Vimbra libraries export the Quoll library's functions under
// their own suffix. MouseEntryPoints is the part the three bind with the same
// arguments, taken out of any of their tables, so that one piece of code
// moves the settings they share (MouseTransfers).

#include "shell/device_api.h"

namespace mouse {

// The shared stems; each family binds them as <stem>_<family>.
#define VORTELIN_MOUSE_ENTRY_POINTS(X) \
    X(InitMCUDevice)                   \
    X(Device_Get_LED_Breath_Mode)      \
    X(Device_Set_LED_Breath_Mode)      \
    X(Device_Get_Number_CPI)           \
    X(Device_Set_Number_CPI)           \
    X(Device_Get_CPI_Value)            \
    X(Device_Set_CPI_Value)            \
    X(Device_Get_CPI_Color)            \
    X(Device_Set_CPI_Color)            \
    X(Device_Get_Current_CPI_Gear)     \
    X(Device_Set_Current_CPI_Gear)     \
    X(Devcie_Get_Macro_Key)            \
    X(Devcie_Set_Macro_Key)            \
    X(Devcie_Get_Report_Rate)          \
    X(Devcie_Set_Report_Rate)          \
    X(EEPROM_Save_Configuration)       \
    X(EEPROM_Write_Configuration)      \
    X(Devcie_Get_Key_Mode)             \
    X(Devcie_Set_Key_Mode)             \
    X(Device_Get_Fire_Key_Data)        \
    X(Device_Set_Fire_Key_Data)        \
    X(Device_Get_Macro_Data)           \
    X(Device_Set_Macro_Data)           \
    X(Device_Get_Fire_Macro_Data)      \
    X(Device_Set_Fire_Macro_Data)      \
    X(Device_SetCallBack)

#define VORTELIN_MOUSE_ENTRY_MEMBER(stem) \
    decltype(shell::QuollEntryPoints::stem##_Quoll) stem = nullptr;
struct MouseEntryPoints {
    VORTELIN_MOUSE_ENTRY_POINTS(VORTELIN_MOUSE_ENTRY_MEMBER)
};
#undef VORTELIN_MOUSE_ENTRY_MEMBER

// The shared part of one family's table.
#define VORTELIN_MOUSE_ENTRIES_OF(Table, Family)                            \
    inline MouseEntryPoints MouseEntriesOf(const shell::Table& table) {     \
        MouseEntryPoints shared;                                            \
        VORTELIN_MOUSE_ENTRY_POINTS(VORTELIN_MOUSE_ENTRY_TAKE_##Family)     \
        return shared;                                                      \
    }
#define VORTELIN_MOUSE_ENTRY_TAKE_Quoll(stem) shared.stem = table.stem##_Quoll;
#define VORTELIN_MOUSE_ENTRY_TAKE_Tarsel(stem) shared.stem = table.stem##_Tarsel;
#define VORTELIN_MOUSE_ENTRY_TAKE_Vimbra(stem) shared.stem = table.stem##_Vimbra;
VORTELIN_MOUSE_ENTRIES_OF(QuollEntryPoints, Quoll)
VORTELIN_MOUSE_ENTRIES_OF(TarselEntryPoints, Tarsel)
VORTELIN_MOUSE_ENTRIES_OF(VimbraEntryPoints, Vimbra)
#undef VORTELIN_MOUSE_ENTRY_TAKE_Quoll
#undef VORTELIN_MOUSE_ENTRY_TAKE_Tarsel
#undef VORTELIN_MOUSE_ENTRY_TAKE_Vimbra
#undef VORTELIN_MOUSE_ENTRIES_OF

// A Quoll-shaped table holding only the shared entry points, for code that
// takes the Quoll table (the key assignment dialog) on another family's mouse.
inline shell::QuollEntryPoints QuollShaped(const MouseEntryPoints& shared) {
    shell::QuollEntryPoints quoll;
#define VORTELIN_MOUSE_ENTRY_GIVE(stem) quoll.stem##_Quoll = shared.stem;
    VORTELIN_MOUSE_ENTRY_POINTS(VORTELIN_MOUSE_ENTRY_GIVE)
#undef VORTELIN_MOUSE_ENTRY_GIVE
    return quoll;
}

}  // namespace mouse
