// The six device library DLLs, loaded by file name as the program loads them,
// against the Linux simulators on the virtual bus: every family's read, a
// setting written and read back, a whole image written and verified, the
// change callback, and unplug and replug. What the device holds is checked in
// the simulator's image file, not in the library's own copy.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HalvaneIT_Corvix.h"
#include "HalvaneIT_Corvix_Driver.h"
#include "HalvaneIT_Plenn.h"
#include "HalvaneIT_Quoll.h"
#include "support/linux_host.h"
#include "support/wine_test_support.h"

namespace wine_test {
namespace {

constexpr int kVid = 0x3151;

struct ChangeSignals {
    std::atomic<int> profile{-1}, level{-1};
    std::atomic<DWORD> thread{0};
    static void __stdcall on_change(int* profile, int* level, void* user) {
        auto* self = static_cast<ChangeSignals*>(user);
        self->level = *level;
        self->thread = GetCurrentThreadId();
        self->profile = *profile;
    }
};
using ChangeCallback = void(__stdcall*)(int*, int*, void*);

// One family as the table drives it: its DLL bound by name, its simulator,
// and the calls each step needs.
struct Family {
    std::string name;
    const wchar_t* dll;
    std::string program, arguments;  // the simulator and its options
    std::string image_file;          // where the simulator keeps its memory, in the bus folder
    size_t image_size;
    int values[2];                   // two valid values of the setting
    std::function<int(const LoadedDll&)> open, read;
    // The setting the test changes: its value after a read, and a write of it.
    std::function<int(const LoadedDll&)> setting;
    std::function<int(const LoadedDll&, int)> write_setting;
    std::function<int(const LoadedDll&, uint8_t*)> read_image;
    std::function<int(const LoadedDll&, const uint8_t*)> write_image;
    // Null for the families without one.
    std::function<int(const LoadedDll&, ChangeCallback, void*)> set_callback;
};

template <typename F>
F entry(const LoadedDll& dll, const std::string& name) {
    F f = dll.get<F>(name.c_str());
    if (!f) ADD_FAILURE() << name << " is not exported";
    return f;
}

// Quoll, Tarsel and Vimbra share their export names but for the suffix.
Family quoll_protocol(const std::string& suffix, const wchar_t* dll, const std::string& sim_family) {
    Family f;
    f.name = suffix;
    f.dll = dll;
    f.program = "vhid-quoll";
    f.image_file = sim_family + ".img";
    f.arguments = "--family " + sim_family + " --image {bus}/" + f.image_file + " --restart-delay 100";
    f.image_size = 2048;
    f.values[0] = 4;  // DPI levels in use
    f.values[1] = 5;
    f.open = [suffix](const LoadedDll& d) {
        return entry<int(__stdcall*)(int, int, int)>(d, "InitMCUDevice_" + suffix)(kVid, 0x4010, 0);
    };
    f.read = [suffix](const LoadedDll& d) {
        if (suffix == "Quoll") {
            int layout = 0;
            return entry<int(__stdcall*)(int*)>(d, "ReadDeviceData_Quoll")(&layout);
        }
        return entry<int(__stdcall*)()>(d, "ReadDeviceData_" + suffix)();
    };
    f.setting = [suffix](const LoadedDll& d) {
        int count = -1;
        entry<int(__stdcall*)(int*)>(d, "Device_Get_Number_CPI_" + suffix)(&count);
        return count;
    };
    f.write_setting = [suffix](const LoadedDll& d, int value) {
        return entry<int(__stdcall*)(int)>(d, "Device_Set_Number_CPI_" + suffix)(value);
    };
    f.read_image = [suffix](const LoadedDll& d, uint8_t* image) {
        return entry<int(__stdcall*)(unsigned char*)>(d, "EEPROM_Save_Configuration_" + suffix)(image);
    };
    f.write_image = [suffix](const LoadedDll& d, const uint8_t* image) {
        return entry<int(__stdcall*)(const unsigned char*, unsigned char)>(
            d, "EEPROM_Write_Configuration_" + suffix)(image, 0);
    };
    f.set_callback = [suffix](const LoadedDll& d, ChangeCallback fn, void* user) {
        return entry<int(__stdcall*)(ChangeCallback, void*)>(d, "Device_SetCallBack_" + suffix)(fn, user);
    };
    return f;
}

Family corvix() {
    Family f;
    f.name = "Corvix";
    f.dll = L"HalvaneIT_Corvix.dll";
    f.program = "vhid-corvix";
    f.image_file = "corvix.img";
    f.arguments = "--family corvix --image {bus}/corvix.img";
    f.image_size = 2048;
    f.values[0] = 6;  // fire count
    f.values[1] = 7;
    f.open = [](const LoadedDll& d) { return entry<decltype(&InitMCUDevice_Corvix)>(d, "InitMCUDevice_Corvix")(kVid, 0x4002); };
    f.read = [](const LoadedDll& d) { return entry<decltype(&ReadMCUDevice_Corvix)>(d, "ReadMCUDevice_Corvix")(); };
    f.setting = [](const LoadedDll& d) {
        int value = -1;
        entry<decltype(&Device_Get_Fire_Count_Corvix)>(d, "Device_Get_Fire_Count_Corvix")(&value);
        return value;
    };
    f.write_setting = [](const LoadedDll& d, int value) {
        if (entry<decltype(&Device_Set_Fire_Count_Corvix)>(d, "Device_Set_Fire_Count_Corvix")(value) != 0) return -1;
        return entry<decltype(&WriteMCUDevice_Corvix)>(d, "WriteMCUDevice_Corvix")();
    };
    f.read_image = [](const LoadedDll& d, uint8_t* image) {
        return entry<decltype(&Device_Get_Device_Data_Corvix)>(d, "Device_Get_Device_Data_Corvix")(image, 2048);
    };
    f.write_image = [](const LoadedDll& d, const uint8_t* image) {
        return entry<decltype(&Device_Set_Device_Data_Corvix)>(d, "Device_Set_Device_Data_Corvix")(image, 2048, 0);
    };
    f.set_callback = [](const LoadedDll& d, ChangeCallback fn, void* user) {
        return entry<decltype(&Device_SetCallBack_Corvix)>(d, "Device_SetCallBack_Corvix")(fn, user);
    };
    return f;
}

Family corvix_driver() {
    Family f;
    f.name = "Corvix_Driver";
    f.dll = L"HalvaneIT_Corvix_Driver.dll";
    f.program = "vhid-corvix";
    f.image_file = "driver.img";
    f.arguments = "--family driver --image {bus}/driver.img";
    f.image_size = 40960;
    f.values[0] = 6;  // fire count
    f.values[1] = 7;
    f.open = [](const LoadedDll& d) {
        return entry<decltype(&InitMCUDevice_Corvix_Driver)>(d, "InitMCUDevice_Corvix_Driver")(kVid, 0x4002, 0, 0, 0, 0);
    };
    f.read = [](const LoadedDll& d) { return entry<decltype(&ReadMCUDevice_Corvix_Driver)>(d, "ReadMCUDevice_Corvix_Driver")(); };
    f.setting = [](const LoadedDll& d) {
        int value = -1;
        entry<decltype(&Device_Get_Fire_Count_Corvix_Driver)>(d, "Device_Get_Fire_Count_Corvix_Driver")(&value);
        return value;
    };
    f.write_setting = [](const LoadedDll& d, int value) {
        if (entry<decltype(&Device_Set_Fire_Count_Corvix_Driver)>(d, "Device_Set_Fire_Count_Corvix_Driver")(value) != 0)
            return -1;
        return entry<decltype(&WriteMCUDevice_Corvix_Driver)>(d, "WriteMCUDevice_Corvix_Driver")();
    };
    f.read_image = [](const LoadedDll& d, uint8_t* image) {
        return entry<decltype(&Device_Get_Device_Data_Corvix_Driver)>(d, "Device_Get_Device_Data_Corvix_Driver")(image, 40960);
    };
    f.write_image = [](const LoadedDll& d, const uint8_t* image) {
        return entry<decltype(&Device_Set_Device_Data_Corvix_Driver)>(d, "Device_Set_Device_Data_Corvix_Driver")(image, 40960, 0);
    };
    return f;
}

Family plenn() {
    Family f;
    f.name = "Plenn";
    f.dll = L"HalvaneIT_Plenn.dll";
    f.program = "vhid-plenn";
    f.image_file = "plenn.img";
    f.arguments = "--image {bus}/plenn.img";
    f.image_size = 2048;
    f.values[0] = 0;  // the active profile
    f.values[1] = 1;
    f.open = [](const LoadedDll& d) { return entry<decltype(&InitMCUDevice)>(d, "InitMCUDevice")(kVid, 0x4001); };
    // The keyboard library reads on demand; a read of the whole memory stands for it.
    f.read = [](const LoadedDll& d) {
        std::vector<uint8_t> memory(2048);
        return entry<decltype(&Device_ReadEEPromData)>(d, "Device_ReadEEPromData")(memory.data());
    };
    f.setting = [](const LoadedDll& d) {
        int profile = -1;
        entry<decltype(&Device_GetProFileIndex)>(d, "Device_GetProFileIndex")(&profile);
        return profile;
    };
    f.write_setting = [](const LoadedDll& d, int value) {
        return entry<decltype(&Device_WriteProFileIndex)>(d, "Device_WriteProFileIndex")(value);
    };
    f.read_image = [](const LoadedDll& d, uint8_t* image) {
        return entry<decltype(&Device_ReadEEPromData)>(d, "Device_ReadEEPromData")(image);
    };
    f.write_image = [](const LoadedDll& d, const uint8_t* image) {
        return entry<decltype(&Device_WriteEEpromData)>(d, "Device_WriteEEpromData")(image);
    };
    return f;
}

std::vector<Family> families() {
    return {quoll_protocol("Quoll", L"HalvaneIT_Quoll.dll", "quoll"),
            quoll_protocol("Tarsel", L"HalvaneIT_Tarsel.dll", "tarsel"),
            quoll_protocol("Vimbra", L"HalvaneIT_Vimbra.dll", "vimbra"),
            corvix(), corvix_driver(), plenn()};
}

class DeviceLibraries : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.connected()) << "not started by wine_test_host";
        family = families()[GetParam()];
        ASSERT_TRUE(host.start("mouse", family.program, family.arguments)) << family.program;
        dll = std::make_unique<LoadedDll>(family.dll);
        ASSERT_TRUE(dll->loaded());
    }
    void TearDown() override {
        dll.reset();
        host.stop("mouse");
    }

    std::vector<uint8_t> device_image() const { return read_file(bus_file(family.image_file)); }

    LinuxHost host;
    Family family;
    std::unique_ptr<LoadedDll> dll;
};

