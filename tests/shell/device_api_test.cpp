#include "shell/device_api.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace shell {
namespace {

const std::string kFixtures = SHELL_FIXTURES;

// The names each family must bind, in binding order, kept apart from the code.
std::map<std::string, std::vector<std::string>> expectedNames() {
    std::map<std::string, std::vector<std::string>> names;
    std::ifstream in(SHELL_NAMES_FILE);
    std::string family, name;
    while (in >> family >> name) names[family].push_back(name);
    return names;
}

std::string listKey(DeviceFamily family) {
    return family == DeviceFamily::CorvixDriver ? "CorvixDriver" : std::string(familyName(family));
}

std::vector<std::string> boundNames(const DeviceApi& api, DeviceFamily family, bool onlyBound) {
    std::vector<std::string> names;
    for (const auto& entry : api.entryPoints(family)) {
        if (entry.bound || !onlyBound) names.emplace_back(entry.name);
    }
    return names;
}

// The six libraries this project ships, as built: each exports every name
// its family binds, so no family is left inert by a missing entry point.
TEST(DeviceApi, TheShippedLibrariesOfferEveryName) {
    const auto expected = expectedNames();
    const DeviceApi api(SHIPPED_LIBRARY_DIR);
    std::size_t total = 0;
    for (DeviceFamily family : kDeviceFamilies) {
        SCOPED_TRACE(familyName(family));
        EXPECT_EQ(boundNames(api, family, true), expected.at(listKey(family)));
        total += boundNames(api, family, true).size();
    }
    EXPECT_EQ(total, 263u);
}

TEST(DeviceApi, BindsEveryNameOfEveryFamilyInOrder) {
    const auto expected = expectedNames();
    const DeviceApi api(kFixtures + "/complete");
    std::size_t total = 0;
    for (DeviceFamily family : kDeviceFamilies) {
        SCOPED_TRACE(familyName(family));
        EXPECT_EQ(api.libraryPath(family), kFixtures + "/complete/" + std::string(libraryFileName(family)));
        EXPECT_EQ(boundNames(api, family, false), expected.at(listKey(family)));
        EXPECT_EQ(boundNames(api, family, true), expected.at(listKey(family)));
        total += api.entryPoints(family).size();
    }
    EXPECT_EQ(total, 263u);
    EXPECT_EQ(api.quoll().Devcie_Get_Key_Mode_Quoll,
              dlsym(dlopen((kFixtures + "/complete/libHalvaneIT_Quoll.so").c_str(), RTLD_NOW | RTLD_NOLOAD),
                    "Devcie_Get_Key_Mode_Quoll"));
}

TEST(DeviceApi, MissingNamesAreNullAndFailThroughCallEntry) {
    const DeviceApi api(kFixtures + "/partial");
    const TarselEntryPoints& tarsel = api.tarsel();
    void* library = dlopen(api.libraryPath(DeviceFamily::Tarsel).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto lastKeyMode = reinterpret_cast<int (*)()>(dlsym(library, "fixture_last_key_mode"));
    auto lastCpi = reinterpret_cast<int (*)()>(dlsym(library, "fixture_last_cpi"));

    // What the library has is bound and reached with the caller's arguments.
    EXPECT_EQ(callEntry(tarsel.InitMCUDevice_Tarsel, 0x1234, 0x5678, 0), 0);
    EXPECT_NE(callEntry(tarsel.InitMCUDevice_Tarsel, 0x1234, 0x9999, 0), 0);
    EXPECT_EQ(callEntry(tarsel.ReadDeviceData_Tarsel), QUOLL_E_UNEXPECTED) << "passed through as is";
    int value = 0;
    EXPECT_EQ(callEntry(tarsel.Devcie_Get_Key_Mode_Tarsel, &value), 0);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(callEntry(tarsel.Devcie_Set_Key_Mode_Tarsel, 3), 0);
    EXPECT_EQ(lastKeyMode(), 3);
    EXPECT_EQ(callEntry(tarsel.Device_Set_CPI_Value_Tarsel, 4, 11), 0);
    EXPECT_EQ(lastCpi(), 411);
    EXPECT_EQ(callEntry(tarsel.Device_Get_LED_Breath_Rate_Tarsel, &value), 0);
    EXPECT_EQ(value, 3);

    // What it lacks is null and fails without touching the caller's variables.
    EXPECT_EQ(tarsel.Device_Set_Number_CPI_Tarsel, nullptr);
    EXPECT_EQ(callEntry(tarsel.Device_Set_Number_CPI_Tarsel, 4), kMissingEntryPoint);
    unsigned char r = 7, g = 7, b = 7;
    EXPECT_NE(callEntry(tarsel.Device_Get_CPI_Color_Tarsel, 0, &r, &g, &b), 0);
    EXPECT_EQ(r + g + b, 21);
    EXPECT_NE(callEntry(tarsel.Device_SetCallBack_Tarsel, nullptr, nullptr), 0);
    EXPECT_EQ(boundNames(api, DeviceFamily::Tarsel, true).size(), 9u);

    // A Quoll library without its init: the device can never be connected,
    // the rest of the family still binds, and the unused export is left alone.
    const QuollEntryPoints& quoll = api.quoll();
    EXPECT_NE(callEntry(quoll.InitMCUDevice_Quoll, 0x1234, 0x5678, 0), 0);
    EXPECT_EQ(callEntry(quoll.Devcie_Get_Key_Mode_Quoll, &value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(boundNames(api, DeviceFamily::Quoll, true),
              (std::vector<std::string>{"Devcie_Get_Key_Mode_Quoll", "ReadDeviceData_Quoll"}));

    // Libraries that do not load leave the whole family absent.
    for (DeviceFamily family : {DeviceFamily::Plenn, DeviceFamily::Corvix,
                                DeviceFamily::CorvixDriver, DeviceFamily::Vimbra}) {
        SCOPED_TRACE(familyName(family));
        EXPECT_FALSE(api.isLoaded(family));
        EXPECT_TRUE(boundNames(api, family, true).empty());
    }
    EXPECT_NE(callEntry(api.corvix().InitMCUDevice_Corvix, 1, 2), 0);
    EXPECT_NE(callEntry(api.vimbra().ReadDeviceData_Vimbra), 0);
}

TEST(DeviceApi, OnlyTheShippedQuollLibrary) {
    const std::string folder = kFixtures + "/quoll_only";
    const platform::test::TempFolder bus;
    ASSERT_FALSE(bus.path().empty());
    // An empty virtual bus: no real HID device can answer.
    const platform::test::ScopedEnv busDir("VORTELIN_VHID_DIR", bus.path());
    {
        const DeviceApi api(folder + "/");
        EXPECT_EQ(api.libraryPath(DeviceFamily::Quoll), folder + "/libHalvaneIT_Quoll.so");
        EXPECT_EQ(boundNames(api, DeviceFamily::Quoll, true), expectedNames().at("Quoll"));
        for (DeviceFamily family : kDeviceFamilies) {
            if (family != DeviceFamily::Quoll) {
                EXPECT_FALSE(api.isLoaded(family)) << familyName(family);
            }
        }
        EXPECT_NE(callEntry(api.plenn().InitMCUDevice, 1, 2), 0);
        EXPECT_NE(callEntry(api.quoll().InitMCUDevice_Quoll, 0x1234, 0x5678, 0), 0) << "no device";
    }
}

}  // namespace
}  // namespace shell
