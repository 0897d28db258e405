#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "hid/virtual_hid_frame.h"
#include "hidraw_scan.h"
#include "permission_probe.h"
#include "support/virtual_quoll.h"
#include "test_support.h"
#include "virtual_bus_scan.h"

namespace quollctl {
namespace {

// A configuration collection as the mouse declares it: reports 0x40 and 0x41
// as 7-byte features and 0x42 as a 7-byte input, each with its ID byte.
const std::vector<uint8_t> kConfigurationCollection = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,  // vendor page, application
    0x75, 0x08, 0x95, 0x07,                    // 7 bytes per report
    0x85, 0x40, 0x09, 0x01, 0xB1, 0x02,        // feature 0x40
    0x85, 0x41, 0x09, 0x01, 0xB1, 0x02,        // feature 0x41
    0x85, 0x42, 0x09, 0x01, 0x81, 0x02, 0xC0,  // input 0x42
};
// A pointer collection: no report IDs, a 4-byte input, no features.
const std::vector<uint8_t> kPointerCollection = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x04, 0x81, 0x06, 0xC0,
};

// A fake /sys/class/hidraw with nodes that the probe opens or refuses.
class FakeHidraw : public ::testing::Test {
  protected:

    void add_node(const std::string& node, const std::string& hid_id,
                  const std::vector<uint8_t>& descriptor, int open_errno) {
        const std::string device = root_ + "/" + node + "/device";
        std::filesystem::create_directories(device);
        std::ofstream(device + "/uevent")
            << "DRIVER=hid-generic\nHID_ID=" << hid_id
            << "\nHID_NAME=Quoll Mouse\nHID_PHYS=usb-0000:00:14.0-1/input1\n";
        test::write_file(device + "/report_descriptor", descriptor);
        errors_["/dev/" + node] = open_errno;
    }

    NodeOpenProbe probe() {
        return [this](const std::string& node) { return errors_.at(node); };
    }

    platform::test::TempFolder folder_;
    const std::string& root_ = folder_.path();
    std::map<std::string, int> errors_;
};

TEST_F(FakeHidraw, ScanReadsIdsLengthsAndAccessInNodeOrder) {
    add_node("hidraw10", "0003:00003151:00004010", kConfigurationCollection, EACCES);
    add_node("hidraw2", "0003:00003151:00004010", kPointerCollection, 0);
    add_node("hidraw3", "0005:00001234:00005678", kPointerCollection, 0);
    add_node("hidraw4", "garbage", kPointerCollection, 0);  // skipped: no usable ID
    // The configuration collection sharing a node with a larger one.
    std::vector<uint8_t> shared = {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85,
                                   0x07, 0x75, 0x08, 0x95, 0x40, 0xB1, 0x02, 0xC0};
    shared.reserve(shared.size() + kConfigurationCollection.size());
    shared.insert(shared.end(), kConfigurationCollection.begin(), kConfigurationCollection.end());
    add_node("hidraw11", "0003:00003151:00004010", shared, 0);

    const auto found = scan_hidraw(root_, "/dev", probe());
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].path, "/dev/hidraw2");
    EXPECT_EQ(found[1].path, "/dev/hidraw3");
    EXPECT_EQ(found[2].path, "/dev/hidraw10");
    EXPECT_EQ(found[1].vid, 0x1234);
    EXPECT_EQ(found[1].pid, 0x5678);
    EXPECT_FALSE(found[0].is_configuration_interface());
    EXPECT_TRUE(found[2].is_configuration_interface());
    EXPECT_EQ(found[2].open_errno, EACCES);
    EXPECT_EQ(found[2].name, "Quoll Mouse");
    EXPECT_TRUE(found[3].is_configuration_interface());
    EXPECT_EQ(found[3].input_report_length, 8);
}

