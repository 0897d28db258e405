// Both Corvix libraries, loaded as the program loads them, against simulated
// mice of both families on one virtual bus. Results are checked in the
// simulators' memory, never in the libraries' own copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HalvaneIT_Corvix.h"
#include "HalvaneIT_Corvix_Driver.h"
#include "bus_client.h"
#include "corvix/memory_map.h"
#include "corvix_api.h"
#include "corvix_default_image.h"
#include "image/block_checksum.h"
#include "platform/test_support.h"
#include "simulated_corvix.h"

namespace quoll::corvix::test {
namespace {

using Bytes = std::vector<uint8_t>;
using sim::SimulatedCorvix;
using sim::testing::eventually;

// These are the ids every open passes to both libraries. Opening with kPid + 1 fails, as shown
// further down.
constexpr int kVid = 0x3151;
constexpr int kPid = 0x4002;

// Works on a copy and reseals every checked block in it. Comparing `sealed(m)` with `m` therefore
// checks that every block's checksum agrees with its bytes.
Bytes sealed(Bytes memory) {
    for (const CheckedBlock& block : map::kCheckedBlocks)
        seal_block(std::span(memory).subspan(block.address, block.size));
    return memory;
}

// Byte i is seed + 7 × i modulo 256, so seed 0x30 gives 0x30, 0x37, 0x3E and so on. No value
// repeats within 256 bytes, so a shifted or truncated copy shows up as a mismatch.
Bytes pattern(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + 7 * i);
    return bytes;
}

// Names of the functions a shared library exports, from its dynamic symbol table.
std::set<std::string> exported_names(const std::string& file) {
    std::set<std::string> names;
    // If nm cannot be started, the result is an empty set. The export test then fails on the
    // comparison.
    FILE* nm = ::popen(("nm -D --defined-only " + file).c_str(), "r");
    if (!nm) return names;
    char line[512];
    while (std::fgets(line, sizeof line, nm)) {
        char address[64], type[8], name[400];
        // Each nm line has the form `address type name`. Lines with fewer than three fields are
        // skipped, and the field widths keep each field inside its buffer.
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3) names.insert(name);
    }
    ::pclose(nm);
    return names;
}

// Collects the library's change callbacks. The mutex is needed because the library's thread writes
// here while the test thread polls `last()`.
struct ChangeSignals {
    std::mutex mutex;
    std::vector<std::pair<int, int>> changes;
    std::thread::id thread;

    // `user` is the pointer that was registered with the callback. Each call records the profile
    // and level pair, plus the id of the thread that made the call.
    static void on_change(int* profile, int* level, void* user) {
        auto* s = static_cast<ChangeSignals*>(user);
        std::lock_guard lock(s->mutex);
        s->changes.emplace_back(*profile, *level);
        s->thread = std::this_thread::get_id();
    }
    // Returns the most recent pair, or nullopt if no callback has arrived yet.
    std::optional<std::pair<int, int>> last() {
        std::lock_guard lock(mutex);
        if (changes.empty()) return std::nullopt;
        return changes.back();
    }
};

// One staged setting: the call, then where its bytes land on the device,
// and the getter that must give the set values back after a fresh read.
struct StagedSetting {
    // `what` names the row in failure messages.
    const char* what;
    std::function<int()> set;
    // This is the offset in the simulator's memory where the row's bytes must land after a commit.
    size_t address;
    Bytes bytes;
    // A null `get` skips the check after the reread. That is used when another row's getter checks
    // the same call.
    std::function<std::vector<int>()> get;
    std::vector<int> values;
};

// Each test gets a fresh temporary directory and two newly plugged mice, one of each family. The
// two libraries stay loaded for the whole process.
class CorvixLibraries : public ::testing::Test {
protected:
    // The sockets are created in the fixture's temporary directory. If a library failed to load,
    // `dlerror()` explains why.
    void SetUp() override {
        corvix = make_mouse(kCorvixLayout, "corvix");
        driver = make_mouse(kCorvixDriverLayout, "corvix-driver");
        ASSERT_NE(corvix_library().handle, nullptr) << dlerror();
        ASSERT_NE(corvix_driver_library().handle, nullptr) << dlerror();
    }
    // The libraries are loaded once per process and keep their state between tests. This clears
    // the callback and closes both devices, so the next test starts from a closed library.
    void TearDown() override {
        c().Device_SetCallBack_Corvix(nullptr, nullptr);
        c().CloseMCUDevice_Corvix();
        d().CloseMCUDevice_Corvix_Driver();
    }

    // Uses EXPECT rather than ASSERT because the function must return a value; a failed plug still
    // fails the test.
    std::unique_ptr<SimulatedCorvix> make_mouse(const FamilyLayout& layout, const char* name) {
        sim::SimulatedCorvixOptions options;
        options.dir = dir.path();
        options.layout = &layout;
        options.name = name;
        auto mouse = std::make_unique<SimulatedCorvix>(options);
        EXPECT_TRUE(mouse->plug());
        return mouse;
    }

    static const CorvixFunctions& c() { return corvix_library().fn; }
    static const CorvixDriverFunctions& d() { return corvix_driver_library().fn; }

    // Opening is init followed by a read. The read fills the library's copy from the device before
    // any setter runs.
    void open_corvix() {
        ASSERT_EQ(c().InitMCUDevice_Corvix(kVid, kPid), 0);
        ASSERT_EQ(c().ReadMCUDevice_Corvix(), 0);
    }
    // The four bytes of `word` are passed as the last four arguments of the driver's init.
    void open_driver(std::array<uint8_t, 4> word = {1, 1, 0, 2}) {
        ASSERT_EQ(d().InitMCUDevice_Corvix_Driver(kVid, kPid, word[0], word[1], word[2], word[3]),
                  0);
        ASSERT_EQ(d().ReadMCUDevice_Corvix_Driver(), 0);
    }

