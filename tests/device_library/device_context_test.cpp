#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "image/block_checksum.h"
#include "support/device_fixture.h"

namespace quoll::test {
namespace {

using namespace std::chrono_literals;

// Collects change and reset callbacks from the library's threads.
struct CallbackLog {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::tuple<int, int, void*>> changes;
    std::vector<std::pair<int, void*>> resets;

    static void on_change(int* profile, int* level, void* user) {
        auto* log = static_cast<CallbackLog*>(user);
        std::lock_guard lock(log->mutex);
        log->changes.emplace_back(*profile, *level, user);
        log->cv.notify_all();
    }
    static void on_reset(int* failed, void* user) {
        auto* log = static_cast<CallbackLog*>(user);
        std::lock_guard lock(log->mutex);
        log->resets.emplace_back(*failed, user);
    }
    bool wait_for_changes(size_t n) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, 5s, [&] { return changes.size() >= n; });
    }
    size_t change_count() {
        std::lock_guard lock(mutex);
        return changes.size();
    }
};

class DeviceContextTest : public DeviceFixture {};

TEST_F(DeviceContextTest, InitFailsWithoutDeviceAndReadsNeedAnOpenHandle) {
    DeviceContext lonely([] { return FirmwareBus().make_backend(); }, sleeper);
    FirmwareBus empty;
    DeviceContext none([&] { return empty.make_backend(); }, sleeper);
    EXPECT_EQ(none.init(kVid, kPid, 0), kEFail);
    int layout = -1;
    EXPECT_EQ(none.read(&layout), kEHandle);
    int value;
    EXPECT_EQ(none.get_data_by_address(&value, 0), kEHandle);
    EXPECT_EQ(none.get_change_data(&value), kEHandle);
}

TEST_F(DeviceContextTest, ReadFillsCachesAndReportsTheLayout) {
    SetUpDevice(sim::Layout::Strip);
    ASSERT_EQ(context->init(kVid, kPid, 0), kOk);
    int layout = -1;
    ASSERT_EQ(context->read(&layout), kOk);
    EXPECT_EQ(layout, 1);
    auto memory = firmware->memory();
    EXPECT_TRUE(std::equal(context->image().settings.begin(), context->image().settings.end(),
                           memory.begin()));
    EXPECT_EQ(context->image().derived.vendor_id, memory[0] * 256 + memory[1]);
    EXPECT_TRUE(context->notifications().running());
}

TEST_F(DeviceContextTest, DamagedStateBlockReplacesEarlierCachesOnly) {
    sim::ConfigMemory memory = sim::default_image(sim::Layout::Classic, 2);
    SetUpDevice(sim::Layout::Classic, memory);
    OpenAndRead();
    auto key_table_before = context->image().key_tables[0];
    const int level_before = context->image().derived.current_cpi_level;

    memory[10] ^= 0x01;  // a settings byte changed, checksum fixed: still sound
    seal_block(std::span(memory).first(164));
    memory[191] ^= 0xFF;  // state block damaged
    memory[192] ^= 0x01;  // key table 1 changed (and broken), must not be taken
    firmware->set_memory(memory);

    int layout = -1;
    EXPECT_EQ(context->read(&layout), static_cast<HResult>(0x8000FFFF));
    EXPECT_EQ(layout, 0);
    EXPECT_EQ(context->image().settings[10], memory[10]);
    EXPECT_EQ(context->image().key_tables[0], key_table_before);
    EXPECT_EQ(context->image().derived.current_cpi_level, level_before);
}

// A refused data report loses its chunk: the stretch is read again in short
// pieces. A device that refuses everything is a transport failure.
TEST_F(DeviceContextTest, RefusedDataReportDuringReadIsReadAgainOrATransportFailure) {
    SetUpDevice(sim::Layout::Classic);
    OpenAndRead();
    firmware->set_faults({.refuse_every_nth_report = 100});
    int layout = -1;
    EXPECT_EQ(context->read(&layout), kOk);
    firmware->set_faults({.refuse_every_nth_report = 1});
    EXPECT_EQ(context->read(&layout), kEFail);
}

