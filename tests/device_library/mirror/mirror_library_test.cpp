// Every export the Tarsel and Vimbra libraries share with the Quoll library,
// called on the shipped library and checked in the simulated mouse's memory.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "HalvaneIT_Quoll.h"
#include "mirror/mirror_library.h"

namespace quoll::test {
namespace {

using namespace std::chrono_literals;

// Binds the family's export with the type of its Quoll namesake.
#define BIND(name) fn<decltype(::name##_Quoll)>(#name)

// Byte offsets and counts of one family's memory layout: where the fire-key entries, the
// appended-macro area and the 24-byte fire-macro records start, how big the macro area is, and how
// many fire macros there are.
struct Places {
    size_t fire_keys, macro_area, macro_area_size, fire_records;
    int fire_entries;
};
Places places(const MirrorFamily& f) {
    // Classic layout: ten records from 1808 fill the image to its end (1808 + 24 × 10 = 2048), and
    // the fire keys end 12 bytes before the macro area (484 + 12 = 496).
    if (f.classic) return {484, 496, 512, 1808, 10};
    // Strip layout: seven records from 290 end where the fire keys begin (290 + 24 × 7 = 458), and
    // the macro area runs from 470 to 470 + 424 = 894.
    return {458, 470, 424, 290, 7};
}

using SharedExports = OpenedMirrorLibraryTest;

// The exports file must list a fixed number of distinct names per family, 44 or 49, and the
// library's defined dynamic function symbols must be exactly that set, no more and no fewer.
TEST_P(SharedExports, ExportsExactlyItsNames) {
    const auto listed = read_lines(family().exports_file);
    const std::set<std::string> expected(listed.begin(), listed.end());
    EXPECT_EQ(expected.size(), GetParam() == Family::Tarsel ? 44u : 49u);
    EXPECT_EQ(exported_functions(family().library_file), expected);
}

TEST_P(SharedExports, SettingsReachTheDeviceAndReadBack) {
    const std::string s = family().suffix;
    // VID and PID land big-endian in the first four bytes: 0x1234 becomes 0x12, 0x34 at 0 and 1,
    // and 0x5678 becomes 0x56, 0x78 at 2 and 3.
    EXPECT_EQ(BIND(Device_Set_VID)(0x1234), 0);
    EXPECT_EQ(BIND(Device_Set_PID)(0x5678), 0);
    EXPECT_EQ(bytes_at(device_image(), 0, 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
    int vid = 0, pid = 0;
    BIND(Device_Get_VID)(&vid);
    BIND(Device_Get_PID)(&pid);
    EXPECT_EQ(vid, 0x1234);
    EXPECT_EQ(pid, 0x5678);
    // Back to the IDs the mouse announces, or the next open would miss it.
    BIND(Device_Set_VID)(kVid);
    BIND(Device_Set_PID)(kPid);

    // Each setter writes into the mouse's memory at once; the bytes are checked below in one saved
    // image rather than after each call.
    EXPECT_EQ(BIND(Device_Set_Number_CPI)(5), 0);
    EXPECT_EQ(BIND(Device_Set_Current_CPI_Gear)(3), 0);
    EXPECT_EQ(BIND(Device_Set_CPI_Value)(3, 9), 0);
    EXPECT_EQ(BIND(Device_Set_CPI_Color)(2, 10, 20, 30), 0);
    EXPECT_EQ(BIND(Device_Set_User_Color)(4, 9, 8, 7), 0);
    EXPECT_EQ(BIND(Devcie_Set_USB_Product_String)("Mirror Test"), 0);
    EXPECT_EQ(BIND(Devcie_Set_Sensor_Rotation)(90), 0);
    EXPECT_EQ(BIND(Device_Set_LED_Breath_Mode)(2), 0);
    EXPECT_EQ(BIND(Devcie_Set_Key_Mode)(1), 0);
    // An index of 8 is refused with -1 for both the level value and the level colour.
    EXPECT_EQ(BIND(Device_Set_CPI_Value)(8, 1), -1);
    EXPECT_EQ(BIND(Device_Set_CPI_Color)(8, 1, 1, 1), -1);

    const Image image = device_image();
    // Counts and levels are stored one below what was set: five levels are saved as 4, and gear 3
    // as 2 at byte 166.
    EXPECT_EQ(image[43], 4);
    EXPECT_EQ(image[166], 2);  // the level nudge ends where it started
    // The value for level 3 is held in the high nibble of byte 45, so 9 reads back as 9 after the
    // shift.
    EXPECT_EQ(image[45] >> 4, 9);
    // Colours take three bytes each: level 2's colour starts at 87 + 3 × 2, and user colour 4 at
    // 57 + 9.
    EXPECT_EQ(bytes_at(image, 87 + 6, 3), (std::vector<uint8_t>{10, 20, 30}));
    EXPECT_EQ(bytes_at(image, 57 + 9, 3), (std::vector<uint8_t>{9, 8, 7}));
    // The product string starts at 111 and is read up to its NUL, so the byte after "Mirror Test"
    // must be zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[111])), "Mirror Test");
    // Only the top two bits of byte 6 are compared; a rotation of 90 leaves 0x80 there.
    EXPECT_EQ(image[6] & 0xC0, 0x80);
    // The same breath mode 2 is stored differently per layout: 0x83 on a classic controller, 0x02
    // on the strip layout.
    EXPECT_EQ(image[165], family().classic ? 0x83 : 0x02);
    EXPECT_EQ(image[164] & 0x0F, 1);
    EXPECT_EQ(bytes_at(image, 167, 4), (std::vector<uint8_t>{0x04, 0x0F, 0x00, 0x18}));
    int byte = -1;
    // Reads the byte at address 111, the first byte of the product string, so it must be 'M'.
    ASSERT_EQ(BIND(Device_Get_Data_By_Addr)(&byte, 111), 0);
    EXPECT_EQ(byte, 'M');

    // What the getters return after a fresh read is the device's memory.
    ASSERT_EQ(read(), 0);
    int value = 0;
    BIND(Device_Get_Number_CPI)(&value);
    EXPECT_EQ(value, 5);
    BIND(Device_Get_Current_CPI_Gear)(&value);
    EXPECT_EQ(value, 3);
    BIND(Device_Get_CPI_Value)(3, &value);
    EXPECT_EQ(value, 9);
    BIND(Devcie_Get_Sensor_Rotation)(&value);
    EXPECT_EQ(value, 90);
    BIND(Device_Get_LED_Breath_Mode)(&value);
    EXPECT_EQ(value, 2);
    BIND(Devcie_Get_Key_Mode)(&value);
    EXPECT_EQ(value, 1);
    unsigned char r = 0, g = 0, b = 0;
    BIND(Device_Get_CPI_Color)(2, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{10, 20, 30}));
    BIND(Device_Get_User_Color)(4, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{9, 8, 7}));
    // Room for the 16-byte product field and a terminating NUL.
    char product[17] = {};
    BIND(Devcie_Get_USB_Product_String)(product);
    EXPECT_STREQ(product, "Mirror Test");
}

TEST_P(SharedExports, KeysFireDataAndMacrosReachTheDevice) {
    const Places at = places(family());
    const Image before = device_image();

    // Key tables are 49 bytes, twelve four-byte keys and a checksum, with keys counted from 1:
    // table 1 starts at 192, so key 3 lands at 192 + 4 × 2 = 200.
    ASSERT_EQ(BIND(Devcie_Set_Macro_Key)(1, 3, 0x01, 0x02, 0x00, 0x00), 0);
    // Table 3 is the third profile of a classic controller; elsewhere the
    // fire-macro records lie there and must stay, and the call fails.
    ASSERT_EQ(BIND(Devcie_Set_Macro_Key)(3, 12, 0x02, 0x01, 0x00, 0x04), family().classic ? 0 : -1);
    // Key 13 is past the twelfth, so it is refused.
    EXPECT_EQ(BIND(Devcie_Set_Macro_Key)(1, 13, 0, 0, 0, 0), -1);
    Image image = device_image();
    EXPECT_EQ(bytes_at(image, 192 + 8, 4), (std::vector<uint8_t>{0x01, 0x02, 0x00, 0x00}));
    // Writing a key also rewrites its table's checksum in the byte after the 48 key bytes.
    EXPECT_EQ(image[240], checksum(&image[192], 48));
    if (family().classic) {
        // Table 3 starts at 290 (192 + 49 × 2), so key 12 lands at 290 + 4 × 11 = 334 and its
        // checksum at 338.
        EXPECT_EQ(bytes_at(image, 290 + 44, 4), (std::vector<uint8_t>{0x02, 0x01, 0x00, 0x04}));
        EXPECT_EQ(image[338], checksum(&image[290], 48));
    } else {
        // On the strip layout the first fire-macro record starts at 290, so the 49 bytes a third
        // table would occupy must be unchanged.
        EXPECT_EQ(bytes_at(image, 290, 49), bytes_at(before, 290, 49));
    }
    unsigned char k[4] = {};
    ASSERT_EQ(BIND(Devcie_Get_Macro_Key)(1, 3, &k[0], &k[1], &k[2], &k[3]), 0);
    EXPECT_EQ((std::vector<int>{k[0], k[1], k[2], k[3]}), (std::vector<int>{1, 2, 0, 0}));

    ASSERT_EQ(BIND(Device_Set_Fire_Key_Data)(1, 5, 300), 0);
    EXPECT_EQ(BIND(Device_Set_Fire_Key_Data)(3, 5, 300), -1);
    // The count 5 sits at fire_keys + 5 and the time follows big-endian: 300 = 0x012C gives 0x01,
    // 0x2C.
    EXPECT_EQ(bytes_at(device_image(), at.fire_keys + 5, 3),
              (std::vector<uint8_t>{0x05, 0x01, 0x2C}));
    int count = 0, time = 0;
    ASSERT_EQ(BIND(Device_Get_Fire_Key_Data)(1, &count, &time), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(time, 300);

    // The last fire macro the family has; one past it is refused.
    const int last = at.fire_entries - 1;
    std::array<uint8_t, 24> record{};
    // The record's bytes run 0x30 to 0x47, so a shifted or truncated copy shows.
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(0x30 + i);
    ASSERT_EQ(BIND(Device_Set_Fire_Macro_Data)(last, record.data(), 3, 4, 7, 8, 9), 0);
    EXPECT_EQ(BIND(Device_Set_Fire_Macro_Data)(last + 1, record.data(), 3, 4, 7, 8, 9), -1);
    image = device_image();
    // Records are 24 bytes each from fire_records: on a classic layout the last, index 9, occupies
    // the image's final bytes 2024 to 2047; on the strip layout index 6 occupies 434 to 457.
    EXPECT_EQ(bytes_at(image, at.fire_records + 24 * last, 24),
              std::vector<uint8_t>(record.begin(), record.end()));
    // The two parameters go to byte arrays at 171 and 181, one byte per record, and the colour to
    // three bytes at 57 + 3 × index.
    EXPECT_EQ(image[171 + last], 3);
    EXPECT_EQ(image[181 + last], 4);
    EXPECT_EQ(bytes_at(image, 57 + 3 * last, 3), (std::vector<uint8_t>{7, 8, 9}));
    std::array<uint8_t, 24> back{};
    int p1 = 0, p2 = 0, c0 = 0, c1 = 0, c2 = 0;
    ASSERT_EQ(BIND(Device_Get_Fire_Macro_Data)(last, back.data(), &p1, &p2, &c0, &c1, &c2), 0);
    EXPECT_EQ(back, record);
    EXPECT_EQ((std::vector<int>{p1, p2, c0, c1, c2}), (std::vector<int>{3, 4, 7, 8, 9}));

    // A macro appended, found by its address, deleted.
    const uint8_t header[16] = {'M', 'a', 'c', 'r', 'o'};
    const uint8_t events[] = {0x01, 0x04, 0x81, 0x04, 0x00};
    // Index -1 appends; with the area empty the new macro starts at its first byte, 16 header
    // bytes then the events.
    ASSERT_EQ(BIND(Device_Set_Macro_Data)(-1, header, events, sizeof events), 0);
    image = device_image();
    EXPECT_EQ(bytes_at(image, at.macro_area, 16), std::vector<uint8_t>(header, header + 16));
    EXPECT_EQ(bytes_at(image, at.macro_area + 16, 5), std::vector<uint8_t>(events, events + 5));
    ASSERT_EQ(read(), 0);
    uint8_t got_header[16] = {}, data[QUOLL_MACRO_DATA_SIZE] = {};
    int address = 0, length = 0;
    ASSERT_EQ(BIND(Device_Get_Macro_Data)(0, got_header, data, &address, &length), 0);
    // The address reported is that of the events, after the header: 512 on a classic layout, 486
    // on the strip layout.
    EXPECT_EQ(address, static_cast<int>(at.macro_area + 16));
    EXPECT_EQ(std::vector<uint8_t>(data, data + length), std::vector<uint8_t>(events, events + 5));
    // Null header and events with length 0 delete macro 0, zeroing its 16 + 5 = 21 bytes, after
    // which a lookup of index 0 fails.
    ASSERT_EQ(BIND(Device_Set_Macro_Data)(0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(bytes_at(device_image(), at.macro_area, 21), std::vector<uint8_t>(21, 0));
    EXPECT_EQ(BIND(Device_Get_Macro_Data)(0, got_header, data, &address, &length), -1);
    // Too long for the area.
    std::vector<uint8_t> huge(at.macro_area_size, 0x01);
    EXPECT_EQ(BIND(Device_Set_Macro_Data)(-1, header, huge.data(), static_cast<int>(huge.size())),
              -1);
}

TEST_P(SharedExports, WholeImageTransfersAndRestarts) {
    Image saved{};
    // The save export copies the whole 2048-byte image, which must match what the mouse stores.
    ASSERT_EQ(BIND(EEPROM_Save_Configuration)(saved.data()), 0);
    EXPECT_EQ(saved, device_image());
    EXPECT_EQ(BIND(Devcie_Import_Configuration)(saved.data()), -1);

    // A damaged image is refused before anything is sent.
    Image edited = saved;
    // Overwrites the 16-byte product field with "Imported" and zeros but leaves the checksum at
    // 163 as it was.
    std::fill(edited.begin() + 111, edited.begin() + 127, 0);
    const char name[] = "Imported";
    std::copy(name, name + sizeof name - 1, edited.begin() + 111);
    EXPECT_EQ(BIND(EEPROM_Write_Configuration)(edited.data(), 0), -1);
    EXPECT_EQ(device_image(), saved);
    // The checksum byte at 163 covers bytes 0 through 162; recomputing it makes the same edit
    // acceptable.
    edited[163] = checksum(edited.data(), 163);
    ASSERT_EQ(BIND(EEPROM_Write_Configuration)(edited.data(), 0), 0);
    EXPECT_EQ(device_image(), edited);
    // The whole-image write restarts the mouse, so the product string is checked only after
    // reopening.
    ASSERT_TRUE(reconnect_after_restart());
    char product[17] = {};
    BIND(Devcie_Get_USB_Product_String)(product);
    EXPECT_STREQ(product, "Imported");

    // The base-macro area, whatever the layout; a family block behind it stays sound.
    std::array<uint8_t, 512> area{};
    const uint8_t macro[] = {'B', 'a', 's', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x24, 0x00};
    std::copy(std::begin(macro), std::end(macro), area.begin());
    // The import writes the 512-byte area at 496; the first 400 bytes, up to 896, are compared,
    // and the read that follows must still succeed.
    ASSERT_EQ(BIND(Devcie_Import_Base_Macro)(area.data()), 0);
    EXPECT_EQ(bytes_at(device_image(), 496, 400),
              std::vector<uint8_t>(area.begin(), area.begin() + 400));
    EXPECT_EQ(read(), 0);

    // A patch: header fixed up, code behind it, then a restart.
    const uint8_t patch[] = {0, 0, 0, 3, 9, 9, 9, 9, 1, 2, 3, 4, 5, 6, 7, 8, 0x10, 0x20, 0x30};
    // The 19-byte patch is a 16-byte header and three bytes of code: the header bytes stored at
    // 1008 are rewritten by the library, and the code lands at 1024.
    ASSERT_EQ(BIND(Devcie_Import_Patch_Code)(patch), 0);
    Image image = device_image();
    EXPECT_EQ(bytes_at(image, 1008, 8),
              (std::vector<uint8_t>{0x04, 0x00, 0x00, 0x03, 0x00, 0x1A, 0x00, 0x3A}));
    EXPECT_EQ(bytes_at(image, 1024, 3), (std::vector<uint8_t>{0x10, 0x20, 0x30}));
    ASSERT_TRUE(reconnect_after_restart());

    // The report rate restarts the mouse too.
    ASSERT_EQ(BIND(Devcie_Set_Report_Rate)(1), 0);
    image = device_image();
    EXPECT_EQ(image[4] & 0x30, 0x10);
    EXPECT_EQ(image[8] & 0x08, 0x08);
    ASSERT_TRUE(reconnect_after_restart());
    int rate = -1;
    BIND(Devcie_Get_Report_Rate)(&rate);
    EXPECT_EQ(rate, 1);
}

// Records the last change the library reports and the thread that reported it; the mutex guards
// all three fields, and the condition variable wakes wait_for.
struct Change {
    std::mutex mutex;
    std::condition_variable cv;
    int profile = -1, level = -1;
    std::thread::id thread;

    // Profile and level arrive as pointers, and the Change object comes back as the user pointer
    // given at registration.
    static void on_change(int* profile, int* level, void* user) {
        auto* c = static_cast<Change*>(user);
        std::lock_guard lock(c->mutex);
        c->profile = *profile;
        c->level = *level;
        c->thread = std::this_thread::get_id();
        c->cv.notify_all();
    }
    // True once the recorded pair matches, false if ten seconds pass without it.
    bool wait_for(int profile, int level) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, 10s,
                           [&] { return this->profile == profile && this->level == level; });
    }
};

TEST_P(SharedExports, TheMouseButtonsReachTheChangeCallbackOnALibraryThread) {
    Change change;
    ASSERT_EQ(BIND(Device_SetCallBack)(&Change::on_change, &change), 0);
    int level = 0;
    // A profile change keeps the current level, so the expected level is read first.
    BIND(Device_Get_Current_CPI_Gear)(&level);
    mouse->write_line("profile 1");
    ASSERT_TRUE(change.wait_for(1, level));
    mouse->write_line("dpi 3");
    ASSERT_TRUE(change.wait_for(1, 3));
    // Taking the lock orders this read of the thread id after the callback's write.
    std::lock_guard lock(change.mutex);
    EXPECT_NE(change.thread, std::this_thread::get_id());
}

TEST_P(SharedExports, AChangeReportCanBeReadDirectly) {
    // Opened again, not read: no notification thread competes for the report.
    ASSERT_TRUE(reload());
    // Init without read opens the device but starts no notification thread.
    ASSERT_EQ(init(), 0);
    std::atomic<int> report{0}, result{1};
    std::atomic<bool> done{false};
    // Get_Change_Data blocks until a report comes, so it runs on its own thread.
    std::thread reader([&] {
        int out = 0;
        result = BIND(Device_Get_Change_Data)(&out);
        report = out;
        done = true;
    });
    // The mouse may press its button before it knows we listen: press again
    // until a report comes.
    const bool arrived = eventually([&] {
        mouse->write_line("dpi 2");
        return eventually([&] { return done.load(); }, 200ms);
    });
    if (!arrived) mouse.reset();  // ends the blocked read
    reader.join();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(result, 0);
    // Only the low byte of the report is compared.
    EXPECT_EQ(report & 0xFF, 0x42);
}

TEST_P(SharedExports, OpensItsOwnFamilyAmongMiceWithTheSameIds) {
    // Other controllers of the protocol, enumerated first, answer for the IDs too.
    auto quoll = start_other("quoll", "a-quoll");
    auto other = start_other(GetParam() == Family::Tarsel ? "vimbra" : "tarsel", "a-other");
    ASSERT_EQ(init(), 0);
    ASSERT_EQ(read(), 0);
    char product[17] = {};
    BIND(Devcie_Get_USB_Product_String)(product);
    // The family's default product string shows that its own mouse was opened.
    EXPECT_STREQ(product, family().product);
}

TEST_P(SharedExports, ADamagedStoredConfigurationIsReportedAsSuch) {
    Image image = device_image();
    image[170] ^= 0x01;  // the state block no longer matches its checksum
    mouse.reset();
    // The image file is written while no mouse runs, and the restarted mouse loads it because
    // start_mouse keeps an existing file.
    write_image_file(image);
    start_mouse();
    ASSERT_TRUE(reconnect());
    // A checksum mismatch reads as QUOLL_E_UNEXPECTED, the result for a damaged configuration.
    EXPECT_EQ(read(), QUOLL_E_UNEXPECTED);

    if (family().classic) {  // the third profile's table is checked too
        image = device_image();
        // The mouse still holds the flipped byte, so flipping it again restores the state block
        // and leaves byte 300, in the third table (290 to 337), as the only damage.
        image[170] ^= 0x01;
        image[300] ^= 0x01;
        mouse.reset();
        write_image_file(image);
        start_mouse();
        ASSERT_TRUE(reconnect());
        EXPECT_EQ(read(), QUOLL_E_UNEXPECTED);
    }
}

TEST_P(SharedExports, RefusedAndLostReportsAreFailuresNotDamage) {
    // Every ninth report is refused; the read fails with QUOLL_E_FAIL, not the
    // damaged-configuration result.
    start_mouse({"--refuse-every", "9"});
    ASSERT_TRUE(reconnect());
    EXPECT_EQ(read(), QUOLL_E_FAIL);
    // A single setter may fall between refusals, so either result is allowed.
    const int set = BIND(Device_Set_Number_CPI)(4);
    EXPECT_TRUE(set == 0 || set == -1) << set;

    start_mouse({"--drop-every", "50"});
    ASSERT_TRUE(reconnect());
    // Dropped reports may fail a read, but none may be taken for damaged memory.
    for (int i = 0; i < 3; ++i) EXPECT_NE(read(), QUOLL_E_UNEXPECTED);
}

TEST_P(SharedExports, UnplugDuringReadsFailsThemAndReplugRecovers) {
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0}, damaged{0};
    // Reads in a loop until told to stop, counting failures and damaged-configuration results
    // separately.
    std::thread reader([&] {
        while (!stop) {
            const int hr = read();
            if (hr == QUOLL_E_UNEXPECTED) ++damaged;
            if (hr != 0) ++failures;
        }
    });
    mouse->write_line("unplug");
    // Waits until the unplug has made at least one read fail.
    EXPECT_TRUE(eventually([&] { return failures > 0; }));
    stop = true;
    reader.join();
    EXPECT_EQ(damaged, 0);
    // While unplugged, setters and init fail with -1.
    EXPECT_EQ(BIND(Device_Set_Number_CPI)(3), -1);
    EXPECT_EQ(init(), -1);

    mouse->write_line("plug");
    ASSERT_TRUE(reconnect());
    EXPECT_EQ(read(), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, SharedExports, ::testing::Values(Family::Tarsel, Family::Vimbra),
                         family_name);

}  // namespace
}  // namespace quoll::test