    // Stages every row, checks that the device saw none of it, commits, and
    // checks that the device then holds exactly the start plus every row,
    // sealed, after one write per block or macro record the rows touch; a
    // fresh read gives every value back.
    void stage_then_commit(SimulatedCorvix& mouse, const std::vector<StagedSetting>& rows,
                           const std::function<int()>& commit, const std::function<int()>& reread) {
        // Takes a snapshot of the memory and the write count, so the test can show that staging
        // changes neither.
        const Bytes before = mouse.firmware().memory();
        const int writes = mouse.firmware().completed_writes();
        Bytes expected = before;
        for (const StagedSetting& row : rows) {
            ASSERT_EQ(row.set(), 0) << row.what;
            // Builds the expected memory by laying each row's bytes over the starting memory at
            // that row's address.
            std::copy(row.bytes.begin(), row.bytes.end(), expected.begin() + row.address);
        }
        // Setters only stage their values. Neither the memory nor the count of completed writes
        // may move before the commit.
        EXPECT_EQ(mouse.firmware().memory(), before) << "a setter reached the device";
        EXPECT_EQ(mouse.firmware().completed_writes(), writes);

        ASSERT_EQ(commit(), 0);
        const FamilyLayout& layout = mouse.firmware().layout();
        // Maps an address to the unit a commit writes. Below `macro_area`, the unit is the
        // settings-block index, with everything from the third block on counted as unit 2. In the
        // macro area, each record is its own unit, starting at 3. For example, an address two
        // records past `macro_area` gives 3 + 2 = 5.
        auto region_of = [&](size_t address) -> size_t {
            if (address < layout.macro_area)
                return std::min<size_t>(address / map::kSettingsBlock.size, 2);
            return 3 + (address - layout.macro_area) / layout.macro_record_size();
        };
        std::set<size_t> regions;
        for (const StagedSetting& row : rows) regions.insert(region_of(row.address));
        // The commit must make exactly one completed write per distinct unit the rows touch, no
        // matter how many rows share a unit.
        EXPECT_EQ(mouse.firmware().completed_writes(), writes + static_cast<int>(regions.size()));
        const Bytes after = mouse.firmware().memory();
        for (const StagedSetting& row : rows)
            EXPECT_TRUE(std::equal(row.bytes.begin(), row.bytes.end(), after.begin() + row.address))
                << row.what;
        // The whole memory must equal the start plus the rows, with checksums recomputed. Any byte
        // changed outside the rows, or any stale checksum, fails this check.
        EXPECT_EQ(after, sealed(expected));

        // Rereading replaces the library's copy with the device's memory, so each getter proves
        // the value made the round trip.
        ASSERT_EQ(reread(), 0);
        for (const StagedSetting& row : rows)
            if (row.get) {
                EXPECT_EQ(row.get(), row.values) << row.what;
            }
    }

    // The bus variable points at the same temporary directory where the simulated mice create
    // their sockets. It is restored when the fixture ends.
    sim::testing::TempDir dir;
    platform::test::ScopedEnv bus{"VORTELIN_VHID_DIR", dir.path().string()};
    std::unique_ptr<SimulatedCorvix> corvix;
    std::unique_ptr<SimulatedCorvix> driver;
};

// A getter of one int.
template <typename Fn>
std::function<std::vector<int>()> one(Fn getter) {
    // Starts at -1. If the getter fails, the result is an empty vector, which never equals a
    // one-value expectation.
    return [getter] {
        int v = -1;
        return getter(&v) == 0 ? std::vector<int>{v} : std::vector<int>{};
    };
}

// Both lists come from the program's binding tables. Both the count and exact equality with the nm
// output are checked, so an extra export fails just as a missing one does.
TEST_F(CorvixLibraries, ExportExactlyTheNamesTheProgramBinds) {
    std::set<std::string> corvix_names, driver_names;
#define CORVIX_TEST_NAME(name, type) corvix_names.insert(#name);
    VORTELIN_CORVIX_ENTRY_POINTS(CORVIX_TEST_NAME)
#undef CORVIX_TEST_NAME
#define CORVIX_TEST_NAME(name, type) driver_names.insert(#name);
    VORTELIN_CORVIX_DRIVER_ENTRY_POINTS(CORVIX_TEST_NAME)
#undef CORVIX_TEST_NAME
    EXPECT_EQ(corvix_names.size(), 76u);
    EXPECT_EQ(driver_names.size(), 29u);
    EXPECT_EQ(exported_names(CORVIX_LIBRARY_FILE), corvix_names);
    EXPECT_EQ(exported_names(CORVIX_DRIVER_LIBRARY_FILE), driver_names);
}

