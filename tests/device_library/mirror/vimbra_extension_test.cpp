// What the Vimbra library adds to the shared exports, checked in the
// simulated mouse's memory: combo keys, the increased random time, the
// colour-cycle ("RGB") lighting's own speed, the device data.
#include "HalvaneIT_Vimbra.h"
#include "mirror/mirror_library.h"

namespace quoll::test {
namespace {

// Its checksum sits at 896 + 23 = 919.
constexpr size_t kBlock = 896;  // the extension block, 23 bytes and a checksum

// The opened Vimbra library, with helpers to bind names exactly as given and to check the
// extension block's checksum.
class VimbraExtension : public OpenedMirrorLibraryTest {
protected:    template <typename F>
    F* plain(const char* name) const {
        // Unlike fn, no family suffix is appended, so the name must be the full exported one.
        return reinterpret_cast<F*>(symbol(name));
    }
    bool block_sound(const Image& image) const {
        // The block is sound when byte 919 equals the checksum of bytes 896 to 918.
        return image[kBlock + 23] == checksum(&image[kBlock], 23);
    }
};

TEST_P(VimbraExtension, CombosAndRandomTimeRoundTripThroughTheDevice) {
    auto set_combo = plain<decltype(::Devcie_Set_Combo_Key_Vimbra)>("Devcie_Set_Combo_Key_Vimbra");
    auto get_combo = plain<decltype(::Devcie_Get_Combo_Key_Vimbra)>("Devcie_Get_Combo_Key_Vimbra");
    auto set_time = plain<decltype(::Device_Set_Increased_Random_Time)>(
        "Device_Set_Increased_Random_Time");
    auto get_time = plain<decltype(::Device_Get_Increased_Random_Time)>(
        "Device_Get_Increased_Random_Time");

    // Combos are numbered 1 to 4 with four bytes each from the block's start: combo 2 at +4, combo
    // 4 at +12.
    ASSERT_EQ(set_combo(2, 1, 2, 3, 4), 0);
    ASSERT_EQ(set_combo(4, 5, 6, 7, 8), 0);
    ASSERT_EQ(set_time(1234), 0);
    const Image image = device_image();
    EXPECT_EQ(bytes_at(image, kBlock + 4, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(bytes_at(image, kBlock + 12, 4), (std::vector<uint8_t>{5, 6, 7, 8}));
    // The time is stored big-endian at +16: 1234 = 0x04D2.
    EXPECT_EQ(bytes_at(image, kBlock + 16, 2), (std::vector<uint8_t>{0x04, 0xD2}));
    EXPECT_TRUE(block_sound(image));

    // Out of range: refused, nothing sent.
    EXPECT_EQ(set_combo(0, 9, 9, 9, 9), -1);
    EXPECT_EQ(set_combo(5, 9, 9, 9, 9), -1);
    // -1 and 0x10000 fall outside 0 to 0xFFFF, the range of the two bytes the time occupies.
    EXPECT_EQ(set_time(-1), -1);
    EXPECT_EQ(set_time(0x10000), -1);
    EXPECT_EQ(device_image(), image);

    // A fresh read takes them from the device.
    ASSERT_EQ(read(), 0);
    unsigned char b[4] = {};
    ASSERT_EQ(get_combo(4, &b[0], &b[1], &b[2], &b[3]), 0);
    EXPECT_EQ((std::vector<int>{b[0], b[1], b[2], b[3]}), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(get_combo(5, &b[0], &b[1], &b[2], &b[3]), -1);
    int time = 0;
    ASSERT_EQ(get_time(&time), 0);
    EXPECT_EQ(time, 1234);
}

TEST_P(VimbraExtension, TheRgbModeKeepsItsOwnSpeedUnderFlagZero) {
    // fn appends the family suffix, so only the base name is given here.
    auto set_rate = fn<decltype(::Device_Set_LED_Breath_Rate_Vimbra)>("Device_Set_LED_Breath_Rate");
    auto get_rate = fn<decltype(::Device_Get_LED_Breath_Rate_Vimbra)>("Device_Get_LED_Breath_Rate");
    const Image before = device_image();

    // With flag 0 the speed and second value go to bytes 18 and 19 of the block, and bytes 1016
    // and 1017 keep their old values.
    ASSERT_EQ(set_rate(4, 1, 0), 0);  // "RGB"
    Image image = device_image();
    EXPECT_EQ(bytes_at(image, kBlock + 18, 2), (std::vector<uint8_t>{4, 1}));
    EXPECT_TRUE(block_sound(image));
    EXPECT_EQ(bytes_at(image, 1016, 2), bytes_at(before, 1016, 2));

    ASSERT_EQ(set_rate(5, 0, 1), 0);  // every other mode: speed and brightness
    image = device_image();
    // With flag 1 speed 5 is stored as 7 − 5 = 2 at 1016, and a second value of 0 leaves bit 0x80
    // of 1017 clear, while the block keeps 4, 1.
    EXPECT_EQ(image[1016], 7 - 5);
    EXPECT_EQ(image[1017] & 0x80, 0);
    EXPECT_EQ(bytes_at(image, kBlock + 18, 2), (std::vector<uint8_t>{4, 1}));

    ASSERT_EQ(read(), 0);
    int speed = -1, second = -1;
    // The flag picks which pair comes back: 0 the block's, 1 the one for every other mode.
    ASSERT_EQ(get_rate(&speed, &second, 0), 0);
    EXPECT_EQ(speed, 4);
    EXPECT_EQ(second, 1);
    ASSERT_EQ(get_rate(&speed, &second, 1), 0);
    EXPECT_EQ(speed, 5);
    EXPECT_EQ(second, 0);
}

TEST_P(VimbraExtension, DeviceDataIsTheWholeMemoryReadAfresh) {
    auto get_data = fn<decltype(::Devcie_Get_Device_Data_Vimbra)>("Devcie_Get_Device_Data");
    Image data{};
    // A size of 2048 asks for the whole memory.
    ASSERT_EQ(get_data(data.data(), 2048), 0);
    EXPECT_EQ(data, device_image());
    // The mouse's own button changes memory; the data follows it.
    mouse->send_line("dpi 4");
    // The press changes memory on the mouse's side; level 4 is stored as 3 at byte 166.
    ASSERT_TRUE(eventually([&] { return device_image()[166] == 3; }));
    ASSERT_EQ(get_data(data.data(), 2048), 0);
    EXPECT_EQ(data[166], 3);
    // A size of 0 is refused.
    EXPECT_EQ(get_data(data.data(), 0), -1);
}

TEST_P(VimbraExtension, ADamagedExtensionBlockIsADamagedConfiguration) {
    Image image = device_image();
    // Flips one bit of the random-time bytes so the block no longer matches its checksum at 919.
    image[kBlock + 16] ^= 0x40;
    mouse.reset();
    write_image_file(image);
    start_mouse();
    ASSERT_TRUE(reconnect());
    EXPECT_EQ(read(), VIMBRA_E_UNEXPECTED);
    // Nor is such an image written back.
    auto write = fn<decltype(::EEPROM_Write_Configuration_Vimbra)>("EEPROM_Write_Configuration");
    // The write export checks the extension block as well and refuses the same damaged image.
    EXPECT_EQ(write(image.data(), 0), -1);
}

INSTANTIATE_TEST_SUITE_P(Vimbra, VimbraExtension, ::testing::Values(Family::Vimbra), family_name);

}  // namespace
}  // namespace quoll::test
