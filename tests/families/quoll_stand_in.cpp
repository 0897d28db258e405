/*
 * Builds Tarsel and Vimbra entry-point tables whose functions run on the Quoll library's, so those
 * families' pages can be driven by a Quoll device. Each table starts as a copy, taken from Quoll,
 * of every mouse entry point the shared list names. It then replaces the data read, report rate
 * and configuration write, and the breath-rate calls whose arguments differ. Calls after which the
 * mouse restarts register a reset callback when they succeed. Vimbra's combo keys, random time and
 * last flag live only in the process-wide StandIn() state, and each table is built once, on first
 * use.
 */
#include "quoll_stand_in.h"

#include "mouse/mouse_entry_points.h"

namespace families::test {
namespace {

const shell::QuollEntryPoints& Quoll() { return shell::DeviceApi::Instance().quoll(); }

void Returned(int*, void*) {}

// The Quoll mouse restarts after these; wait for it as the mirror libraries do.
int AfterRestart(int result) {
    // Only a successful call (0) registers the no-op reset callback; any other result is passed
    // back untouched.
    if (result == 0) shell::callEntry(Quoll().Device_SetResetCallBack_Quoll, &Returned, nullptr);
    return result;
}

int ReadDeviceData() {
    int layout = 0;
    return shell::callEntry(Quoll().ReadDeviceData_Quoll, &layout);
}

int SetReportRate(int rate) {
    return AfterRestart(shell::callEntry(Quoll().Devcie_Set_Report_Rate_Quoll, rate));
}

int WriteConfiguration(const unsigned char* image, unsigned char skipCheck) {
    return AfterRestart(shell::callEntry(Quoll().EEPROM_Write_Configuration_Quoll, image, skipCheck));
}

int GetTarselRate(int* speed) {
    // Quoll's call fills two values, but Tarsel asks only for the speed, so the second value is
    // dropped.
    int extent = 0;
    return shell::callEntry(Quoll().Device_Get_LED_Breath_Rate_Quoll, speed, &extent);
}

int SetTarselRate(int speed) {
    int old = 0, extent = 0;
    // Reads the current second value so the set keeps it; the read's result is not checked.
    shell::callEntry(Quoll().Device_Get_LED_Breath_Rate_Quoll, &old, &extent);
    return shell::callEntry(Quoll().Device_Set_LED_Breath_Rate_Quoll, speed, extent);
}

int GetVimbraRate(int* speed, int* second, int flag) {
    // Quoll's call takes no flag, so the flag is only recorded for tests to check.
    StandIn().lastVimbraFlag = flag;
    return shell::callEntry(Quoll().Device_Get_LED_Breath_Rate_Quoll, speed, second);
}

int SetVimbraRate(int speed, int second, int flag) {
    StandIn().lastVimbraFlag = flag;
    return shell::callEntry(Quoll().Device_Set_LED_Breath_Rate_Quoll, speed, second);
}

int GetDeviceData(unsigned char* data, int length) {
    // Only a full 2048-byte buffer is read; any other length gets -1 without a device call.
    if (length != 2048) return -1;
    return shell::callEntry(Quoll().EEPROM_Save_Configuration_Quoll, data);
}

int GetCombo(int slot, unsigned char* b0, unsigned char* b1, unsigned char* b2, unsigned char* b3) {
    // Slots 0 to 4 only; outside that range the call returns -1 and leaves the outputs alone.
    if (slot < 0 || slot >= 5) return -1;
    const auto& c = StandIn().comboKeys[static_cast<std::size_t>(slot)];
    *b0 = c[0], *b1 = c[1], *b2 = c[2], *b3 = c[3];
    return 0;
}

int SetCombo(int slot, unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3) {
    if (slot < 0 || slot >= 5) return -1;
    StandIn().comboKeys[static_cast<std::size_t>(slot)] = {b0, b1, b2, b3};
    return 0;
}

int GetRandomTime(int* seconds) {
    *seconds = StandIn().randomTime;
    return 0;
}

int SetRandomTime(int seconds) {
    StandIn().randomTime = seconds;
    return 0;
}

#define VORTELIN_STAND_IN(Family, table)                                          \
    VORTELIN_MOUSE_ENTRY_POINTS(VORTELIN_STAND_IN_##Family)                       \
    table.ReadDeviceData_##Family = &ReadDeviceData;                              \
    table.Devcie_Set_Report_Rate_##Family = &SetReportRate;                       \
    table.EEPROM_Write_Configuration_##Family = &WriteConfiguration;
// These macros name the local table directly, so the table passed to VORTELIN_STAND_IN must be
// called tarsel or vimbra.
#define VORTELIN_STAND_IN_Tarsel(stem) tarsel.stem##_Tarsel = Quoll().stem##_Quoll;
#define VORTELIN_STAND_IN_Vimbra(stem) vimbra.stem##_Vimbra = Quoll().stem##_Quoll;

}  // namespace

// One state for the whole process, kept from test to test.
StandInState& StandIn() {
    static StandInState state;
    return state;
}

const shell::TarselEntryPoints& TarselOnQuoll() {
    static const shell::TarselEntryPoints table = [] {
        shell::TarselEntryPoints tarsel;
        VORTELIN_STAND_IN(Tarsel, tarsel)
        tarsel.Device_Get_LED_Breath_Rate_Tarsel = &GetTarselRate;
        tarsel.Device_Set_LED_Breath_Rate_Tarsel = &SetTarselRate;
        return tarsel;
    }();
    return table;
}

const shell::VimbraEntryPoints& VimbraOnQuoll() {
    static const shell::VimbraEntryPoints table = [] {
        shell::VimbraEntryPoints vimbra;
        VORTELIN_STAND_IN(Vimbra, vimbra)
        vimbra.Device_Get_LED_Breath_Rate_Vimbra = &GetVimbraRate;
        vimbra.Device_Set_LED_Breath_Rate_Vimbra = &SetVimbraRate;
        vimbra.Devcie_Get_Device_Data_Vimbra = &GetDeviceData;
        vimbra.Devcie_Get_Combo_Key_Vimbra = &GetCombo;
        vimbra.Devcie_Set_Combo_Key_Vimbra = &SetCombo;
        vimbra.Device_Get_Increased_Random_Time = &GetRandomTime;
        vimbra.Device_Set_Increased_Random_Time = &SetRandomTime;
        return vimbra;
    }();
    return table;
}

}  // namespace families::test
