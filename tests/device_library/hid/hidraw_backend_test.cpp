/*
 * Tests HidrawBackend against FakeHidrawSystem: each test sets up sysfs files and nodes in the
 * fake, then opens or probes through the backend. The tests check the identity and report lengths
 * the backend derives, how feature and input reports pass through or fail with errno set, and how
 * blocked reads end on interrupt or unplug. Threaded tests call await_waiters before acting, so
 * the event under test cannot run ahead of the reader's block. Descriptor counts and a weak_ptr to
 * the system check that every handle and the system itself are released.
 */
#include "hid/hidraw_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <thread>

#include "fake_hidraw_system.h"
#include "recorded_descriptors.h"

namespace quoll::hid {
namespace {

using test::FakeHidrawSystem;
using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr char kNode[] = "/dev/hidraw3";
// Tests put uevent and report_descriptor here to serve kNode's probe and the descriptor fallback.
constexpr char kSysfsDevice[] = "/sys/class/hidraw/hidraw3/device/";
// The probe tests read HID_ID as bus 3, vendor 0x3151 and product 0x4010.
constexpr char kUevent[] =
    "DRIVER=hid-generic\nHID_ID=0003:00003151:00004010\nHID_NAME=Mouse\nHID_UNIQ=\n";

// Copies a span such as a recorded descriptor into the vector that node.descriptor and add_file
// take.
std::vector<uint8_t> bytes(std::span<const uint8_t> span) {
    return {span.begin(), span.end()};
}

class HidrawBackendTest : public testing::Test {
protected:
    // The configuration collection at kNode, answering every ioctl.
    FakeHidrawSystem::Node& add_config_node(const std::string& path = kNode) {
        auto& node = system->add_node(path);
        node.raw_info = {3, 0x3151, 0x4010};
        node.descriptor = bytes(test::kVendorConfig);
        return node;
    }

    std::shared_ptr<FakeHidrawSystem> system = std::make_shared<FakeHidrawSystem>();
    // Declared after system, and members initialise in declaration order, so the backend receives
    // an already built system it then shares.
    HidrawBackend backend{system};
};

TEST_F(HidrawBackendTest, EnumeratesNodesInNumericOrder) {
    // Only "hidraw" followed by digits counts, and names sort by number rather than text. hidraw10
    // comes after hidraw2, while "hidraw", "hidrawx", "hidraw1a" and "other" are dropped.
    system->add_directory("/sys/class/hidraw", {"hidraw10", "hidraw2", "hidraw", "hidraw0",
                                                "hidrawx", "hidraw1a", "other"});
    EXPECT_THAT(backend.enumerate(), ElementsAre("/dev/hidraw0", "/dev/hidraw2", "/dev/hidraw10"));
}

TEST_F(HidrawBackendTest, EnumeratesNothingWithoutTheClassDirectory) {
    // No class directory means list_directory returns nullopt, which must become an empty list
    // rather than a failure.
    EXPECT_TRUE(backend.enumerate().empty());
}

TEST_F(HidrawBackendTest, RemembersWhyAnOpenWasRefused) {
    EXPECT_EQ(backend.last_open_error(), 0);
    system->add_node("/dev/hidraw0").open_error = EACCES;
    add_config_node();

    EXPECT_EQ(backend.open("/dev/hidraw0"), nullptr);
    EXPECT_EQ(backend.last_open_error(), EACCES);
    // A later node that opens must not hide the refusal from a scan.
    EXPECT_NE(backend.open(kNode), nullptr);
    EXPECT_EQ(backend.last_open_error(), EACCES);
    // A failing open does replace the remembered error: the fake answers ENOENT for a node never
    // added.
    EXPECT_EQ(backend.open("/dev/hidraw9"), nullptr);
    EXPECT_EQ(backend.last_open_error(), ENOENT);
}

TEST_F(HidrawBackendTest, ProbesIdentityAndLengthsFromSysfsWithoutOpening) {
    // Every open of this node fails, so a successful probe shows it used sysfs alone; the
    // descriptor count checked below confirms nothing was left open.
    system->add_node(kNode).open_error = EACCES;
    system->add_file(std::string(kSysfsDevice) + "uevent", kUevent);
    system->add_file(std::string(kSysfsDevice) + "report_descriptor", bytes(test::kVendorConfig));

    const auto probe = backend.probe(kNode);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->bus_type, 3);
    EXPECT_EQ(probe->caps.vendor_id, 0x3151);
    EXPECT_EQ(probe->caps.product_id, 0x4010);
    EXPECT_TRUE(probe->descriptor_read);
    EXPECT_EQ(probe->caps.feature_report_length, 8);
    EXPECT_EQ(probe->caps.input_report_length, 8);
    EXPECT_EQ(system->open_descriptors(), 0u);
}

TEST_F(HidrawBackendTest, ProbeWithoutDescriptorStillGivesIdentity) {
    system->add_file(std::string(kSysfsDevice) + "uevent", kUevent);
    const auto probe = backend.probe(kNode);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->caps.vendor_id, 0x3151);
    // Without a sysfs report_descriptor the probe still succeeds, but it marks the descriptor
    // unread and reports zero lengths.
    EXPECT_FALSE(probe->descriptor_read);
    EXPECT_EQ(probe->caps.feature_report_length, 0);
}