// A lost data report reads as zeros and breaks a checksum just as damage in
// the device does; the program answers damage by overwriting the mouse with
// defaults, so only a mismatch that a second read shows byte for byte counts.
TEST_F(DeviceContextTest, DroppedDataReportIsATransferFailureNotDamage) {
    SetUpDevice(sim::Layout::Classic);
    OpenAndRead();
    const auto settings_before = context->image().settings;
    firmware->set_faults({.drop_every_nth_data_report = 3});
    int layout = -1;
    EXPECT_EQ(context->read(&layout), kEFail);
    EXPECT_EQ(context->image().settings, settings_before);
    // Every read came through with a lost report somewhere: none agreed.
    EXPECT_EQ(commands().front(), command_report(0x09, 0, 2048));
    EXPECT_GT(commands().size(), 2u);

    firmware->set_faults({});
    EXPECT_EQ(context->read(&layout), kOk);
}

TEST_F(DeviceContextTest, DamageIsConfirmedByASecondWholeRead) {
    sim::ConfigMemory memory = sim::default_image(sim::Layout::Classic, 1);
    memory[20] ^= 0x40;  // settings block: checksum no longer matches
    SetUpDevice(sim::Layout::Classic, memory);
    ASSERT_EQ(context->init(kVid, kPid, 0), kOk);
    firmware->clear_logs();
    int layout = -1;
    EXPECT_EQ(context->read(&layout), kEUnexpected);
    // The damaged block is read again cut differently (two pieces), then
    // data report by data report, each twice, so that reports lost at the
    // same place of several reads cannot look like the same damage.
    const auto cmds = commands();
    EXPECT_EQ(cmds.front(), command_report(0x09, 0, 2048));
    const auto count = [&](const Bytes& c) { return std::count(cmds.begin(), cmds.end(), c); };
    EXPECT_EQ(count(command_report(0x09, 0, 3)), 1);
    EXPECT_EQ(count(command_report(0x09, 3, 161)), 1);
    for (uint16_t at = 0; at < 161; at += 7) EXPECT_EQ(count(command_report(0x09, at, 7)), 2) << at;
    EXPECT_EQ(count(command_report(0x09, 161, 3)), 2);
}

// An identify whose answer was refused or never came says nothing about the
// device: it is asked again before the open fails.
TEST_F(DeviceContextTest, RefusedIdentifyIsAskedAgain) {
    SetUpDevice(sim::Layout::Classic);
    firmware->set_faults({.refuse_every_nth_report = 3});
    std::array<uint8_t, 8> report{0x41};
    firmware->get_feature(report);  // report 1: the identify's answer becomes report 3
    ASSERT_EQ(context->init(kVid, kPid, 0), kOk);
    EXPECT_EQ(commands(), (std::vector<Bytes>(2, command_report(0x0D, 0, 0))));

    firmware->set_faults({.refuse_every_nth_report = 1});
    firmware->clear_logs();
    EXPECT_EQ(context->init(kVid, kPid, 0), kEFail);
    EXPECT_EQ(commands().size(), static_cast<size_t>(kIdentifyAttempts));
}

// The third identify byte names the controller's family. Quoll mice answer
// 0x80 or 0xC0 there, older controllers anything: only a controller that
// names another family is passed over, and so never written to. One that
// answers nothing we know stays open, though Init fails.
TEST_F(DeviceContextTest, IdentifyPassesOverOnlyControllersOfOtherFamilies) {
    struct Case {
        std::array<uint8_t, 3> answer;
        HResult init;
        bool open;
    };
    const Case cases[] = {
        {{0x45, 0x3A, 0x80}, kOk, true},     {{0x60, 0x3A, 0xC0}, kOk, true},
        {{0x45, 0x3A, 0x00}, kOk, true},     {{0x3F, 0x3A, 0xFF}, kOk, true},
        {{0x45, 0x3A, 0x54}, kEFail, false}, {{0x60, 0x3A, 0x56}, kEFail, false},
        {{0x50, 0x3A, 0x4B}, kEFail, false}, {{0x5F, 0x3B, 0x80}, kEFail, true},
    };
    SetUpDevice(sim::Layout::Classic);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.answer[0]) << " " << int(c.answer[1])
                                        << " " << int(c.answer[2]));
        firmware->set_identify_answer(c.answer);
        EXPECT_EQ(context->init(kVid, kPid, 0), c.init);
        int value = -1;
        EXPECT_EQ(context->get_data_by_address(&value, 0), c.open ? kOk : kEHandle);
    }
}

