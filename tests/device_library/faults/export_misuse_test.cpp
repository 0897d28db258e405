// The exports of the Quoll, Tarsel and Vimbra libraries called wrongly, as a
// careless program might: missing buffers, indexes and values out of range,
// setters before the device was read. Each call fails with -1 (never a
// crash), leaves the caller's outputs alone and the device untouched, as the
// Corvix and Plenn libraries already do.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HalvaneIT_Quoll.h"
#include "faults/family_rig.h"
#include "test_support.h"

namespace quoll::test {
namespace {

// The family's export of the Quoll library's name and type.
template <typename F>
F* bound(const FamilyRig& rig, const std::string& base) {
    // The export's name is the base name, "_" and the rig's name, e.g. "Device_Get_VID" on the
    // Tarsel rig looks up "Device_Get_VID_Tarsel".
    const std::string name = base + "_" + rig.name();
    // Looked up in the rig's own library handle and cast to the Quoll library's declared type, so
    // all three families are called with the Quoll parameter types.
    auto* f = reinterpret_cast<F*>(::dlsym(rig.library(), name.c_str()));
    // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions returning
    // void; the missing name is reported and the test goes on.
    EXPECT_NE(f, nullptr) << name;
    return f;
}
// Takes the type from the Quoll declaration ::name_Quoll and needs a local named rig in scope,
// which is why each test declares a FamilyRig reference of that name.
#define EXPORT(name) bound<decltype(::name##_Quoll)>(rig, #name)

// One misuse to try: what labels it in failure messages, and call makes the export call and
// returns its result.
struct Call {
    const char* what;
    std::function<int()> call;
};

// Parameterised by family name; each test gets its own temporary folder and a rig built in it.
class ExportMisuse : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        rig = make_family_rig(dir.path(), GetParam());
        // make_family_rig gives null for a name it does not know; ASSERT ends the test before the
        // rig is dereferenced.
        ASSERT_NE(rig, nullptr);
    }
    // Every call fails and the device's memory stays as it was.
    void all_refused(const std::vector<Call>& calls) {
        // One snapshot of the whole device memory, read from the simulator, before the first call.
        const Bytes before = rig->memory();
        // Every call runs even after one fails, and the label names each call that returned
        // anything but -1.
        for (const Call& c : calls) EXPECT_EQ(c.call(), -1) << c.what;
        // Compared once after all calls, so a write by any of them shows, though not which call
        // made it.
        EXPECT_EQ(rig->memory(), before);
    }

    // Declared before rig, so it is destroyed after it: the folder outlives the rig that was built
    // in it.
    platform::test::TempFolder dir;
    std::unique_ptr<FamilyRig> rig;
};

TEST_P(ExportMisuse, SettersWaitForAWholeRead) {
    const FamilyRig& rig = *this->rig;
    // open_only calls only the library's init, so no whole read has been made when the setters
    // run.
    ASSERT_EQ(this->rig->open_only(), 0);
    // record and header have the 24- and 16-byte sizes the rig's own fire-macro and macro paths
    // use; data is a three-byte macro passed with length 3.
    const Bytes record(24, 0x11), header(16, 0x41), data{0x01, 0x04, 0x00};
    // The library's copy is all zeros now: anything built on it would
    // overwrite the device's settings.
    all_refused({
        {"CPI count", [&] { return EXPORT(Device_Set_Number_CPI)(3); }},
        {"CPI level", [&] { return EXPORT(Device_Set_Current_CPI_Gear)(2); }},
        {"CPI step", [&] { return EXPORT(Device_Set_CPI_Value)(1, 4); }},
        {"CPI colour", [&] { return EXPORT(Device_Set_CPI_Color)(1, 1, 2, 3); }},
        {"key", [&] { return EXPORT(Devcie_Set_Macro_Key)(1, 1, 1, 1, 0, 0); }},
        {"key mode", [&] { return EXPORT(Devcie_Set_Key_Mode)(1); }},
        {"fire key", [&] { return EXPORT(Device_Set_Fire_Key_Data)(0, 1, 100); }},
        {"fire macro", [&] { return EXPORT(Device_Set_Fire_Macro_Data)(0, record.data(), 1, 1, 1, 1, 1); }},
        {"macro", [&] { return EXPORT(Device_Set_Macro_Data)(-1, header.data(), data.data(), 3); }},
        {"LED effect", [&] { return EXPORT(Device_Set_LED_Breath_Mode)(2); }},
        {"sensor", [&] { return EXPORT(Devcie_Set_Sensor_Rotation)(90); }},
        {"product", [&] { return EXPORT(Devcie_Set_USB_Product_String)("Mouse"); }},
    });
}