TEST_F(HidrawBackendTest, ProbeRefusesAMissingOrMalformedIdentity) {
    EXPECT_FALSE(backend.probe(kNode)) << "no uevent file";
    for (const char* uevent :
         {"DRIVER=hid-generic\n", "HID_ID=0003:00003151\n", "HID_ID=0003:0000ZZZZ:00004010\n",
          "HID_ID=0003::00004010\n", "XHID_ID=0003:00003151:00004010\n"}) {
        // add_file replaces the previous uevent, so each case is probed on its own.
        system->add_file(std::string(kSysfsDevice) + "uevent", uevent);
        EXPECT_FALSE(backend.probe(kNode)) << uevent;
    }
}

TEST_F(HidrawBackendTest, CapsTakeIdsFromRawInfoAndLengthsFromTheDescriptor) {
    add_config_node();
    // The ioctl's descriptor wins over sysfs when it answers.
    system->add_file(std::string(kSysfsDevice) + "report_descriptor", bytes(test::kBootMouse));
    // kBootMouse has a 4-byte input report (see the unnumbered-report test), so lengths of 8 show
    // that the ioctl's kVendorConfig was used.
    auto device = backend.open(kNode);
    ASSERT_NE(device, nullptr);
    const auto caps = device->caps();
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->vendor_id, 0x3151);
    EXPECT_EQ(caps->product_id, 0x4010);
    EXPECT_EQ(caps->feature_report_length, 8);
    EXPECT_EQ(caps->input_report_length, 8);
}

TEST_F(HidrawBackendTest, ANodeWithTheConfigurationCollectionAnswersWithItsFigures) {
    // The configuration collection (feature 0x40/0x41, input 0x42, 7 bytes
    // each) shares the node with a collection of 64-byte feature reports.
    const std::vector<uint8_t> shared_node = {
        0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x40, 0x09, 0x01, 0x15, 0x00, 0x26,
        0xFF, 0x00, 0x75, 0x08, 0x95, 0x07, 0xB1, 0x02, 0x85, 0x41, 0x09, 0x02, 0xB1, 0x02,
        0x85, 0x42, 0x09, 0x03, 0x81, 0x02, 0xC0, 0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01,
        0x85, 0x05, 0x09, 0x01, 0x95, 0x40, 0xB1, 0x02, 0xC0};
    add_config_node().descriptor = shared_node;
    const auto caps = backend.open(kNode)->caps();
    ASSERT_TRUE(caps);
    // 8 is the configuration collection's 7 data bytes plus the report ID byte. The other
    // collection's 64-byte feature report must not raise it.
    EXPECT_EQ(caps->feature_report_length, 8);
    EXPECT_EQ(caps->input_report_length, 8);
}

