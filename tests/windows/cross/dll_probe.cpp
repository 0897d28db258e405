// Loads HalvaneIT_Quoll.dll by file name, resolves every export by name and
// checks the calls that need no device. Prints one line per fault and exits
// with the number of faults.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HalvaneIT_Quoll.h"

namespace {

// The names of every export the probe checks, taken from the included list.
const char* const kExportNames[] = {
#include "quoll_export_names.inc"
};

// Counts failed checks; main also returns it as its exit code.
int faults = 0;

void expect(bool ok, const std::string& what) {
    if (ok) return;
    std::printf("FAIL: %s\n", what.c_str());
    ++faults;
}

// Looks up an export and casts it to the function type `Fn`; it gives null for a missing name, so
// it is only used after the loop below has found every name.
template <typename Fn>
Fn resolve(HMODULE library, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

int main() {
    // Loads by bare file name, so Windows searches for the DLL in its usual order.
    HMODULE library = LoadLibraryW(L"HalvaneIT_Quoll.dll");
    if (!library) {
        std::printf("FAIL: LoadLibraryW(HalvaneIT_Quoll.dll), error %lu\n", GetLastError());
        return 1;
    }

    // Checks every name before calling anything, so one run reports all missing exports.
    for (const char* name : kExportNames)
        expect(GetProcAddress(library, name) != nullptr, std::string("GetProcAddress ") + name);
    // Stops here if any name is missing, so no null function pointer is called below.
    if (faults) return faults;

    // Getters before any read answer from an all-zero context.
    struct IntGetter {
        const char* name;
        int value;
    };
    // Expected values after loading, before any device read; the two CPI getters give 1 even from
    // a zeroed context, for the reasons noted beside them.
    const IntGetter getters[] = {
        {"Device_Get_VID_Quoll", 0},
        {"Device_Get_PID_Quoll", 0},
        {"Device_Get_Number_CPI_Quoll", 1},        // stored as count - 1
        {"Device_Get_Current_CPI_Gear_Quoll", 1},  // counted from 1
        {"Devcie_Get_Key_Mode_Quoll", 0},
    };
    for (const IntGetter& getter : getters) {
        // -7 is not an expected value, so a getter that leaves `out` unwritten fails the check.
        int out = -7;
        // Every getter is called with the signature of Device_Get_VID_Quoll, an int result and an
        // int pointer.
        const int result = resolve<decltype(&Device_Get_VID_Quoll)>(library, getter.name)(&out);
        expect(result == 0 && out == getter.value,
               std::string(getter.name) + " before a read gave " + std::to_string(result) + " / " +
                   std::to_string(out));
    }

    char product[17];
    // Fills all 17 bytes with 'x', so the check sees whether the first and the last byte were
    // written as NUL.
    std::memset(product, 'x', sizeof(product));
    const int product_result = resolve<decltype(&Devcie_Get_USB_Product_String_Quoll)>(
        library, "Devcie_Get_USB_Product_String_Quoll")(product);
    expect(product_result == 0 && product[0] == '\0' && product[16] == '\0',
           "Devcie_Get_USB_Product_String_Quoll before a read is not an empty string");

    unsigned char r = 0, g = 0, b = 0;
    auto get_cpi_colour =
        resolve<decltype(&Device_Get_CPI_Color_Quoll)>(library, "Device_Get_CPI_Color_Quoll");
    // Index 7 is accepted and 8 refused with -1, fixing the top of the index range at 7.
    expect(get_cpi_colour(7, &r, &g, &b) == 0, "Device_Get_CPI_Color_Quoll(7) refused");
    expect(get_cpi_colour(8, &r, &g, &b) == -1, "Device_Get_CPI_Color_Quoll(8) accepted");

    // A 2048-byte all-zero image must be refused with -1.
    std::vector<unsigned char> image(2048, 0);
    expect(resolve<decltype(&Devcie_Import_Configuration_Quoll)>(
               library, "Devcie_Import_Configuration_Quoll")(image.data()) == -1,
           "Devcie_Import_Configuration_Quoll did not fail");

    // No Quoll device exists here: the HID and SetupAPI search runs and finds
    // nothing.
    expect(resolve<decltype(&InitMCUDevice_Quoll)>(library, "InitMCUDevice_Quoll")(0x1234, 0x5678,
                                                                                  0) == -1,
           "InitMCUDevice_Quoll without a device did not fail");
    int layout = -7;
    expect(resolve<decltype(&ReadDeviceData_Quoll)>(library, "ReadDeviceData_Quoll")(&layout) < 0,
           "ReadDeviceData_Quoll without a device did not fail");
    int change = 0;
    expect(resolve<decltype(&Device_Get_Change_Data_Quoll)>(
               library, "Device_Get_Change_Data_Quoll")(&change) == -1,
           "Device_Get_Change_Data_Quoll without a device did not fail");

    // One summary line; the exit code is the fault count, 0 when every check passed.
    std::printf("%s: %d fault(s)\n", faults ? "FAILED" : "OK", faults);
    return faults;
}