TEST_P(ExportMisuse, BadArgumentsAreRefused) {
    const FamilyRig& rig = *this->rig;
    // After a full open and read, so each refusal here comes from the arguments named in its
    // label.
    ASSERT_EQ(this->rig->open_and_read(), 0);
    // v and b start at marker values, checked after the calls to show that failed getters left
    // their outputs alone.
    int v = 7;
    unsigned char b[4] = {9, 9, 9, 9};
    uint8_t record[24] = {};
    uint8_t header[16] = {};
    // A full-size macro buffer, so the macro calls differ from a valid call only in the argument
    // their label names.
    uint8_t data[QUOLL_MACRO_DATA_SIZE] = {};
    // Left uninitialised: they are only passed as output addresses to a call whose first output is
    // null.
    int p2, c0, c1, c2, length;
    all_refused({
        {"VID null", [&] { return EXPORT(Device_Get_VID)(nullptr); }},
        {"PID null", [&] { return EXPORT(Device_Get_PID)(nullptr); }},
        {"CPI count null", [&] { return EXPORT(Device_Get_Number_CPI)(nullptr); }},
        {"CPI level null", [&] { return EXPORT(Device_Get_Current_CPI_Gear)(nullptr); }},
        {"product null", [&] { return EXPORT(Devcie_Get_USB_Product_String)(nullptr); }},
        {"set product null", [&] { return EXPORT(Devcie_Set_USB_Product_String)(nullptr); }},
        {"report rate null", [&] { return EXPORT(Devcie_Get_Report_Rate)(nullptr); }},
        {"key mode null", [&] { return EXPORT(Devcie_Get_Key_Mode)(nullptr); }},
        {"CPI level 0", [&] { return EXPORT(Device_Set_Current_CPI_Gear)(0); }},
        {"CPI level 9", [&] { return EXPORT(Device_Set_Current_CPI_Gear)(9); }},
        {"CPI value of level 99", [&] { return EXPORT(Device_Get_CPI_Value)(99, &v); }},
        {"CPI value null", [&] { return EXPORT(Device_Get_CPI_Value)(0, nullptr); }},
        {"CPI step 16", [&] { return EXPORT(Device_Set_CPI_Value)(0, 16); }},
        {"CPI colour level 8", [&] { return EXPORT(Device_Set_CPI_Color)(8, 1, 2, 3); }},
        {"CPI colour null", [&] { return EXPORT(Device_Get_CPI_Color)(0, &b[0], nullptr, &b[2]); }},
        {"user colour 0", [&] { return EXPORT(Device_Set_User_Color)(0, 1, 2, 3); }},
        {"report rate 4", [&] { return EXPORT(Devcie_Set_Report_Rate)(4); }},
        {"key mode 3", [&] { return EXPORT(Devcie_Set_Key_Mode)(3); }},
        {"key of table 9", [&] { return EXPORT(Devcie_Get_Macro_Key)(9, 1, &b[0], &b[1], &b[2], &b[3]); }},
        {"key 13", [&] { return EXPORT(Devcie_Get_Macro_Key)(1, 13, &b[0], &b[1], &b[2], &b[3]); }},
        {"key null", [&] { return EXPORT(Devcie_Get_Macro_Key)(1, 1, nullptr, &b[1], &b[2], &b[3]); }},
        {"set key of table 0", [&] { return EXPORT(Devcie_Set_Macro_Key)(0, 1, 1, 1, 1, 1); }},
        {"fire key 3", [&] { return EXPORT(Device_Set_Fire_Key_Data)(3, 1, 1); }},
        {"fire key null", [&] { return EXPORT(Device_Get_Fire_Key_Data)(0, nullptr, &v); }},
        {"fire macro null record", [&] { return EXPORT(Device_Set_Fire_Macro_Data)(0, nullptr, 1, 1, 1, 1, 1); }},
        {"fire macro 10", [&] { return EXPORT(Device_Set_Fire_Macro_Data)(10, record, 1, 1, 1, 1, 1); }},
        {"fire macro outputs null", [&] { return EXPORT(Device_Get_Fire_Macro_Data)(0, record, nullptr, &p2, &c0, &c1, &c2); }},
        {"macro null header", [&] { return EXPORT(Device_Set_Macro_Data)(-1, nullptr, data, 3); }},
        {"macro null data", [&] { return EXPORT(Device_Set_Macro_Data)(-1, header, nullptr, 3); }},
        {"macro length -1", [&] { return EXPORT(Device_Set_Macro_Data)(-1, header, data, -1); }},
        {"macro index 50", [&] { return EXPORT(Device_Set_Macro_Data)(50, header, data, 3); }},
        {"macro outputs null", [&] { return EXPORT(Device_Get_Macro_Data)(0, header, data, nullptr, &length); }},
        {"save null", [&] { return EXPORT(EEPROM_Save_Configuration)(nullptr); }},
        {"write null", [&] { return EXPORT(EEPROM_Write_Configuration)(nullptr, 0); }},
        {"write null unchecked", [&] { return EXPORT(EEPROM_Write_Configuration)(nullptr, 1); }},
        {"import base macro null", [&] { return EXPORT(Devcie_Import_Base_Macro)(nullptr); }},
        {"import patch null", [&] { return EXPORT(Devcie_Import_Patch_Code)(nullptr); }},
        {"byte at address null", [&] { return EXPORT(Device_Get_Data_By_Addr)(nullptr, 0); }},
        {"byte at address -1", [&] { return EXPORT(Device_Get_Data_By_Addr)(&v, -1); }},
    });
    // v was offered to the CPI value and byte-at-address calls and b[0] to the key and CPI colour
    // getters; neither may change.
    EXPECT_EQ(v, 7);
    EXPECT_EQ(b[0], 9);
}

// The name generator makes each family the suffix of the test name, e.g. ending in /Tarsel.
INSTANTIATE_TEST_SUITE_P(Families, ExportMisuse, ::testing::Values("Quoll", "Tarsel", "Vimbra"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace quoll::test