TEST_F(HidrawBackendTest, CapsFallBackToTheSysfsDescriptor) {
    struct Refusal {
        int size_error;
        int descriptor_error;
    };
    // The size query or the descriptor fetch is refused in turn. Each case must fall back to the
    // sysfs kVendorConfig, and lengths of 8 tell that apart from the node's kBootMouse.
    for (const Refusal refusal : {Refusal{EINVAL, 0}, Refusal{0, EINVAL}}) {
        // This local system shadows the fixture's, so each refusal starts from a fresh node.
        auto system = std::make_shared<FakeHidrawSystem>();
        auto& node = system->add_node(kNode);
        node.raw_info = {3, 0x3151, 0x4010};
        node.descriptor = bytes(test::kBootMouse);
        node.descriptor_size_error = refusal.size_error;
        node.descriptor_error = refusal.descriptor_error;
        system->add_file(std::string(kSysfsDevice) + "report_descriptor",
                         bytes(test::kVendorConfig));
        const auto caps = HidrawBackend(system).open(kNode)->caps();
        ASSERT_TRUE(caps);
        EXPECT_EQ(caps->feature_report_length, 8);
        EXPECT_EQ(caps->input_report_length, 8);
    }
}

TEST_F(HidrawBackendTest, CapsFailWhenAnyPartCannotBeRead) {
    {
        auto& node = add_config_node("/dev/hidraw0");
        node.raw_info_error = EIO;
    }
    {
        auto& node = add_config_node("/dev/hidraw1");
        node.descriptor_size_error = EINVAL;  // and no sysfs copy
    }
    {
        auto& node = add_config_node("/dev/hidraw2");
        node.descriptor = {0xA1, 0x01};  // collection never closed
    }
    // open itself succeeds for all three nodes, so each failure can only show up in caps().
    for (const char* path : {"/dev/hidraw0", "/dev/hidraw1", "/dev/hidraw2"}) {
        auto device = backend.open(path);
        ASSERT_NE(device, nullptr);
        EXPECT_FALSE(device->caps()) << path;
    }
}