TEST_F(CorvixLibraries, CorvixStagesEverySetterAndCommitsEachBlockInOneTransfer) {
    open_corvix();
    const Bytes name = pattern(32, 0x30);
    const Bytes macro = pattern(224, 0x51);
    const Bytes fire_buffer = pattern(24, 0x90);
    // The rows' addresses follow the library's layout. CPI level 7 is index 6 at 0x20 + 6 × 2 =
    // 0x2C, and 12000 = 0x2EE0 is stored low byte first. Colours are stored blue, green, red. Key
    // 8 of table 2 is at 0x100 + 96 + 8 × 3. Fire entry 9 is at 0x200 + 9 × 32, with its colour, Y
    // axis and buffer at offsets 3, 6 and 8.
    const auto& f = c();
    // clang-format off
    std::vector<StagedSetting> rows = {
        {"led type", [&] { return f.Device_Set_Led_Type_Corvix(3); }, 0x02, {3}, one(f.Device_Get_Led_Type_Corvix), {3}},
        {"B4CPI", [&] { return f.Device_Set_Led_B4CPI_On_Off_Corvix(0); }, 0x03, {0}, one(f.Device_Get_Led_B4CPI_On_Off_Corvix), {0}},
        {"LCPI", [&] { return f.Device_Set_Led_LCPI_On_Off_Corvix(0); }, 0x04, {0}, one(f.Device_Get_Led_LCPI_On_Off_Corvix), {0}},
        {"FireFn", [&] { return f.Device_Set_Led_FireFn_On_Off_Corvix(0); }, 0x05, {0}, one(f.Device_Get_Led_FireFn_On_Off_Corvix), {0}},
        {"SaveKeyMode", [&] { return f.Device_Set_Save_KeyMode_On_Off_Corvix(1); }, 0x06, {1}, one(f.Device_Get_Save_KeyMode_On_Off_Corvix), {1}},
        {"LED control", [&] { return f.Device_Set_MCULED_Control_Corvix(2); }, 0x07, {2}, one(f.Device_Get_MCULED_Control_Corvix), {2}},
        {"key count", [&] { return f.Device_Set_Key_Count_Corvix(8); }, 0x08, {8}, one(f.Device_Get_Key_Count_Corvix), {8}},
        {"LED count", [&] { return f.Device_Set_MCULED_Count_Corvix(4); }, 0x09, {4}, one(f.Device_Get_MCULED_Count_Corvix), {4}},
        {"rainbow mode", [&] { return f.Device_Set_RB_Current_Mode_Corvix(5); }, 0x0A, {5}, one(f.Device_Get_RB_Current_Mode_Corvix), {5}},
        {"middle press", [&] { return f.Device_Set_MiddleKey_Press_Type_Corvix(1); }, 0x0B, {1}, one(f.Device_Get_MiddleKey_Press_Type_Corvix), {1}},
        {"CPI press", [&] { return f.Device_Set_CPIKey_Press_Type_Corvix(2); }, 0x0C, {2}, one(f.Device_Get_CPIKey_Press_Type_Corvix), {2}},
        {"gun press", [&] { return f.Device_Set_GunKey_Press_Type_Corvix(3); }, 0x0D, {3}, one(f.Device_Get_GunKey_Press_Type_Corvix), {3}},
        {"sensor", [&] { return f.Device_Set_Sensor_Ori_Corvix(2); }, 0x0E, {2}, one(f.Device_Get_Sensor_Ori_Corvix), {2}},
        {"LED source", [&] { return f.Device_Set_MCU_LED_Source_Corvix(1); }, 0x0F, {1}, one(f.Device_Get_MCU_LED_Source_Corvix), {1}},
        {"VID", [&] { return f.Device_Set_DeviceVID_Corvix(0x1234); }, 0x10, {0x34, 0x12}, one(f.Device_Get_DeviceVID_Corvix), {0x1234}},
        {"PID", [&] { return f.Device_Set_DevicePID_Corvix(0xABCD); }, 0x12, {0xCD, 0xAB}, one(f.Device_Get_DevicePID_Corvix), {0xABCD}},
        {"key mode", [&] { return f.Device_Set_Key_Mode_Corvix(1); }, 0x00, {1}, one(f.Device_Get_Key_Mode_Corvix), {1}},
        {"CPI step", [&] { return f.Device_Set_CPI_Step_Corvix(4); }, 0x01, {4}, one(f.Device_Get_CPI_Step_Corvix), {4}},
        {"current CPI", [&] { return f.Device_Set_Current_CPI_Corvix(6); }, 0xA0, {6}, one(f.Device_Get_Current_CPI_Corvix), {6}},
        {"LED on/off", [&] { return f.Device_Set_Led_On_Off_Corvix(0); }, 0xA1, {0}, one(f.Device_Get_Led_On_Off_Corvix), {0}},
        {"LED mode", [&] { return f.Device_Set_MCULED_Current_Mode_Corvix(5); }, 0xA2, {5}, one(f.Device_Get_MCULED_Current_Mode_Corvix), {5}},
        {"LED step", [&] { return f.Device_Set_MCULED_Current_Step_Corvix(7); }, 0xA3, {7}, one(f.Device_Get_MCULED_Current_Step_Corvix), {7}},
        {"CPI value 7", [&] { return f.Device_Set_CPI_Value_Corvix(12000, 6); }, 0x2C, {0xE0, 0x2E},
         [&] { int v = 0; f.Device_Get_CPI_Value_Corvix(&v, 6); return std::vector<int>{v}; }, {12000}},
        {"CPI colour 2", [&] { return f.Device_Set_CPI_RGB_Corvix(10, 20, 30, 2); }, 0x33, {30, 20, 10},
         [&] { int b = 0, g = 0, r = 0; f.Device_Get_CPI_RGB_Corvix(&b, &g, &r, 2); return std::vector<int>{b, g, r}; }, {10, 20, 30}},
        {"key 8 of table 2", [&] { return f.Device_Set_Pro_File_Data_Corvix(1, 8, 0x02, 0x04, 0x1E); }, 0x100 + 96 + 24, {0x02, 0x04, 0x1E},
         [&] { unsigned char a = 0, b = 0, x = 0; f.Device_Get_Pro_File_Data_Corvix(1, 8, &a, &b, &x); return std::vector<int>{a, b, x}; }, {2, 4, 0x1E}},
        {"fire macro 9", [&] { return f.Device_Set_Fire_Macro_Data_Corvix(9, 1, 2, 3); }, 0x200 + 9 * 32, {1, 2, 3},
         [&] { unsigned char a = 0, b = 0, x = 0; f.Device_Get_Fire_Macro_Data_Corvix(9, &a, &b, &x); return std::vector<int>{a, b, x}; }, {1, 2, 3}},
        {"fire colour 9", [&] { return f.Device_Set_Fire_RGB_Corvix(7, 8, 9, 9); }, 0x200 + 9 * 32 + 3, {9, 8, 7},
         [&] { int b = 0, g = 0, r = 0; f.Device_Get_Fire_RGB_Corvix(&b, &g, &r, 9); return std::vector<int>{b, g, r}; }, {7, 8, 9}},
        {"fire Y axis 9", [&] { return f.Device_Set_Fire_YAxis_Corvix(9, 300); }, 0x200 + 9 * 32 + 6, {0x2C, 0x01},
         [&] { int v = 0; f.Device_Get_Fire_YAxis_Corvix(9, &v); return std::vector<int>{v}; }, {300}},
        {"fire buffer 9", [&] { return f.Device_Set_Fire_Buffer_Corvix(9, fire_buffer.data(), 24); }, 0x200 + 9 * 32 + 8, fire_buffer,
         [&] { Bytes b(24); f.Device_Get_Fire_Buffer_Corvix(9, b.data(), 24); return std::vector<int>(b.begin(), b.end()); },
         std::vector<int>(fire_buffer.begin(), fire_buffer.end())},
        {"fire count", [&] { return f.Device_Set_Fire_Count_Corvix(7); }, 0x340, {7}, one(f.Device_Get_Fire_Count_Corvix), {7}},
        {"fire time", [&] { return f.Device_Set_Fire_Time_Corvix(90); }, 0x341, {90}, one(f.Device_Get_Fire_Time_Corvix), {90}},
        {"macro 4 name", [&] { return f.Device_Set_Marco_Buffer_Corvix(3, name.data(), macro.data()); }, 0x400 + 3 * 256, name, nullptr, {}},
        {"macro 4 data", [] { return 0; }, 0x400 + 3 * 256 + 32, macro,
         [&] { Bytes n(32), m(256, 0xEE); f.Device_Get_Marco_Buffer_Corvix(3, n.data(), m.data());
               // The data row's setter does nothing because the name row's call stages both parts.
               // Its getter checks the name, the 224 data bytes, and that byte 224 keeps the 0xEE
               // the buffer started with, so no more than 224 bytes are copied out.
               return std::vector<int>{n == name, std::equal(macro.begin(), macro.end(), m.begin()), m[224]}; }, {1, 1, 0xEE}},
    };
    // clang-format on
    stage_then_commit(*corvix, rows, f.WriteMCUDevice_Corvix, f.ReadMCUDevice_Corvix);

    // The four switches also travel together.
    ASSERT_EQ(f.Device_Set_LedSpecialKeys_Corvix(1, 0, 1, 1), 0);
    // The combined setter only stages its values. Byte 0x03 still holds the 0 that the B4CPI row
    // committed.
    EXPECT_EQ(corvix->firmware().memory()[0x03], 0);
    ASSERT_EQ(f.WriteMCUDevice_Corvix(), 0);
    const Bytes after = corvix->firmware().memory();
    // Bytes 3 to 6 carry the four switches, in the order they were passed.
    EXPECT_EQ(Bytes(after.begin() + 3, after.begin() + 7), (Bytes{1, 0, 1, 1}));
    int k[4] = {};
    ASSERT_EQ(f.Device_Get_LedSpecialKeys_Corvix(&k[0], &k[1], &k[2], &k[3]), 0);
    EXPECT_EQ(std::vector<int>(k, k + 4), (std::vector<int>{1, 0, 1, 1}));
}