TEST_F(DeviceContextTest, DataByAddressReadsOneByte) {
    SetUpDevice(sim::Layout::Classic);
    OpenAndRead();
    int value = -1;
    ASSERT_EQ(context->get_data_by_address(&value, 43), kOk);
    EXPECT_EQ(value, firmware->memory()[43]);
    // Memory without a checksum: a second read cut otherwise must agree.
    EXPECT_EQ(commands(), (std::vector<Bytes>{command_report(0x09, 43, 6),
                                              command_report(0x09, 40, 9)}));
}

TEST_F(DeviceContextTest, ChangeDataIsTheFirstFourBytesLittleEndian) {
    SetUpDevice(sim::Layout::Classic);
    ASSERT_EQ(context->init(kVid, kPid, 0), kOk);  // no read: no notification thread
    bus.send_input_report(kConfigPath, {0x42, 0x01, 0x02, 0x93, 0, 0, 0, 0});
    int value = 0;
    ASSERT_EQ(context->get_change_data(&value), kOk);
    EXPECT_EQ(static_cast<uint32_t>(value), 0x93020142u);
}

TEST_F(DeviceContextTest, ChangeReportCallsBackWithTheNewState) {
    SetUpDevice(sim::Layout::Classic);
    OpenAndRead();
    CallbackLog log;
    context->set_change_callback(&CallbackLog::on_change, &log);

    bus.send_input_report(kConfigPath, firmware->press_profile_button(2));
    ASSERT_TRUE(log.wait_for_changes(1));
    bus.send_input_report(kConfigPath, firmware->press_dpi_button(4));
    ASSERT_TRUE(log.wait_for_changes(2));
    EXPECT_EQ(std::get<0>(log.changes[1]), 2);
    EXPECT_EQ(std::get<1>(log.changes[1]), 4);
    EXPECT_EQ(std::get<2>(log.changes[1]), &log);
    auto waits = sleeper.waits();
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 200), 2);
}

// An exception must not end the process from the notification thread: it
// rests as after a failed read and goes on listening.
TEST_F(DeviceContextTest, NotificationThreadOutlivesAThrowingRead) {
    SetUpDevice(sim::Layout::Classic);
    *bus.find(kConfigPath)->reads_that_throw = 1;
    OpenAndRead();
    CallbackLog log;
    context->set_change_callback(&CallbackLog::on_change, &log);
    bus.send_input_report(kConfigPath, firmware->press_profile_button(1));
    ASSERT_TRUE(log.wait_for_changes(1));
    EXPECT_EQ(std::get<0>(log.changes[0]), 1);
}

TEST_F(DeviceContextTest, ReportsThatAreNotChangesAreIgnored) {
    SetUpDevice(sim::Layout::Classic);
    OpenAndRead();
    CallbackLog log;
    context->set_change_callback(&CallbackLog::on_change, &log);
    bus.send_input_report(kConfigPath, {0x42, 0x01, 0x02, 0x01, 0, 0, 0, 0});  // byte 3 set
    bus.send_input_report(kConfigPath, {0x43, 0x01, 0x02, 0x00, 0, 0, 0, 0});  // other report
    bus.send_input_report(kConfigPath, firmware->press_profile_button(1));     // a real one last
    ASSERT_TRUE(log.wait_for_changes(1));
    EXPECT_EQ(log.change_count(), 1u);
    EXPECT_EQ(std::get<0>(log.changes[0]), 1);
}