TEST_F(HidrawBackendTest, SendsFeatureReportsAsGiven) {
    auto& node = add_config_node();
    auto device = backend.open(kNode);
    const std::array<uint8_t, 8> command = {0x40, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    // The report goes out unchanged, including its leading report ID 0x40.
    EXPECT_TRUE(device->send_feature_report(command));
    EXPECT_THAT(system->features_sent(kNode), ElementsAre(ElementsAreArray(command)));

    node.on_set_feature = [](std::span<const uint8_t>) { return -EPIPE; };
    EXPECT_FALSE(device->send_feature_report(command));
    // The fake's negative return reaches the caller as a positive errno.
    EXPECT_EQ(errno, EPIPE);
    node.on_set_feature = [](std::span<const uint8_t>) { return 5; };
    // 5 of 8 bytes counts as failure, with EIO, rather than as a partial success.
    EXPECT_FALSE(device->send_feature_report(command)) << "short write";
    EXPECT_EQ(errno, EIO);
}

TEST_F(HidrawBackendTest, GetsFeatureReportsIntoTheCallersBuffer) {
    auto& node = add_config_node();
    node.on_get_feature = [](std::span<uint8_t> report) {
        // The hook checks that the backend passed the caller's own 8-byte buffer with the report
        // ID 0x41 still in place.
        if (report.size() != 8 || report[0] != 0x41) return -EINVAL;
        for (size_t i = 1; i < 8; ++i) report[i] = static_cast<uint8_t>(0xA0 + i);
        return 8;
    };
    auto device = backend.open(kNode);
    std::array<uint8_t, 8> report = {0x41};
    ASSERT_TRUE(device->get_feature_report(report));
    EXPECT_THAT(report, ElementsAre(0x41, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7));
}

TEST_F(HidrawBackendTest, FailedFeatureGetLeavesTheBufferAsPrepared) {
    struct Failure {
        int result;
        int error;
    };
    auto& node = add_config_node();
    auto device = backend.open(kNode);
    // One case is an error from the device and one is a 5-byte short transfer, which the backend
    // must report as EIO.
    for (const Failure failure : {Failure{-EPIPE, EPIPE}, Failure{5, EIO}}) {
        // The device scribbles over the buffer before the call fails.
        node.on_get_feature = [&](std::span<uint8_t> report) {
            std::fill(report.begin(), report.end(), uint8_t{0xEE});
            return failure.result;
        };
        std::array<uint8_t, 8> report = {0x41};
        EXPECT_FALSE(device->get_feature_report(report));
        EXPECT_EQ(errno, failure.error);
        // None of the 0xEE bytes may survive: the buffer ends as the caller prepared it.
        EXPECT_THAT(report, ElementsAre(0x41, 0, 0, 0, 0, 0, 0, 0));
    }
}

TEST_F(HidrawBackendTest, ReadsInputReportsAndClearsWhatAShortOneLeaves) {
    add_config_node();
    auto device = backend.open(kNode);
    system->queue_input(kNode, {0x42, 1, 2, 3, 4, 5, 6, 7});
    // The second report is 2 bytes, shorter than the 8-byte buffer.
    system->queue_input(kNode, {0x42, 9});

    std::array<uint8_t, 8> report{};
    ASSERT_TRUE(device->read_input_report(report));
    EXPECT_THAT(report, ElementsAre(0x42, 1, 2, 3, 4, 5, 6, 7));
    ASSERT_TRUE(device->read_input_report(report));
    // The bytes after a short report are zeroed, not left over from the first read's 2 to 7.
    EXPECT_THAT(report, ElementsAre(0x42, 9, 0, 0, 0, 0, 0, 0));
}

TEST_F(HidrawBackendTest, PutsAZeroIdInFrontOfUnnumberedReports) {
    auto& node = system->add_node(kNode);
    node.descriptor = bytes(test::kBootMouse);
    auto device = backend.open(kNode);
    // kBootMouse reports have no ID, so the backend puts a 0x00 in front. That is why a 3-byte
    // report fills 4 bytes and input_report_length counts the added byte.
    system->queue_input(kNode, {0x01, 0x10, 0xF0});

    std::array<uint8_t, 4> report{};
    ASSERT_EQ(device->caps()->input_report_length, report.size());
    ASSERT_TRUE(device->read_input_report(report));
    EXPECT_THAT(report, ElementsAre(0x00, 0x01, 0x10, 0xF0));
}

TEST_F(HidrawBackendTest, InterruptWakesABlockedReaderAndEndsAllLaterReads) {
    add_config_node();
    auto device = backend.open(kNode);
    bool read = true;
    int error = 0;
    std::thread reader([&] {
        std::array<uint8_t, 8> report{};
        read = device->read_input_report(report);
        error = errno;
    });
    // Waits until the reader is parked in wait(), so that interrupt() meets a blocked read rather
    // than one not yet started.
    system->await_waiters(1);
    device->interrupt();
    reader.join();
    EXPECT_FALSE(read);
    // ECANCELED tells an interrupt apart from an unplug's ENODEV.
    EXPECT_EQ(error, ECANCELED);

    // Even with a report waiting.
    system->queue_input(kNode, {0x42, 1, 2, 3, 4, 5, 6, 7});
    std::array<uint8_t, 8> report{};
    EXPECT_FALSE(device->read_input_report(report));
    device->interrupt();
    // The second interrupt() sends no further signal: the count stays at 1.
    EXPECT_EQ(system->wake_signals(), 1u);
}

TEST_F(HidrawBackendTest, UnplugEndsABlockedReadWithNoDevice) {
    add_config_node();
    auto device = backend.open(kNode);
    bool read = true;
    int error = 0;
    std::thread reader([&] {
        std::array<uint8_t, 8> report{};
        read = device->read_input_report(report);
        error = errno;
    });
    system->await_waiters(1);
    // The fake's unplug wakes wait(); set_feature then also answers ENODEV, and the backend must
    // pass that on through errno.
    system->unplug(kNode);
    reader.join();
    EXPECT_FALSE(read);
    EXPECT_EQ(error, ENODEV);
    const std::array<uint8_t, 8> command = {0x40};
    EXPECT_FALSE(device->send_feature_report(command));
    EXPECT_EQ(errno, ENODEV);
}

// The change-data export and the notification thread read the same handle.
// Both may see the node readable for one report; the one that loses must not
// sit in read() until the next report, deaf to interrupt() (unloading would
// then hang in the thread's join).
TEST_F(HidrawBackendTest, TwoReadersOfOneHandleBothEndAtInterrupt) {
    add_config_node();
    // Runs 20 rounds to give the race between the two readers several chances to show.
    for (int round = 0; round < 20; ++round) {
        auto device = backend.open(kNode);
        std::atomic<int> reports = 0;
        auto read_one = [&] {
            std::array<uint8_t, 8> report{};
            if (device->read_input_report(report)) ++reports;
        };
        std::thread first(read_one);
        std::thread second(read_one);
        system->await_waiters(1);
        system->queue_input(kNode, {0x42, 1, 0, 0, 0, 0, 0, 0});
        while (reports == 0) std::this_thread::yield();
        device->interrupt();
        // A reader stuck in read() is released by one more report, so that a
        // failing round ends instead of hanging the test.
        auto ended = std::async(std::launch::async, [&] {
            first.join();
            second.join();
        });
        // If a reader is stuck in the fake's blocking read(), one more report frees it. The join
        // then completes and the assert fails instead of the test hanging.
        const bool both_ended = ended.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!both_ended) system->queue_input(kNode, {0x42, 2, 0, 0, 0, 0, 0, 0});
        ended.wait();
        ASSERT_TRUE(both_ended) << "round " << round;
        EXPECT_EQ(reports, 1);
    }
}

