/*
 * Tests hid::open_matching_interface on FirmwareBus, a simulated bus with scripted ids,
 * capabilities and open failures. The finder takes the first interface, in enumeration order and
 * among indices 0 to 127, whose ids match on their low 16 bits and whose feature report length is
 * exactly 8. It passes over gaps and interfaces that will not open or give no capabilities. A
 * rejected interface is opened once and closed; the match is opened twice, for a command and a
 * notification handle.
 */
#include <gtest/gtest.h>

#include "hid/hid_device_finder.h"
#include "support/device_fixture.h"

namespace quoll::test {
namespace {

FirmwareBus::Interface plain(const std::string& path, uint16_t feature_length,
                             uint16_t vid = kVid, uint16_t pid = kPid) {
    FirmwareBus::Interface iface;
    iface.path = path;
    iface.caps = {vid, pid, feature_length, 8};
    return iface;
}

// Returns "" when nothing opens, and "?" when something opened but none of a to d was opened
// twice.
std::string found_path(FirmwareBus& bus, int vid = kVid, int pid = kPid) {
    auto backend = bus.make_backend();
    auto opened = hid::open_matching_interface(*backend, vid, pid);
    if (!opened) return "";
    // The match is the interface opened twice: command and notification.
    for (const auto& p : {"a", "b", "c", "d"})
        if (auto* iface = bus.find(p); iface && iface->times_opened == 2) return p;
    return "?";
}

TEST(HidDeviceFinder, OnlyTheEightByteFeatureCollectionMatches) {
    FirmwareBus bus;
    bus.add_interface(plain("a", 0));
    // A length of 65 is refused as well as 0, so the length must be exactly 8, not at least 8.
    bus.add_interface(plain("b", 65));
    bus.add_interface(plain("c", 8));
    EXPECT_EQ(found_path(bus), "c");
    EXPECT_EQ(bus.find("a")->times_opened, 1);  // looked at and closed again
    EXPECT_EQ(bus.find("c")->times_opened, 2);  // command and notification handles
}

TEST(HidDeviceFinder, FirstMatchInEnumerationOrderWins) {
    FirmwareBus bus;
    bus.add_interface(plain("a", 8));
    bus.add_interface(plain("b", 8));
    EXPECT_EQ(found_path(bus), "a");
    EXPECT_EQ(bus.find("b")->times_opened, 0);
}

TEST(HidDeviceFinder, GapsUnopenableAndCapabilityLessInterfacesAreSkipped) {
    FirmwareBus bus;
    bus.add_gap();
    auto locked = plain("a", 8);
    locked.openable = false;
    bus.add_interface(locked);
    auto mute = plain("b", 8);
    mute.caps_readable = false;
    bus.add_interface(mute);
    bus.add_interface(plain("c", 8));
    EXPECT_EQ(found_path(bus), "c");
}

TEST(HidDeviceFinder, IdsCompareOnTheirLowSixteenBits) {
    FirmwareBus bus;
    bus.add_interface(plain("a", 8, 0x1234, 0x5678));
    // 0x71234 and 0xFF5678 keep 0x1234 and 0x5678 in their low 16 bits, so they match.
    EXPECT_EQ(found_path(bus, 0x71234, 0xFF5678), "a");
    EXPECT_EQ(found_path(bus, 0x1235, 0x5678), "");
}

TEST(HidDeviceFinder, NothingPastTheFirst128InterfacesIsLookedAt) {
    FirmwareBus bus;
    for (int i = 0; i < 127; ++i) bus.add_gap();
    bus.add_interface(plain("a", 8));  // index 127: found
    EXPECT_EQ(found_path(bus), "a");

    FirmwareBus far;
    for (int i = 0; i < 128; ++i) far.add_gap();
    far.add_interface(plain("a", 8));  // index 128: not found
    EXPECT_EQ(found_path(far), "");
}

TEST(HidDeviceFinder, FailedSecondOpenOnlyLosesTheNotificationHandle) {
    FirmwareBus bus;
    auto once = plain("a", 8);
    // The second open fails, yet the match is still returned with its command handle.
    once.opens_before_failing = 1;
    bus.add_interface(once);
    auto backend = bus.make_backend();
    auto opened = hid::open_matching_interface(*backend, kVid, kPid);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->command);
    EXPECT_FALSE(opened->notification);
    EXPECT_EQ(opened->input_report_length, 8);
}

}  // namespace
}  // namespace quoll::test
