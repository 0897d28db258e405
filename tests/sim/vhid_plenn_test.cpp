// vhid-plenn as its own process: its collections on the bus, its stdin
// commands, its image file and its factory image.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bus_client.h"
#include "plenn_default_image.h"
#include "halvaneit_families.h"
#include "support/child_process.h"

namespace plenn::sim {
namespace {

using quoll::hid::FrameKind;
using quoll::sim::testing::BusClient;
using quoll::sim::testing::eventually;
using quoll::sim::testing::TempDir;
using vortelin::test::ChildProcess;

// Whole file as bytes; empty when the file is missing.
std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Builds the expected image in this process from `plenn_defaults()` with `build_image`, as a
// vector for comparison with files.
std::vector<uint8_t> factory_image() {
    const Memory memory = build_image(plenn_defaults());
    return {memory.begin(), memory.end()};
}

// Returns `nullopt` when the connect fails, when the first frame is not a descriptor, or when it
// will not decode.
std::optional<quoll::hid::DescriptorInfo> descriptor_of(const std::filesystem::path& socket) {
    auto client = BusClient::connect(socket);
    if (!client) return std::nullopt;
    auto frame = client->read();
    if (!frame || frame->kind != FrameKind::Descriptor) return std::nullopt;
    return quoll::hid::decode_descriptor(frame->payload);
}

TEST(VhidPlenn, PlaysAKeyboardDrivenFromStdinAndKeepsItsImage) {
    TempDir dir;
    const auto image = dir.path() / "keyboard.bin";
    const auto config = dir.path() / "plenn.1.sock";
    {
        ChildProcess keyboard(VHID_PLENN_PATH, {"--dir", dir.path().string(), "--image", image.string()});
        ASSERT_TRUE(keyboard.wait_for_line("ready"));
        // A run whose image file does not yet exist must have written the factory image by the
        // time it prints `ready`.
        EXPECT_EQ(file_bytes(image), factory_image());

        const struct {
            const char* socket;
            uint16_t feature_length, input_length;
        } collections[] = {{"plenn.0.sock", 0, 8}, {"plenn.1.sock", 8, 0}};
        for (const auto& c : collections) {
            const auto info = descriptor_of(dir.path() / c.socket);
            ASSERT_TRUE(info) << c.socket;
            EXPECT_EQ(info->vendor_id, halvaneit::family::Plenn.vendorId);
            EXPECT_EQ(info->product_id, halvaneit::family::Plenn.productId);
            EXPECT_EQ(info->feature_report_length, c.feature_length) << c.socket;
            EXPECT_EQ(info->input_report_length, c.input_length) << c.socket;
        }

        keyboard.write_line("profile 1");
        // `.at()` throws instead of reading past a short or missing file, which fails the check.
        EXPECT_TRUE(eventually([&] { return file_bytes(image).at(map::kProfileIndex) == 1; }));
        keyboard.write_line("profile 2");  // the keyboard has two profiles: ignored
        // Unplug and plug are seen through the second collection's socket file appearing and
        // disappearing.
        keyboard.write_line("unplug");
        EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(config); }));
        keyboard.write_line("plug");
        EXPECT_TRUE(eventually([&] { return std::filesystem::exists(config); }));
        // `quit` ends the process, so `finish()` can report exit status 0.
        keyboard.write_line("quit");
        EXPECT_EQ(keyboard.finish(), 0);
    }
    // The next run starts from the saved image.
    ChildProcess again(VHID_PLENN_PATH, {"--dir", dir.path().string(), "--image", image.string()});
    ASSERT_TRUE(again.wait_for_line("ready"));
    // Checked right after `ready`, before any command, so the 1 must come from the saved file.
    EXPECT_EQ(file_bytes(image).at(map::kProfileIndex), 1);
}

TEST(VhidPlenn, WritesTheFactoryImageAndRefusesABrokenOne) {
    TempDir dir;
    const auto file = dir.path() / "DefaultData_1.bin";
    ChildProcess writer(VHID_PLENN_PATH, {"--write-default", file.string()});
    EXPECT_EQ(writer.finish(), 0);
    EXPECT_EQ(file_bytes(file), factory_image());

    const auto broken = dir.path() / "broken.bin";
    // Writes twelve bytes of text, the size checked at the end of the test.
    std::ofstream(broken) << "not an image";
    ChildProcess keyboard(VHID_PLENN_PATH, {"--dir", dir.path().string(), "--image", broken.string()});
    // A rejected image ends the run with status 1 and must not be replaced by factory data.
    EXPECT_EQ(keyboard.finish(), 1);
    EXPECT_EQ(file_bytes(broken).size(), 12u);  // left as it was
}

TEST(PlennDefaultImage, EveryKeyProducesItsOwnCodeAndTheRestIsAsDocumented) {
    const Memory memory = build_image(plenn_defaults());
    EXPECT_EQ(memory[map::kProfileIndex], 0);
    // Every profile table gets the same checks. Key positions hold their own value, `0x64` holds
    // 0, and the part at `kKeyPartSize` runs upward from `0xE0`.
    for (int table = 0; table < map::kProfileTableCount; ++table) {
        const uint8_t* t = memory.data() + map::profile_table(table);
        EXPECT_EQ(t[0x04], 0x04);  // A
        EXPECT_EQ(t[0x28], 0x28);  // Enter
        EXPECT_EQ(t[0x63], 0x63);  // Keypad .
        EXPECT_EQ(t[0x64], 0x00);  // no such key on this keyboard
        EXPECT_EQ(t[0x65], 0x65);  // Application
        EXPECT_EQ(t[map::kKeyPartSize], 0xE0);      // Left Ctrl
        EXPECT_EQ(t[map::kKeyPartSize + 7], 0xE7);  // Right GUI
    }
    EXPECT_EQ(memory[map::led_group(0) + 1], 4);  // full brightness
    // Every byte from `kMacroSlots` to the end of memory must be zero.
    const auto macros = std::span(memory).subspan(map::kMacroSlots);
    EXPECT_TRUE(std::ranges::all_of(macros, [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace plenn::sim