// The driver family's rows differ from the other family's. CPI level 1 at 0x20 holds 100 as {100,
// 0}. Colour 7 is at 0x30 + 18, which is 0x30 + (7 − 1) × 3. The last macro, record 18, starts at
// 0x800 + 18 × 2048, with a 32-byte name followed by 2016 data bytes.
TEST_F(CorvixLibraries, DriverStagesEverySetterAndCommitsEachBlockInOneTransfer) {
    open_driver();
    const Bytes name = pattern(32, 0x41);
    const Bytes macro = pattern(2016, 0x17);
    const auto& f = d();
    // clang-format off
    std::vector<StagedSetting> rows = {
        {"key mode", [&] { return f.Device_Set_Key_Mode_Corvix_Driver(1); }, 0x00, {1}, one(f.Device_Get_Key_Mode_Corvix_Driver), {1}},
        {"CPI step", [&] { return f.Device_Set_CPI_Step_Corvix_Driver(3); }, 0x01, {3}, one(f.Device_Get_CPI_Step_Corvix_Driver), {3}},
        {"B4CPI", [&] { return f.Device_Set_Led_B4CPI_Corvix_Driver(1); }, 0x03, {1}, one(f.Device_Get_Led_B4CPI_Corvix_Driver), {1}},
        {"LCPI", [&] { return f.Device_Set_Led_LCPI_Corvix_Driver(1); }, 0x04, {1}, one(f.Device_Get_Led_LCPI_Corvix_Driver), {1}},
        {"current CPI", [&] { return f.Device_Set_Current_CPI_Corvix_Driver(5); }, 0xA0, {5}, one(f.Device_Get_Current_CPI_Corvix_Driver), {5}},
        {"CPI value 1", [&] { return f.Device_Set_CPI_Value_Corvix_Driver(100, 0); }, 0x20, {100, 0},
         [&] { int v = 0; f.Device_Get_CPI_Value_Corvix_Driver(&v, 0); return std::vector<int>{v}; }, {100}},
        {"CPI colour 7", [&] { return f.Device_Set_CPI_RGB_Corvix_Driver(1, 2, 3, 7); }, 0x30 + 18, {3, 2, 1},
         [&] { int b = 0, g = 0, r = 0; f.Device_Get_CPI_RGB_Corvix_Driver(&b, &g, &r, 7); return std::vector<int>{b, g, r}; }, {1, 2, 3}},
        {"key 1 of table 1", [&] { return f.Device_Set_Pro_File_Data_Corvix_Driver(0, 0, 9, 8, 7); }, 0x100, {9, 8, 7},
         [&] { unsigned char a = 0, b = 0, x = 0; f.Device_Get_Pro_File_Data_Corvix_Driver(0, 0, &a, &b, &x); return std::vector<int>{a, b, x}; }, {9, 8, 7}},
        {"fire count", [&] { return f.Device_Set_Fire_Count_Corvix_Driver(4); }, 0x340, {4}, one(f.Device_Get_Fire_Count_Corvix_Driver), {4}},
        {"fire time", [&] { return f.Device_Set_Fire_Time_Corvix_Driver(200); }, 0x341, {200}, one(f.Device_Get_Fire_Time_Corvix_Driver), {200}},
        {"last macro name", [&] { return f.Device_Set_Marco_Buffer_Corvix_Driver(18, name.data(), macro.data()); }, 0x800 + 18 * 2048, name, nullptr, {}},
        {"last macro data", [] { return 0; }, 0x800 + 18 * 2048 + 32, macro,
         [&] { Bytes n(32), m(2016); f.Device_Get_Marco_Buffer_Corvix_Driver(18, n.data(), m.data());
               // Checks that both the name and the full 2016 data bytes come back unchanged.
               return std::vector<int>{n == name, m == macro}; }, {1, 1}},
    };
    // clang-format on
    stage_then_commit(*driver, rows, f.WriteMCUDevice_Corvix_Driver, f.ReadMCUDevice_Corvix_Driver);
}

