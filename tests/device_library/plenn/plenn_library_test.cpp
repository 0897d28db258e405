// The shipped keyboard library, loaded by name as the program loads it, with
// a simulated keyboard on the virtual bus. Every check looks at the
// keyboard's own memory, never at what the library says it wrote.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "HalvaneIT_Plenn.h"
#include "shell/device_entry_points.h"
#include "simulated_plenn.h"
#include "simulated_quoll.h"
#include "support/child_process.h"
#include "test_support.h"

// The library's header and the program's binding table can never drift apart.
#define VORTELIN_PLENN_SAME_TYPE(name, ...)                                      \
    static_assert(std::is_same_v<decltype(::name), __VA_ARGS__>, #name " differs " \
                                                                  "from the shell's table");
// Expands to one static_assert per entry point, so the build fails when a library declaration and
// the table's type disagree.
VORTELIN_PLENN_ENTRY_POINTS(VORTELIN_PLENN_SAME_TYPE)
#undef VORTELIN_PLENN_SAME_TYPE

namespace plenn::test {
namespace {

using namespace std::chrono_literals;
using sim::Memory;
using sim::SimulatedPlenn;
using sim::SimulatedPlennOptions;

constexpr int kVid = halvaneit::family::Plenn.vendorId;
constexpr int kPid = halvaneit::family::Plenn.productId;

// One function pointer per entry point in the table, typed from it, plus the handle they were
// looked up in.
struct Library {
    void* handle = nullptr;
#define VORTELIN_PLENN_MEMBER(name, ...) std::add_pointer_t<__VA_ARGS__> name = nullptr;
    VORTELIN_PLENN_ENTRY_POINTS(VORTELIN_PLENN_MEMBER)
#undef VORTELIN_PLENN_MEMBER
};

// Empty lines are dropped, so a trailing blank line in the exports file does not count as a name.
std::vector<std::string> lines_of(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The names a shared object offers other modules: the defined global and
// weak symbols of its dynamic symbol table.
std::set<std::string> dynamic_symbols(const char* path) {
    // Reads the whole file; an unreadable one gives an empty vector and so an empty set.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file{std::istreambuf_iterator<char>(in), {}};
    std::set<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr)) return names;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
    // Reads the header as 64-bit ELF; the section headers start at e_shoff.
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
    for (int s = 0; s < header->e_shnum; ++s) {
        if (sections[s].sh_type != SHT_DYNSYM) continue;
        // A symbol table's names are in the string section its sh_link gives.
        const char* strings = file.data() + sections[sections[s].sh_link].sh_offset;
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[s].sh_offset);
        const size_t count = sections[s].sh_size / sizeof(Elf64_Sym);
        for (size_t i = 0; i < count; ++i) {
            const unsigned bind = ELF64_ST_BIND(symbols[i].st_info);
            // Undefined symbols are imports, and local ones are not visible to other modules; both
            // are skipped.
            if (symbols[i].st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK))
                continue;
            names.insert(strings + symbols[i].st_name);
        }
    }
    return names;
}

// Memory in which every byte tells its address, so a read from the wrong
// place or a zero-filled gap shows.
Memory patterned_memory() {
    Memory memory{};
    // Byte i holds (7i + 3) mod 256, e.g. address 100 holds 703 mod 256 = 191, so neighbouring
    // bytes always differ.
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i * 7 + 3);
    // The profile index must be a profile the keyboard has; 1 is used, and the getter test expects
    // it back.
    memory[map::kProfileIndex] = 1;
    return memory;
}

template <size_t N>
std::array<uint8_t, N> bytes_at(const Memory& memory, size_t address) {
    std::array<uint8_t, N> out{};
    std::copy_n(memory.begin() + address, N, out.begin());
    return out;
}

template <size_t N>
std::array<uint8_t, N> counting_bytes(uint8_t first) {
    std::array<uint8_t, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = static_cast<uint8_t>(first + i);
    return out;
}

