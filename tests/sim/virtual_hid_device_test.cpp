/*
 * Exercises VirtualHidDevice in-process, speaking to its socket through BusClient connections. A
 * plugged device binds <dir>/<name>.sock and sends each new connection its descriptor frame first.
 * It answers a SetFeature with one status byte (0 accepted, 1 refused) and a GetFeature with a
 * status byte followed by the report. Input reports from send_input reach only connections that
 * sent Listen, as Notify frames padded to the input report length. unplug closes the connections
 * and removes the socket, and a later plug binds it again.
 */
#include "virtual_hid_device.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>

#include "bus_client.h"

namespace quoll::sim {
namespace {

using namespace std::chrono_literals;
using hid::FrameKind;
using testing::BusClient;
using testing::eventually;
using Bytes = std::vector<uint8_t>;

// Fields in order: vendor 0x3151, product 0x4010, feature and input report lengths of 8, then the
// product name, as the first test reads them back.
const hid::DescriptorInfo kConfigDescriptor{0x3151, 0x4010, 8, 8, "Test Mouse"};

// A device whose set handler refuses reports starting 0xEE and whose get
// handler answers byte 1 + 1 in byte 1.
class VirtualHidDeviceTest : public ::testing::Test {
  protected:
    VirtualHidDevice::Handlers handlers() {
        VirtualHidDevice::Handlers h;
        // Counts every set, refused or not; an empty report is accepted.
        h.set_feature = [this](std::span<const uint8_t> r) {
            ++sets;
            return r.empty() || r[0] != 0xEE;
        };
        h.get_feature = [](std::span<uint8_t> r) {
            if (r.size() < 2 || r[0] == 0xEE) {
                if (!r.empty()) r[0] = 0x00;  // scribbles, then refuses
                return false;
            }
            // Example: {0x41, 5, 0, 0} becomes {0x41, 6, 0, 0}; the cast wraps 0xFF to 0.
            r[1] = static_cast<uint8_t>(r[1] + 1);
            return true;
        };
        return h;
    }