// A fire commit sends the fire count at 0x340 and fire entry 0's colour at 0x203. It leaves the
// staged key mode for the full commit, and must still leave every block correctly sealed.
TEST_F(CorvixLibraries, FireCommitSendsOnlyTheFireSettings) {
    open_corvix();
    const auto& f = c();
    ASSERT_EQ(f.Device_Set_Fire_Count_Corvix(11), 0);
    ASSERT_EQ(f.Device_Set_Fire_RGB_Corvix(1, 2, 3, 0), 0);
    ASSERT_EQ(f.Device_Set_Key_Mode_Corvix(1), 0);
    ASSERT_EQ(f.WriteFireData_Corvix(), 0);
    Bytes m = corvix->firmware().memory();
    EXPECT_EQ(m[0x340], 11);
    EXPECT_EQ(Bytes(m.begin() + 0x203, m.begin() + 0x206), (Bytes{3, 2, 1}));
    EXPECT_EQ(m[0x00], 0) << "the key mode waits for the full commit";
    EXPECT_EQ(sealed(m), m);
    ASSERT_EQ(f.WriteMCUDevice_Corvix(), 0);
    EXPECT_EQ(corvix->firmware().memory()[0x00], 1);
}

// A read discards what was staged, so the getter returns the device's 400 instead of 999. The
// commit that follows then has nothing to write, and the count of completed writes stays the same.
TEST_F(CorvixLibraries, AReadReplacesWhatWasStagedWithTheDevicesMemory) {
    open_corvix();
    ASSERT_EQ(c().Device_Set_CPI_Value_Corvix(999, 0), 0);
    ASSERT_EQ(c().ReadMCUDevice_Corvix(), 0);
    int dpi = 0;
    ASSERT_EQ(c().Device_Get_CPI_Value_Corvix(&dpi, 0), 0);
    EXPECT_EQ(dpi, 400);
    // Nothing left to send.
    const int writes = corvix->firmware().completed_writes();
    ASSERT_EQ(c().WriteMCUDevice_Corvix(), 0);
    EXPECT_EQ(corvix->firmware().completed_writes(), writes);
}

// Reads by address go to the device itself, which is why a byte changed behind the library shows
// up. Address 2048 lies past the end of the 2048-byte memory. A whole image must have exactly the
// family's length: 2048 bytes, or 40960 for the driver family.
TEST_F(CorvixLibraries, DirectReadsAndWholeImagesGoToTheDevice) {
    open_corvix();
    Bytes changed = corvix->firmware().memory();
    changed[0x21] = 0x12;
    corvix->firmware().set_memory(sealed(changed));
    int value = 0;
    ASSERT_EQ(c().Device_Get_Data_By_Addr_Corvix(&value, 0x21), 0);
    EXPECT_EQ(value, 0x12);
    EXPECT_NE(c().Device_Get_Data_By_Addr_Corvix(&value, 2048), 0);

    Bytes image(2048);
    ASSERT_EQ(c().Device_Get_Device_Data_Corvix(image.data(), 2048), 0);
    EXPECT_EQ(image, corvix->firmware().memory());
    EXPECT_NE(c().Device_Get_Device_Data_Corvix(image.data(), 2047), 0);

    const Bytes defaults = sim::default_corvix_image(kCorvixLayout, 3);
    ASSERT_EQ(c().Device_Set_Device_Data_Corvix(defaults.data(), 2048, 3), 0);
    EXPECT_EQ(corvix->firmware().memory(), defaults);
    // The library's copy follows the imported image.
    ASSERT_EQ(c().Device_Get_Fire_Count_Corvix(&value), 0);
    EXPECT_EQ(value, defaults[0x340]);

    Bytes driver_image(40960);
    open_driver();
    ASSERT_EQ(d().Device_Get_Device_Data_Corvix_Driver(driver_image.data(), 40960), 0);
    EXPECT_EQ(driver_image, driver->firmware().memory());
    const Bytes driver_defaults = sim::default_corvix_image(kCorvixDriverLayout, 2);
    ASSERT_EQ(d().Device_Set_Device_Data_Corvix_Driver(driver_defaults.data(), 40960, 0), 0);
    EXPECT_EQ(driver->firmware().memory(), driver_defaults);
    EXPECT_NE(d().Device_Set_Device_Data_Corvix_Driver(driver_defaults.data(), 2048, 0), 0);
}

// Flipping one bit at 0x150 without resealing makes each family's read report CORVIX_E_UNEXPECTED.
TEST_F(CorvixLibraries, ADamagedMemoryIsReportedAndADamagedImageNeverWritten) {
    for (SimulatedCorvix* mouse : {corvix.get(), driver.get()}) {
        Bytes damaged = mouse->firmware().memory();
        damaged[0x150] ^= 0x01;  // key block, checksum left as it was
        mouse->firmware().set_memory(damaged);
    }
    ASSERT_EQ(c().InitMCUDevice_Corvix(kVid, kPid), 0);
    EXPECT_EQ(c().ReadMCUDevice_Corvix(), CORVIX_E_UNEXPECTED);
    ASSERT_EQ(d().InitMCUDevice_Corvix_Driver(kVid, kPid, 0, 0, 0, 0), 0);
    EXPECT_EQ(d().ReadMCUDevice_Corvix_Driver(), CORVIX_E_UNEXPECTED);

    // The program answers with a default file; a damaged one is refused.
    Bytes image = sim::default_corvix_image(kCorvixLayout, 1);
    Bytes bad = image;
    bad[0x10] ^= 0xFF;
    const Bytes before = corvix->firmware().memory();
    // An image with a bad checksum is refused before anything is written. The device must still
    // hold exactly its damaged memory.
    EXPECT_NE(c().Device_Set_Device_Data_Corvix(bad.data(), 2048, 0), 0);
    EXPECT_EQ(corvix->firmware().memory(), before);
    ASSERT_EQ(c().Device_Set_Device_Data_Corvix(image.data(), 2048, 0), 0);
    EXPECT_EQ(c().ReadMCUDevice_Corvix(), 0);
}