// Every program that opens the node shares its advisory lock; closing the
// holder's descriptor (a program that ends) lets the next one in.
TEST_F(HidrawBackendTest, TransactionLockIsTheNodesAndWaitsForItsHolder) {
    add_config_node();
    auto first = backend.open(kNode);
    auto second = backend.open(kNode);
    // Both devices hold separate descriptors on one node, and the fake keeps the lock per node, so
    // the second must wait.
    ASSERT_TRUE(first->lock_transactions());
    std::atomic<bool> first_closed = false;
    bool second_waited = false;
    std::thread other([&] {
        EXPECT_TRUE(second->lock_transactions());
        // first_closed is set before first.reset(), so it is true whenever the second lock was
        // granted only after the first holder let go.
        second_waited = first_closed;
    });
    first_closed = true;
    // Destroying the device closes its descriptor, and the fake's close drops the flock that
    // descriptor held.
    first.reset();
    other.join();
    EXPECT_TRUE(second_waited);
    second->unlock_transactions();
    // After unlock, a third handle gets the lock at once.
    EXPECT_TRUE(backend.open(kNode)->lock_transactions());
}

TEST_F(HidrawBackendTest, ClosesEveryDescriptorItOpened) {
    add_config_node();
    add_config_node("/dev/hidraw4");
    {
        auto first = backend.open(kNode);
        auto second = backend.open(kNode);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_GT(system->open_descriptors(), 0u);
    }
    EXPECT_EQ(system->open_descriptors(), 0u);

    system->fail_wake_events(EMFILE);
    // Creating the wake event fails with EMFILE after the node is opened. open must return nullptr
    // and report EMFILE, and the node descriptor must be closed exactly once: none left open, no
    // bad close.
    EXPECT_EQ(backend.open("/dev/hidraw4"), nullptr);
    EXPECT_EQ(backend.last_open_error(), EMFILE);
    EXPECT_EQ(system->open_descriptors(), 0u);
    EXPECT_EQ(system->bad_closes(), 0u);
}

TEST(HidrawBackend, DeviceOutlivesItsBackendAndReleasesTheSystemLast) {
    auto system = std::make_shared<FakeHidrawSystem>();
    system->add_node(kNode).descriptor = bytes(test::kVendorConfig);
    const std::weak_ptr<FakeHidrawSystem> watch = system;
    // The backend is a temporary, gone at the end of this statement; from then on the device alone
    // keeps the system alive.
    std::unique_ptr<HidDevice> device = HidrawBackend(std::move(system)).open(kNode);
    ASSERT_NE(device, nullptr);
    ASSERT_FALSE(watch.expired());
    const std::array<uint8_t, 8> command = {0x40, 0x01};
    EXPECT_TRUE(device->send_feature_report(command));
    device.reset();
    // Resetting the device drops the last reference, so the system is released only after the
    // device.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace quoll::hid