TEST_F(DeviceContextTest, SecondReadKeepsTheOneNotificationThread) {
    SetUpDevice(sim::Layout::Classic);
    OpenAndRead();
    int layout;
    ASSERT_EQ(context->read(&layout), kOk);
    CallbackLog log;
    context->set_change_callback(&CallbackLog::on_change, &log);
    bus.send_input_report(kConfigPath, firmware->press_profile_button(1));
    ASSERT_TRUE(log.wait_for_changes(1));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(log.change_count(), 1u);  // two threads would both have reported it
}

TEST_F(DeviceContextTest, ReconnectGivesUpAfterFiftyAttempts) {
    SetUpDevice(sim::Layout::Classic);
    OpenAndRead();
    bus.unplug(kConfigPath);
    CallbackLog log;
    const int enumerations_before = bus.enumerations();
    EXPECT_EQ(context->set_reset_callback_and_reconnect(&CallbackLog::on_reset, &log), kOk);
    ASSERT_EQ(log.resets.size(), 1u);
    EXPECT_EQ(log.resets[0].first, 1);
    EXPECT_EQ(bus.enumerations() - enumerations_before, 50);
    auto waits = sleeper.waits();
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 1000), 51);
    EXPECT_FALSE(context->notifications().running());
}

TEST_F(DeviceContextTest, ReconnectFindsTheDeviceAgainAndNotificationsResume) {
    SetUpDevice(sim::Layout::Classic);
    OpenAndRead();
    bus.unplug(kConfigPath);
    // The open after a failed attempt stopped the thread; plug back in on
    // the third wait.
    sleeper.on_sleep([&](int index) {
        if (index == 2) bus.plug(kConfigPath);
    });
    CallbackLog log;
    ASSERT_EQ(context->set_reset_callback_and_reconnect(&CallbackLog::on_reset, &log), kOk);
    ASSERT_EQ(log.resets.size(), 1u);
    EXPECT_EQ(log.resets[0].first, 0);

    int layout;
    ASSERT_EQ(context->read(&layout), kOk);
    context->set_change_callback(&CallbackLog::on_change, &log);
    bus.send_input_report(kConfigPath, firmware->press_dpi_button(2));
    EXPECT_TRUE(log.wait_for_changes(1));
}

TEST_F(DeviceContextTest, RegisteringEitherCallbackReplacesTheSharedUserValue) {
    SetUpDevice(sim::Layout::Classic);
    OpenAndRead();
    CallbackLog first, second;
    context->set_change_callback(&CallbackLog::on_change, &first);
    ASSERT_EQ(context->set_reset_callback_and_reconnect(&CallbackLog::on_reset, &second), kOk);
    EXPECT_EQ(second.resets.size(), 1u);
    int layout;
    ASSERT_EQ(context->read(&layout), kOk);
    bus.send_input_report(kConfigPath, firmware->press_profile_button(2));
    // The change callback of `first` now receives `second` as its user value.
    ASSERT_TRUE(second.wait_for_changes(1));
    EXPECT_EQ(first.change_count(), 0u);
}

TEST_F(DeviceContextTest, UnplugDuringTransfersFailsCleanly) {
    SetUpDevice(sim::Layout::Classic);
    OpenAndRead();
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        int layout;
        while (!stop) context->read(&layout);
    });
    std::this_thread::sleep_for(20ms);
    bus.unplug(kConfigPath);
    std::this_thread::sleep_for(20ms);
    stop = true;
    reader.join();
    int layout;
    EXPECT_EQ(context->read(&layout), kEFail);
    int value;
    EXPECT_EQ(context->get_change_data(&value), kEFail);  // the notification read ends too
}

TEST_F(DeviceContextTest, RestartSendsResetAfterHalfASecond) {
    SetUpDevice(sim::Layout::Classic);
    OpenAndRead();
    EXPECT_EQ(context->restart(), kOk);
    EXPECT_EQ(sleeper.waits().back(), 500);
    EXPECT_EQ(commands()[0][1], 0x0E);
    EXPECT_TRUE(context->protocol().is_open());  // reopened
}

}  // namespace
}  // namespace quoll::test