// Losses make reads fail with -1 rather than CORVIX_E_UNEXPECTED. The staged CPI value for level 3
// is expected at 0x26 = 0x20 + 3 × 2.
TEST_F(CorvixLibraries, RefusedAndLostReportsFailWithoutCallingTheMemoryDamaged) {
    open_corvix();
    // Lost data reads as zeros: the second read loses other chunks, so no
    // damage is claimed.
    corvix->firmware().set_faults({.refuse_every_nth_report = 0, .drop_every_nth_data_report = 2});
    EXPECT_EQ(c().ReadMCUDevice_Corvix(), -1);
    corvix->firmware().set_faults({.refuse_every_nth_report = 7, .drop_every_nth_data_report = 0});
    EXPECT_EQ(c().ReadMCUDevice_Corvix(), -1);

    // A commit the device refused part way is sent whole once it listens again.
    ASSERT_EQ(c().Device_Set_CPI_Value_Corvix(5000, 3), 0);
    ASSERT_EQ(c().Device_Set_Fire_Time_Corvix(77), 0);
    corvix->firmware().set_faults({.refuse_every_nth_report = 1, .drop_every_nth_data_report = 0});
    EXPECT_EQ(c().WriteMCUDevice_Corvix(), -1);
    // With all faults cleared, the same commit is retried. It must still carry both staged edits,
    // because the failed attempt kept them.
    corvix->firmware().set_faults({});
    ASSERT_EQ(c().WriteMCUDevice_Corvix(), 0);
    const Bytes m = corvix->firmware().memory();
    EXPECT_EQ(m[0x26] | (m[0x27] << 8), 5000);
    EXPECT_EQ(m[0x341], 77);
    EXPECT_EQ(sealed(m), m);
}