TEST_P(DeviceLibraries, ReadWriteImageCallbackAndReplug) {
    const LoadedDll& d = *dll;
    ASSERT_EQ(family.open(d), 0);
    ASSERT_EQ(family.read(d), 0);

    // The whole image the library reads is the device's memory.
    std::vector<uint8_t> original(family.image_size);
    ASSERT_EQ(family.read_image(d, original.data()), 0);
    ASSERT_EQ(original, device_image());

    // A setting reaches the device and comes back from a fresh read.
    const int before = family.setting(d);
    const int changed = before == family.values[0] ? family.values[1] : family.values[0];
    ASSERT_EQ(family.write_setting(d, changed), 0);
    EXPECT_NE(device_image(), original);
    ASSERT_EQ(family.read(d), 0);
    EXPECT_EQ(family.setting(d), changed);

    if (family.set_callback) {
        ChangeSignals signals;
        ASSERT_EQ(family.set_callback(d, &ChangeSignals::on_change, &signals), 0);
        ASSERT_TRUE(host.send("mouse", "profile 1"));
        EXPECT_TRUE(eventually([&] { return signals.profile == 1; }));
        EXPECT_NE(signals.thread.load(), GetCurrentThreadId());
        ASSERT_EQ(family.set_callback(d, nullptr, nullptr), 0);
    }

    // Unplugged, calls fail; plugged in again, the device opens anew.
    ASSERT_TRUE(host.send("mouse", "unplug"));
    EXPECT_TRUE(eventually([&] { return family.read(d) != 0; }));
    ASSERT_TRUE(host.send("mouse", "plug"));
    ASSERT_TRUE(eventually([&] { return family.open(d) == 0 && family.read(d) == 0; }));

    // The image read at the start, written whole: the device holds exactly it.
    const std::vector<uint8_t> changed_image = device_image();
    ASSERT_NE(changed_image, original);
    ASSERT_EQ(family.write_image(d, original.data()), 0);
    EXPECT_EQ(device_image(), original);
}

INSTANTIATE_TEST_SUITE_P(Families, DeviceLibraries, ::testing::Range<size_t>(0, 6),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return families()[info.param].name;
                         });

}  // namespace
}  // namespace wine_test