    // dir and sets are declared before device, so they exist when its constructor takes dir.path()
    // and the handlers that capture this. device is destroyed first, while the directory still
    // exists.
    testing::TempDir dir;
    std::atomic<int> sets{0};
    VirtualHidDevice device{dir.path(), "m1.1", kConfigDescriptor, handlers()};
};

// Returns nullptr unless the connection opens and its first frame is a Descriptor; info, when
// given, receives the decoded descriptor.
std::unique_ptr<BusClient> connect_and_read_descriptor(const VirtualHidDevice& device,
                                                       hid::DescriptorInfo* info = nullptr) {
    auto client = BusClient::connect(device.socket_path());
    if (!client) return nullptr;
    auto frame = client->read();
    if (!frame || frame->kind != FrameKind::Descriptor) return nullptr;
    if (info) *info = *hid::decode_descriptor(frame->payload);
    return client;
}

TEST_F(VirtualHidDeviceTest, SendsTheDescriptorFirstAndAnswersRequestsInOrder) {
    ASSERT_TRUE(device.plug());
    EXPECT_EQ(device.socket_path(), dir.path() / "m1.1.sock");
    // Bound under another name and renamed: nothing else is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    hid::DescriptorInfo info;
    auto client = connect_and_read_descriptor(device, &info);
    ASSERT_TRUE(client);
    EXPECT_EQ(info.vendor_id, 0x3151);
    EXPECT_EQ(info.product_id, 0x4010);
    EXPECT_EQ(info.feature_report_length, 8);
    EXPECT_EQ(info.input_report_length, 8);
    EXPECT_EQ(info.product_name, "Test Mouse");

    EXPECT_EQ(client->set({0x40, 1, 2, 3, 4, 5, 6, 7}), Bytes{0});
    // 0xEE is refused by the set handler, giving status 1.
    EXPECT_EQ(client->set({0xEE, 1}), Bytes{1});
    // A get is answered with as many bytes as it carried, refused or not.
    EXPECT_EQ(client->get({0x41, 5, 0, 0}), (Bytes{0, 0x41, 6, 0, 0}));
    // The refused get comes back with its bytes as sent, not with the 0x00 the handler wrote;
    // {0x41} alone is too short for the handler and is refused the same way.
    EXPECT_EQ(client->get({0xEE, 5, 9}), (Bytes{1, 0xEE, 5, 9}));
    EXPECT_EQ(client->get({0x41}), (Bytes{1, 0x41}));

    // Two requests written back to back are answered in order.
    const Bytes a{0x40, 0}, b{0xEE, 0};
    // Two SetFeature frames go out in a single send, so the device must split one buffer into two
    // requests.
    auto both = hid::encode_frame(FrameKind::SetFeature, a);
    auto second = hid::encode_frame(FrameKind::SetFeature, b);
    both.insert(both.end(), second.begin(), second.end());
    ASSERT_EQ(::send(client->fd(), both.data(), both.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(both.size()));
    EXPECT_EQ(client->read()->payload, Bytes{0});
    EXPECT_EQ(client->read()->payload, Bytes{1});
}

TEST_F(VirtualHidDeviceTest, ServesSeveralConnectionsAtOnce) {
    ASSERT_TRUE(device.plug());
    auto first = connect_and_read_descriptor(device);
    auto second = connect_and_read_descriptor(device);
    ASSERT_TRUE(first && second);
    for (uint8_t i = 0; i < 5; ++i) {
        EXPECT_EQ(first->get({0x41, i}), (Bytes{0, 0x41, static_cast<uint8_t>(i + 1)}));
        EXPECT_EQ(second->set({0x40, i}), Bytes{0});
    }
    first.reset();
    EXPECT_EQ(second->set({0x40}), Bytes{0});
    // Five sets in the loop plus the one after first closed make 6; gets do not touch the counter.
    EXPECT_EQ(sets, 6);
}

TEST_F(VirtualHidDeviceTest, InputReportsGoToListenersOnly) {
    ASSERT_TRUE(device.plug());
    auto listener = connect_and_read_descriptor(device);
    auto commands = connect_and_read_descriptor(device);
    ASSERT_TRUE(listener && commands);
    ASSERT_TRUE(listener->send(FrameKind::Listen, {}));
    // The listen frame has no answer; a request behind it on another
    // connection proves it has been taken in.
    ASSERT_TRUE(commands->set({0x40}));

    const Bytes report{0x42, 0x01, 0x02};
    device.send_input(report);
    auto frame = listener->read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, FrameKind::Notify);
    // Padded to the declared input report length.
    EXPECT_EQ(frame->payload, (Bytes{0x42, 0x01, 0x02, 0, 0, 0, 0, 0}));
    // commands never sent Listen, so nothing arrives there.
    EXPECT_TRUE(commands->silent_for(100ms));
}

TEST_F(VirtualHidDeviceTest, UnplugClosesConnectionsAndPlugComesBack) {
    ASSERT_TRUE(device.plug());
    auto client = connect_and_read_descriptor(device);
    auto listener = connect_and_read_descriptor(device);
    ASSERT_TRUE(client && listener);
    ASSERT_TRUE(listener->send(FrameKind::Listen, {}));

    device.unplug();
    EXPECT_FALSE(device.plugged());
    EXPECT_FALSE(std::filesystem::exists(device.socket_path()));
    EXPECT_TRUE(client->closed_by_device());
    EXPECT_TRUE(listener->closed_by_device());
    // With the socket removed, a new connection fails.
    EXPECT_FALSE(BusClient::connect(device.socket_path()));
    device.send_input(Bytes{0x42});  // nobody there: nothing happens

    ASSERT_TRUE(device.plug());
    auto again = connect_and_read_descriptor(device);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->set({0x40}), Bytes{0});
}

TEST_F(VirtualHidDeviceTest, SurvivesHostsThatVanishOrMisbehave) {
    ASSERT_TRUE(device.plug());
    {
        // Half a frame, then gone.
        auto client = connect_and_read_descriptor(device);
        // The header announces 8 payload bytes, only one follows, and the connection then closes.
        const uint8_t partial[] = {'S', 0, 8, 0, 0x40};
        ::send(client->fd(), partial, sizeof partial, MSG_NOSIGNAL);
    }
    {
        // A listener that never reads its input reports and then leaves.
        auto listener = connect_and_read_descriptor(device);
        listener->send(FrameKind::Listen, {});
        auto probe = connect_and_read_descriptor(device);
        ASSERT_TRUE(probe->set({0x40}));
    }
    // Fifty reports sent after the idle listener has gone.
    for (int i = 0; i < 50; ++i) device.send_input(Bytes{0x42, 1, 0, 0, 0, 0, 0, 0});
    {
        // A frame kind a host never sends gets the connection dropped.
        auto client = connect_and_read_descriptor(device);
        client->send(FrameKind::Notify, Bytes{1});
        EXPECT_TRUE(client->closed_by_device());
    }
    {
        // A host that leaves while its answer is on the way.
        auto client = connect_and_read_descriptor(device);
        client->send(FrameKind::GetFeature, Bytes{0x41, 0, 0, 0, 0, 0, 0, 0});
    }
    auto client = connect_and_read_descriptor(device);
    ASSERT_TRUE(client);
    // After all of these, a fresh client is still served.
    EXPECT_EQ(client->set({0x40}), Bytes{0});
}

TEST(VirtualHidDeviceWithoutFeatures, RefusesFeatureRequests) {
    testing::TempDir dir;
    int calls = 0;
    VirtualHidDevice::Handlers h;
    // The comma operator counts the call and then returns true.
    h.set_feature = [&](std::span<const uint8_t>) { return ++calls, true; };
    h.get_feature = [&](std::span<uint8_t>) { return ++calls, true; };
    // Feature report length 0.
    VirtualHidDevice pointer(dir.path(), "m1.0", {0x3151, 0x4010, 0, 8, ""}, h);
    ASSERT_TRUE(pointer.plug());
    auto client = BusClient::connect(pointer.socket_path());
    ASSERT_TRUE(client);
    auto d = client->read();
    ASSERT_TRUE(d);
    EXPECT_EQ(hid::decode_descriptor(d->payload)->feature_report_length, 0);
    // Both requests are refused, the get with its bytes as sent, and neither handler is called.
    EXPECT_EQ(client->set({0x40, 0, 0, 0, 0, 0, 0, 0}), Bytes{1});
    EXPECT_EQ(client->get({0x41, 0, 0}), (Bytes{1, 0x41, 0, 0}));
    EXPECT_EQ(calls, 0);
}

TEST(VirtualHidDeviceTrace, SeesEveryFrameBothWays) {
    testing::TempDir dir;
    std::mutex mutex;
    std::vector<std::pair<bool, Bytes>> frames;
    VirtualHidDevice::Handlers h;
    h.set_feature = [](std::span<const uint8_t>) { return true; };
    // Records each frame with its direction; the mutex guards frames between the callback and the
    // checks below.
    h.trace = [&](int, bool to_device, std::span<const uint8_t> f) {
        std::lock_guard lock(mutex);
        frames.emplace_back(to_device, Bytes(f.begin(), f.end()));
    };
    VirtualHidDevice device(dir.path(), "t", kConfigDescriptor, h);
    ASSERT_TRUE(device.plug());
    auto client = BusClient::connect(device.socket_path());
    ASSERT_TRUE(client && client->read());
    ASSERT_TRUE(client->set({0x40, 0x0E}));
    device.unplug();
    std::lock_guard lock(mutex);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].second[0], 'D');
    EXPECT_FALSE(frames[0].first);
    // Traced frames include their four-byte header: kind, a zero byte and a little-endian length
    // of 2, then the payload.
    EXPECT_EQ(frames[1], (std::pair<bool, Bytes>{true, {'S', 0, 2, 0, 0x40, 0x0E}}));
    // The answer: kind 'A', length 1, status 0.
    EXPECT_EQ(frames[2], (std::pair<bool, Bytes>{false, {'A', 0, 1, 0, 0}}));
}

}  // namespace
}  // namespace quoll::sim