// The read runs on another thread. The test unplugs only after the simulator has seen a read
// begin, so the unplug lands mid-transfer. The 20-second wait keeps a hung read from blocking the
// test forever.
TEST_F(CorvixLibraries, UnplugMidTransferFailsAndTheNextOpenRecovers) {
    open_driver();
    const int reads = driver->firmware().started_reads();
    auto read = std::async(std::launch::async, [] { return d().ReadMCUDevice_Corvix_Driver(); });
    ASSERT_TRUE(eventually([&] { return driver->firmware().started_reads() > reads; }));
    driver->unplug();
    ASSERT_EQ(read.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_NE(read.get(), 0);
    // The setter still succeeds because it only stages, but the commit and a fresh init both fail
    // while nothing is plugged in.
    ASSERT_EQ(d().Device_Set_Fire_Count_Corvix_Driver(1), 0);
    EXPECT_NE(d().WriteMCUDevice_Corvix_Driver(), 0);
    EXPECT_NE(d().InitMCUDevice_Corvix_Driver(kVid, kPid, 0, 0, 0, 0), 0);

    ASSERT_TRUE(driver->plug());
    open_driver();
}

// With the driver mouse unplugged, the driver library fails to open even though the other family's
// mouse answers to the same ids. The reverse is also checked, and so is a wrong product id.
TEST_F(CorvixLibraries, EachFamilyOpensOnlyItsOwnController) {
    driver->unplug();
    EXPECT_NE(d().InitMCUDevice_Corvix_Driver(kVid, kPid, 0, 0, 0, 0), 0);
    ASSERT_TRUE(driver->plug());
    corvix->unplug();
    EXPECT_NE(c().InitMCUDevice_Corvix(kVid, kPid), 0);
    EXPECT_NE(c().InitMCUDevice_Corvix(kVid, kPid + 1), 0);
}

// Each button press reaches the callback as a (profile, level) pair. The pair must come from a
// thread other than the test's own.
TEST_F(CorvixLibraries, TheMouseButtonsReachTheChangeCallbackOnALibraryThread) {
    ChangeSignals signals;
    open_corvix();
    ASSERT_EQ(c().Device_SetCallBack_Corvix(&ChangeSignals::on_change, &signals), 0);
    corvix->press_profile_button(1);
    ASSERT_TRUE(eventually([&] { return signals.last() == std::pair(1, 1); }));
    corvix->press_dpi_button(4);
    ASSERT_TRUE(eventually([&] { return signals.last() == std::pair(1, 4); }));
    EXPECT_NE(signals.thread, std::this_thread::get_id());

    int value = 0;
    ASSERT_EQ(c().Device_Get_Change_Data_Corvix(&value), 0);
    // The change data packs the profile into the low byte and the level into the next byte: 1 | 4
    // << 8 = 1025.
    EXPECT_EQ(value, 1 | (4 << 8));
    ASSERT_EQ(c().Device_Get_Current_CPI_Corvix(&value), 0);
    EXPECT_EQ(value, 4);
    // A later commit keeps what the buttons chose.
    ASSERT_EQ(c().Device_Set_Fire_Count_Corvix(2), 0);
    ASSERT_EQ(c().WriteMCUDevice_Corvix(), 0);
    const Bytes m = corvix->firmware().memory();
    // The commit keeps the button's profile at 0x00 and level at 0xA0 instead of overwriting them
    // with older staged values.
    EXPECT_EQ(m[0x00], 1);
    EXPECT_EQ(m[0xA0], 4);
}

TEST_F(CorvixLibraries, UnloadingTheLibraryEndsItsNotificationThread) {
    // A copy of its own, so that this load is the only one and really unloads.
    const auto copy = dir.path() / "HalvaneIT_Corvix_copy.so";
    // Loading a copy from a new path gives a separate instance whose only reference is this one,
    // so dlclose really unloads it.
    std::filesystem::copy_file(CORVIX_LIBRARY_FILE, copy);
    void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto init = reinterpret_cast<decltype(&::InitMCUDevice_Corvix)>(dlsym(handle, "InitMCUDevice_Corvix"));
    auto read = reinterpret_cast<decltype(&::ReadMCUDevice_Corvix)>(dlsym(handle, "ReadMCUDevice_Corvix"));
    auto set_callback =
        reinterpret_cast<decltype(&::Device_SetCallBack_Corvix)>(dlsym(handle, "Device_SetCallBack_Corvix"));
    ChangeSignals signals;
    ASSERT_EQ(init(kVid, kPid), 0);
    ASSERT_EQ(read(), 0);
    ASSERT_EQ(set_callback(&ChangeSignals::on_change, &signals), 0);
    corvix->press_dpi_button(2);
    ASSERT_TRUE(eventually([&] { return signals.last().has_value(); }));
    // After the unload, the last recorded pair must stay (0, 2) for 400 ms, even though the
    // buttons are pressed again.
    ASSERT_EQ(dlclose(handle), 0);
    // Nothing of the unloaded library may run any more.
    corvix->press_dpi_button(3);
    corvix->press_profile_button(1);
    EXPECT_FALSE(eventually([&] { return signals.last() != std::pair(0, 2); },
                            std::chrono::milliseconds(400)));
}

// The word passed at open is only staged. The level reads back as 3, but the device's memory is
// untouched.
TEST_F(CorvixLibraries, DriverWordIsStagedAtOpenAndSentAloneOnRequest) {
    const Bytes before = driver->firmware().memory();
    open_driver({3, 0, 4, 6});
    int level = 0;
    ASSERT_EQ(d().Device_Get_Current_CPI_Corvix_Driver(&level), 0);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(driver->firmware().memory(), before);

    ASSERT_EQ(d().Device_Set_Fire_Count_Corvix_Driver(9), 0);
    // Sending the word writes the four bytes at 160 to 163 and reseals their block. The fire count
    // staged just before it stays unsent.
    ASSERT_EQ(d().Device_WriteLedCPIData_Corvix_Driver(2, 1, 5, 7), 0);
    Bytes m = driver->firmware().memory();
    EXPECT_EQ(Bytes(m.begin() + 160, m.begin() + 164), (Bytes{2, 1, 5, 7}));
    EXPECT_EQ(m[0x340], before[0x340]) << "the fire count waits for the commit";
    EXPECT_EQ(sealed(m), m);

    ASSERT_EQ(d().WriteMCUDevice_Corvix_Driver(), 0);
    Bytes saved(40960);
    ASSERT_EQ(d().Device_Get_Device_Data_Corvix_Driver(saved.data(), 40960), 0);
    EXPECT_EQ(Bytes(saved.begin() + 160, saved.begin() + 164), (Bytes{2, 1, 5, 7}));
    EXPECT_EQ(saved[0x340], 9);
}

// Every call with an out-of-range or null argument returns -1. The later commit proves that none
// of them staged anything. The driver's limits differ: macro 19 is rejected, and only a 40960-byte
// image is accepted.
TEST_F(CorvixLibraries, BadArgumentsFailAndStageNothing) {
    open_corvix();
    open_driver();
    const auto& f = c();
    unsigned char b = 0;
    int v = 0;
    Bytes buffer(2048);
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"key mode 2", [&] { return f.Device_Set_Key_Mode_Corvix(2); }},
        {"current CPI 7", [&] { return f.Device_Set_Current_CPI_Corvix(7); }},
        {"switch 2", [&] { return f.Device_Set_Led_On_Off_Corvix(2); }},
        {"byte 256", [&] { return f.Device_Set_Led_Type_Corvix(256); }},
        {"negative", [&] { return f.Device_Set_Fire_Time_Corvix(-1); }},
        {"CPI level 7", [&] { return f.Device_Set_CPI_Value_Corvix(800, 7); }},
        {"CPI 65536", [&] { return f.Device_Set_CPI_Value_Corvix(65536, 0); }},
        {"colour level 0", [&] { return f.Device_Set_CPI_RGB_Corvix(1, 1, 1, 0); }},
        {"colour 300", [&] { return f.Device_Set_CPI_RGB_Corvix(300, 1, 1, 1); }},
        {"table 2", [&] { return f.Device_Set_Pro_File_Data_Corvix(2, 0, 1, 1, 1); }},
        {"key 32", [&] { return f.Device_Set_Pro_File_Data_Corvix(0, 32, 1, 1, 1); }},
        {"fire entry 10", [&] { return f.Device_Set_Fire_Macro_Data_Corvix(10, 1, 1, 1); }},
        {"fire buffer 25", [&] { return f.Device_Set_Fire_Buffer_Corvix(0, buffer.data(), 25); }},
        {"fire buffer null", [&] { return f.Device_Get_Fire_Buffer_Corvix(0, nullptr, 24); }},
        {"macro 4", [&] { return f.Device_Set_Marco_Buffer_Corvix(4, buffer.data(), buffer.data()); }},
        {"macro null", [&] { return f.Device_Get_Marco_Buffer_Corvix(0, nullptr, buffer.data()); }},
        {"switch value 2", [&] { return f.Device_Set_LedSpecialKeys_Corvix(0, 2, 0, 0); }},
        {"null getter", [&] { return f.Device_Get_Key_Mode_Corvix(nullptr); }},
        {"null key", [&] { return f.Device_Get_Pro_File_Data_Corvix(0, 0, &b, nullptr, &b); }},
        {"image length", [&] { return f.Device_Set_Device_Data_Corvix(buffer.data(), 2047, 0); }},
        {"image null", [&] { return f.Device_Get_Device_Data_Corvix(nullptr, 2048); }},
        {"negative address", [&] { return f.Device_Get_Data_By_Addr_Corvix(&v, -1); }},
        {"driver macro 19", [&] { return d().Device_Set_Marco_Buffer_Corvix_Driver(19, buffer.data(), buffer.data()); }},
        {"driver image 2048", [&] { return d().Device_Get_Device_Data_Corvix_Driver(buffer.data(), 2048); }},
        {"driver word FF FF FF FF", [&] { return d().Device_WriteLedCPIData_Corvix_Driver(255, 255, 255, 255); }},
        {"driver word level 7", [&] { return d().Device_WriteLedCPIData_Corvix_Driver(7, 1, 0, 0); }},
        {"driver word LED 2", [&] { return d().Device_WriteLedCPIData_Corvix_Driver(0, 2, 0, 0); }},
    };
    // A snapshot of the driver's memory, so the test can show that its rejected calls wrote
    // nothing.
    const Bytes driver_before = driver->firmware().memory();
    for (const auto& [what, call] : calls) EXPECT_EQ(call(), -1) << what;
    const int writes = corvix->firmware().completed_writes();
    // The commit must succeed without a single completed write, because nothing valid was staged.
    ASSERT_EQ(f.WriteMCUDevice_Corvix(), 0);
    EXPECT_EQ(corvix->firmware().completed_writes(), writes) << "nothing was staged";
    EXPECT_EQ(driver->firmware().memory(), driver_before);

    // A damaged word given at opening (the program keeps it in a file) is
    // left out; the device keeps its own.
    ASSERT_EQ(d().InitMCUDevice_Corvix_Driver(kVid, kPid, 9, 9, 9, 9), 0);
    // The read and the commit that follow must leave the device exactly as it was, so the rejected
    // word was never staged.
    ASSERT_EQ(d().ReadMCUDevice_Corvix_Driver(), 0);
    ASSERT_EQ(d().WriteMCUDevice_Corvix_Driver(), 0);
    EXPECT_EQ(driver->firmware().memory(), driver_before);
}