TEST_F(FakeHidraw, PermissionProbeNamesOnlyRefusedNodesOfTheDevice) {
    add_node("hidraw0", "0003:00003151:00004010", kPointerCollection, EACCES);
    add_node("hidraw1", "0003:00003151:00004010", kConfigurationCollection, EPERM);
    add_node("hidraw2", "0003:00003151:00004011", kConfigurationCollection,
             EACCES);  // other product
    add_node("hidraw3", "0003:00003151:00004010", kConfigurationCollection,
             ENOENT);  // gone meanwhile

    const auto denied = denied_hidraw_nodes(0x3151, 0x4010, root_, "/dev", probe());
    EXPECT_EQ(denied, (std::vector<std::string>{"/dev/hidraw0", "/dev/hidraw1"}));
    const std::string message = permission_message(denied);
    EXPECT_NE(message.find("/dev/hidraw0, /dev/hidraw1"), std::string::npos);
    EXPECT_NE(message.find("70-vortelin.rules"), std::string::npos);
    EXPECT_NE(message.find("udevadm control --reload"), std::string::npos);

    // Nodes that open, or none at all: plain "no device" is right.
    EXPECT_TRUE(denied_hidraw_nodes(0x3151, 0x4011, root_, "/dev", [](const std::string&) {
                    return 0;
                }).empty());
    EXPECT_TRUE(denied_hidraw_nodes(0x3151, 0x4010, root_ + "/none", "/dev", probe()).empty());
}

// A device on the virtual bus that sends `bytes` on its first connection and
// then waits until the host has gone.
class BusPeer {
  public:
    BusPeer(const std::string& path, std::vector<uint8_t> bytes) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
        EXPECT_EQ(listen(fd_, 1), 0);
        thread_ = std::thread([this, bytes = std::move(bytes)] {
            const int connection = accept(fd_, nullptr, nullptr);
            if (connection < 0) return;
            if (!bytes.empty()) send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            char byte;
            while (recv(connection, &byte, 1, 0) > 0) {
            }
            close(connection);
        });
    }
    ~BusPeer() {
        shutdown(fd_, SHUT_RDWR);  // ends a wait in accept() when nobody came
        thread_.join();
        close(fd_);
    }

  private:
    int fd_ = -1;
    std::thread thread_;
};

std::vector<uint8_t> descriptor_frame(uint16_t vid, const std::string& name) {
    const auto payload = quoll::hid::encode_descriptor({vid, 0x4010, 8, 8, name});
    return quoll::hid::encode_frame(quoll::hid::FrameKind::Descriptor, payload);
}

TEST(VirtualBusScan, ListsInterfacesThatDescribeThemselvesInNameOrder) {
    const platform::test::TempFolder bus;
    std::vector<std::unique_ptr<BusPeer>> peers;
    auto peer = [&](const std::string& name, std::vector<uint8_t> bytes) {
        peers.push_back(std::make_unique<BusPeer>(bus / name, std::move(bytes)));
    };
    peer("m.sock", descriptor_frame(0x3151, "Quoll"));
    peer("M.sock", descriptor_frame(0x1234, ""));  // bytewise before "m"
    peer("answer.sock", quoll::hid::encode_frame(quoll::hid::FrameKind::Answer,
                                                 std::vector<uint8_t>(12, 0)));
    auto short_descriptor = descriptor_frame(0x3151, "");
    short_descriptor.resize(short_descriptor.size() - 2);
    short_descriptor[2] = 6;  // a payload too short for the four fields
    peer("short.sock", short_descriptor);
    peer("silent.sock", {});  // accepts and never speaks
    std::ofstream(bus / "notes.txt") << "not an interface";

    const auto found = scan_virtual_bus(bus.path());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, bus / "M.sock");
    EXPECT_EQ(found[0].vid, 0x1234);
    EXPECT_EQ(found[0].name, "");
    EXPECT_EQ(found[1].path, bus / "m.sock");
    EXPECT_EQ(found[1].vid, 0x3151);
    EXPECT_EQ(found[1].pid, 0x4010);
    EXPECT_EQ(found[1].feature_report_length, 8);
    EXPECT_EQ(found[1].input_report_length, 8);
    EXPECT_EQ(found[1].name, "Quoll");
    EXPECT_TRUE(found[1].is_configuration_interface());
}

}  // namespace
}  // namespace quollctl