class PlennLibrary : public ::testing::Test {
protected:
    // Loaded once for the whole suite; RTLD_NOW resolves every symbol at load, and each entry
    // point is then looked up by its own name.
    static void SetUpTestSuite() {
        lib.handle = dlopen(PLENN_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib.handle, nullptr) << dlerror();
#define VORTELIN_PLENN_BIND(name, ...) \
    lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(lib.handle, #name));
        VORTELIN_PLENN_ENTRY_POINTS(VORTELIN_PLENN_BIND)
#undef VORTELIN_PLENN_BIND
    }
    static void TearDownTestSuite() {
        if (lib.handle) dlclose(lib.handle);
        // Resets the handle and every pointer so nothing stays bound after the suite.
        lib = {};
    }

    void SetUp() override {
        // Each test stops here if the suite's load failed.
        ASSERT_NE(lib.handle, nullptr);
        ::setenv("VORTELIN_VHID_DIR", dir.path().c_str(), 1);
        // The simulated bus lives in the temp folder, so the environment is set before the
        // keyboard starts.
        StartKeyboard({});
    }
    void TearDown() override {
        keyboard.reset();
        ::unsetenv("VORTELIN_VHID_DIR");
    }

    // Replaces any running keyboard with a fresh one on patterned memory; unplug_after overrides
    // whatever unplug point the plan had.
    void StartKeyboard(quoll::sim::FaultPlan faults, int unplug_after = 0) {
        keyboard.reset();
        SimulatedPlennOptions options;
        options.dir = dir.path();
        options.image = patterned_memory();
        options.faults = faults;
        options.faults.unplug_at_report = unplug_after;
        options.never_return = true;  // out until the test plugs it in
        keyboard = std::make_unique<SimulatedPlenn>(options);
        ASSERT_TRUE(keyboard->plug());
    }

    platform::test::TempFolder dir;
    std::unique_ptr<SimulatedPlenn> keyboard;
    // Shared by all tests of the suite.
    static inline Library lib;
};

TEST_F(PlennLibrary, ExportsExactlyTheNamesTheProgramBinds) {
    const std::vector<std::string> listed = lines_of(PLENN_EXPORTS_FILE);
    std::vector<std::string> bound;
#define VORTELIN_PLENN_NAME(name, ...) bound.push_back(#name);
    VORTELIN_PLENN_ENTRY_POINTS(VORTELIN_PLENN_NAME)
#undef VORTELIN_PLENN_NAME
    EXPECT_EQ(listed, bound);
    EXPECT_EQ(dynamic_symbols(PLENN_LIBRARY_FILE), std::set<std::string>(listed.begin(), listed.end()));
}

TEST_F(PlennLibrary, GettersReadTheKeyboardsMemory) {
    ASSERT_EQ(lib.InitMCUDevice(kVid, kPid), 0);
    const Memory memory = keyboard->memory();

    std::array<uint8_t, map::kMemorySize> whole{};
    // Reads all of memory in one call; it must equal the keyboard's own copy byte for byte.
    ASSERT_EQ(lib.Device_ReadEEPromData(whole.data()), 0);
    EXPECT_EQ(whole, memory);

    for (int table = 0; table < map::kProfileTableCount; ++table) {
        std::array<uint8_t, map::kProfileTableSize> data{};
        ASSERT_EQ(lib.Device_GetProFileData(table, data.data()), 0);
        EXPECT_EQ(data, bytes_at<map::kProfileTableSize>(memory, map::profile_table(table)));
    }
    // Checks the first and the last macro slot, each a name followed by its data.
    for (int slot : {0, map::kMacroSlotCount - 1}) {
        std::array<uint8_t, map::kMacroNameSize> name{};
        std::array<uint8_t, map::kMacroDataSize> data{};
        ASSERT_EQ(lib.Device_GetMarcoData(slot, name.data(), data.data()), 0);
        EXPECT_EQ(name, bytes_at<map::kMacroNameSize>(memory, map::macro_slot(slot)));
        EXPECT_EQ(data, bytes_at<map::kMacroDataSize>(memory, map::macro_slot(slot) +
                                                                  map::kMacroNameSize));
    }
    for (int group = 0; group < map::kLedGroupCount; ++group) {
        std::array<uint8_t, 4> led{};
        ASSERT_EQ(lib.Device_GetLedData(group, &led[0], &led[1], &led[2], &led[3]), 0);
        EXPECT_EQ(led, bytes_at<4>(memory, map::led_group(group)));
    }
    int profile = -1;
    ASSERT_EQ(lib.Device_GetProFileIndex(&profile), 0);
    // 1 is the index patterned_memory sets.
    EXPECT_EQ(profile, 1);
    // The keyboard's own profile key is seen at the next read.
    keyboard->press_profile_key(0);
    ASSERT_EQ(lib.Device_GetProFileIndex(&profile), 0);
    EXPECT_EQ(profile, 0);
    // A profile the keyboard does not have is damaged memory, not a profile.
    const uint8_t damaged = 7;
    // Writes 7 straight into the firmware's store, past the library.
    keyboard->firmware().store(map::kProfileIndex, std::span(&damaged, 1));
    EXPECT_EQ(lib.Device_GetProFileIndex(&profile), -1);
    // The failing call leaves the caller's variable at its previous value.
    EXPECT_EQ(profile, 0);
}

TEST_F(PlennLibrary, WritesLandInTheKeyboardsMemoryAndNowhereElse) {
    ASSERT_EQ(lib.InitMCUDevice(kVid, kPid), 0);
    // expected starts as the keyboard's memory and place copies each write into it, so the final
    // comparison also shows that no other byte changed.
    Memory expected = keyboard->memory();
    auto place = [&](size_t address, std::span<const uint8_t> bytes) {
        std::ranges::copy(bytes, expected.begin() + address);
    };

    const auto table = counting_bytes<map::kProfileTableSize>(0x10);
    ASSERT_EQ(lib.Device_WriteProFileData(1, table.data()), 0);
    place(map::profile_table(1), table);

    const auto name = counting_bytes<map::kMacroNameSize>(0x80);
    const auto data = counting_bytes<map::kMacroDataSize>(0x40);
    ASSERT_EQ(lib.Device_WriteMarcoData(map::kMacroSlotCount - 1, name.data(), data.data()), 0);
    place(map::macro_slot(map::kMacroSlotCount - 1), name);
    place(map::macro_slot(map::kMacroSlotCount - 1) + map::kMacroNameSize, data);

    ASSERT_EQ(lib.Device_WriteLedData(0, 9, 8, 7, 6), 0);
    place(map::led_group(0), std::array<uint8_t, 4>{9, 8, 7, 6});

    ASSERT_EQ(lib.Device_WriteProFileIndex(0), 0);
    expected[map::kProfileIndex] = 0;
    EXPECT_EQ(keyboard->memory(), expected);

    // A whole image, then the reload that makes the keyboard apply it.
    Memory image = counting_bytes<map::kMemorySize>(0x33);
    // The image counts up from 0x33 and wraps every 256 bytes.
    ASSERT_EQ(lib.Device_WriteEEpromData(image.data()), 0);
    EXPECT_EQ(keyboard->memory(), image);
    // Writing memory alone does not reload; the keyboard applies the image only at
    // Device_ReloadDevice.
    EXPECT_EQ(keyboard->reload_count(), 0);
    ASSERT_EQ(lib.Device_ReloadDevice(), 0);
    EXPECT_EQ(keyboard->reload_count(), 1);
    EXPECT_EQ(keyboard->applied_memory(), image);
    EXPECT_TRUE(keyboard->plugged());  // a reload does not leave the bus
}

TEST_F(PlennLibrary, BadArgumentsFailWithoutTouchingTheKeyboard) {
    ASSERT_EQ(lib.InitMCUDevice(kVid, kPid), 0);
    const Memory before = keyboard->memory();
    std::array<uint8_t, map::kMemorySize> buffer{};
    uint8_t b = 0;
    // Every call runs while the array is built, in order, before any result is checked; the memory
    // comparison then covers them all.
    const struct {
        const char* call;
        int result;
    } cases[] = {
        {"profile table 2", lib.Device_GetProFileData(2, buffer.data())},
        {"profile table -1", lib.Device_WriteProFileData(-1, buffer.data())},
        {"no table buffer", lib.Device_GetProFileData(0, nullptr)},
        {"macro slot past the end", lib.Device_WriteMarcoData(map::kMacroSlotCount, buffer.data(),
                                                              buffer.data())},
        {"macro without data", lib.Device_WriteMarcoData(0, buffer.data(), nullptr)},
        {"macro without name", lib.Device_GetMarcoData(0, nullptr, buffer.data())},
        {"profile 2", lib.Device_WriteProFileIndex(2)},
        {"no profile variable", lib.Device_GetProFileIndex(nullptr)},
        {"LED group 2", lib.Device_WriteLedData(2, 1, 2, 3, 4)},
        {"LED byte missing", lib.Device_GetLedData(0, &b, &b, nullptr, &b)},
        {"no memory buffer", lib.Device_ReadEEPromData(nullptr)},
        {"no image", lib.Device_WriteEEpromData(nullptr)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, -1) << c.call;
    EXPECT_EQ(keyboard->memory(), before);
}

TEST_F(PlennLibrary, OpensOnlyAKeyboardWithItsIds) {
    // A wrong PID fails the open, and with nothing open the getter fails too.
    EXPECT_EQ(lib.InitMCUDevice(kVid, kPid + 1), -1);
    int profile = 0;
    EXPECT_EQ(lib.Device_GetProFileIndex(&profile), -1);  // nothing is open

    // A mouse on the same controller with the keyboard's IDs is not taken.
    keyboard.reset();
    quoll::sim::SimulatedQuollOptions mouse_options;
    mouse_options.dir = dir.path();
    mouse_options.vendor_id = kVid;
    mouse_options.product_id = kPid;
    // Same directory, so the mouse sits on the keyboard's virtual bus with the keyboard's IDs.
    quoll::sim::SimulatedQuoll mouse(mouse_options);
    ASSERT_TRUE(mouse.plug());
    // The mouse is not opened, and with nothing open the reload fails as well.
    EXPECT_EQ(lib.InitMCUDevice(kVid, kPid), -1);
    EXPECT_EQ(lib.Device_ReloadDevice(), -1);
}

TEST_F(PlennLibrary, RefusedReportsNeverPassForData) {
    for (int every : {3, 11, 40}) {
        SCOPED_TRACE(every);
        StartKeyboard({.refuse_every_nth_report = every});
        // Each pass starts a new keyboard, so the library opens it again.
        ASSERT_EQ(lib.InitMCUDevice(kVid, kPid), 0);  // identify is asked again
        const Memory memory = keyboard->memory();
        // A read either brings the keyboard's bytes or fails and leaves the
        // caller's buffer alone.
        for (int attempt = 0; attempt < 4; ++attempt) {
            std::array<uint8_t, map::kProfileTableSize> data{};
            // 0xEE marks untouched bytes: a failed read must leave every one of them.
            data.fill(0xEE);
            const int result = lib.Device_GetProFileData(0, data.data());
            if (result == 0)
                EXPECT_EQ(data, bytes_at<map::kProfileTableSize>(memory, map::profile_table(0)));
            else
                EXPECT_TRUE(std::ranges::all_of(data, [](uint8_t v) { return v == 0xEE; }));
        }
        // A write either lands whole or says it failed.
        const auto table = counting_bytes<map::kProfileTableSize>(static_cast<uint8_t>(every));
        const int result = lib.Device_WriteProFileData(0, table.data());
        if (result == 0)
            EXPECT_EQ(bytes_at<map::kProfileTableSize>(keyboard->memory(), map::profile_table(0)),
                      table);
        else
            EXPECT_EQ(result, -1);
    }
}

TEST_F(PlennLibrary, AWriteTheKeyboardLostIsAFailure) {
    ASSERT_EQ(lib.InitMCUDevice(kVid, kPid), 0);
    // Every seventh data report is dropped, and both the macro write and the whole-memory write
    // must report that.
    keyboard->firmware().set_faults({.drop_every_nth_data_report = 7});
    const auto name = counting_bytes<map::kMacroNameSize>(1);
    const auto data = counting_bytes<map::kMacroDataSize>(2);
    EXPECT_EQ(lib.Device_WriteMarcoData(0, name.data(), data.data()), -1);
    Memory image = counting_bytes<map::kMemorySize>(5);
    EXPECT_EQ(lib.Device_WriteEEpromData(image.data()), -1);
}

TEST_F(PlennLibrary, UnplugMidTransferFailsAndTheKeyboardOpensAgain) {
    // Well inside a whole-memory read or write (about 300 reports each).
    for (int after : {1, 40, 150}) {
        SCOPED_TRACE(after);
        StartKeyboard({});
        ASSERT_EQ(lib.InitMCUDevice(kVid, kPid), 0);
        // The unplug point counts from the keyboard's start, so after = 1 unplugs at report 3, the
        // first one after the open.
        StartKeyboard({}, after + 2);  // the open itself takes two reports
        ASSERT_EQ(lib.InitMCUDevice(kVid, kPid), 0);
        std::array<uint8_t, map::kMemorySize> buffer{};
        EXPECT_EQ(lib.Device_ReadEEPromData(buffer.data()), -1);
        EXPECT_EQ(lib.Device_WriteEEpromData(buffer.data()), -1);
        // While unplugged the open fails as well.
        EXPECT_EQ(lib.InitMCUDevice(kVid, kPid), -1);

        // Plugging the same keyboard back in must allow a full open and a complete read of its
        // memory.
        ASSERT_TRUE(keyboard->plug());
        ASSERT_EQ(lib.InitMCUDevice(kVid, kPid), 0);
        ASSERT_EQ(lib.Device_ReadEEPromData(buffer.data()), 0);
        EXPECT_EQ(buffer, keyboard->memory());
    }
}

}  // namespace
}  // namespace plenn::test