// A commit that loses a data report on the way either fails, and the next
// commit sends the edits again, or comes through whole; never success with
// other bytes in the device.
TEST_F(CorvixLibraries, EditsOfALossyCommitAreSentAgainByTheNext) {
    // Each case holds one family's mouse, its open, setters and commit, its macro data length, and
    // the sparser loss rate used for the second commit.
    struct Case {
        SimulatedCorvix* mouse;
        std::function<void()> open;
        std::function<int(int, int)> set_dpi;
        std::function<int(int, const unsigned char*, const unsigned char*)> set_macro;
        std::function<int()> commit;
        size_t macro_data;
        int drop_every;
    };
    const Case cases[] = {
        {corvix.get(), [&] { open_corvix(); }, c().Device_Set_CPI_Value_Corvix,
         c().Device_Set_Marco_Buffer_Corvix, c().WriteMCUDevice_Corvix, 224, 450},
        {driver.get(), [&] { open_driver(); }, d().Device_Set_CPI_Value_Corvix_Driver,
         d().Device_Set_Marco_Buffer_Corvix_Driver, d().WriteMCUDevice_Corvix_Driver, 2016, 6160},
    };
    for (const Case& k : cases) {
        k.open();
        const Bytes name = pattern(32, 0x11);
        const Bytes data = pattern(k.macro_data, 0x40);
        ASSERT_EQ(k.set_dpi(2600, 4), 0);
        ASSERT_EQ(k.set_macro(1, name.data(), data.data()), 0);
        // Losses in every transfer: the commit can only fail.
        k.mouse->firmware().set_faults({.drop_every_nth_data_report = 3});
        EXPECT_EQ(k.commit(), -1);
        k.mouse->firmware().set_faults({.drop_every_nth_data_report = k.drop_every});
        int result = k.commit();
        k.mouse->firmware().set_faults({});
        // If the sparser loss made the second commit fail, one more commit without faults must
        // deliver all the edits.
        if (result != 0) result = k.commit();
        ASSERT_EQ(result, 0);
        const Bytes m = k.mouse->firmware().memory();
        const size_t macro = k.mouse->firmware().layout().macro_address(1);
        // The CPI value for level 4 is at 0x28 = 0x20 + 4 × 2, with its low byte first.
        EXPECT_EQ(m[0x28] | (m[0x29] << 8), 2600);
        EXPECT_EQ(Bytes(m.begin() + macro, m.begin() + macro + 32), name);
        EXPECT_EQ(Bytes(m.begin() + macro + 32, m.begin() + macro + 32 + data.size()), data);
        EXPECT_EQ(sealed(m), m);
    }
}

// The driver family's mouse reports nothing of its own buttons: a commit
// after a press must still keep what the button set, and seal the block
// from the device's bytes.
TEST_F(CorvixLibraries, DriverCommitKeepsWhatTheMousesOwnButtonsSet) {
    // The first commit brings the device up to date. The button press then changes the key mode on
    // the device without the library knowing about it.
    open_driver({1, 1, 0, 2});
    ASSERT_EQ(d().WriteMCUDevice_Corvix_Driver(), 0);
    driver->press_profile_button(1);
    ASSERT_EQ(d().Device_Set_CPI_Value_Corvix_Driver(1800, 2), 0);
    ASSERT_EQ(d().WriteMCUDevice_Corvix_Driver(), 0);
    const Bytes m = driver->firmware().memory();
    // The CPI commit shares its block with the key mode. It must keep the device's key mode of 1
    // and seal the block over the bytes the device actually holds.
    EXPECT_EQ(m[map::kKeyMode], 1);
    EXPECT_EQ(m[0x24] | (m[0x25] << 8), 1800);
    EXPECT_EQ(sealed(m), m);
    EXPECT_EQ(d().ReadMCUDevice_Corvix_Driver(), 0);
    int mode = -1;
    ASSERT_EQ(d().Device_Get_Key_Mode_Corvix_Driver(&mode), 0);
    EXPECT_EQ(mode, 1);
}

// After close, committing, reading and reading by address all return -1. The staged fire count of
// 5 never reaches the device, so 0x340 still holds the default image's value.
TEST_F(CorvixLibraries, NothingWorksOnAClosedDevice) {
    open_corvix();
    ASSERT_EQ(c().Device_Set_Fire_Count_Corvix(5), 0);
    ASSERT_EQ(c().CloseMCUDevice_Corvix(), 0);
    EXPECT_EQ(c().WriteMCUDevice_Corvix(), -1);
    EXPECT_EQ(c().ReadMCUDevice_Corvix(), -1);
    int v = 0;
    EXPECT_EQ(c().Device_Get_Data_By_Addr_Corvix(&v, 0), -1);
    EXPECT_EQ(corvix->firmware().memory()[0x340], sim::default_corvix_image(kCorvixLayout, 1)[0x340]);
}

}  // namespace
}  // namespace quoll::corvix::test
