// The options every simulator shares, tried on each of the three tools as a
// separate process: the fault options reach the controller, an unplug fault
// takes the device away and brings it back (or not), and the trace records
// the frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bus_client.h"
#include "support/child_process.h"

namespace quoll::sim {
namespace {

using namespace std::chrono_literals;
using hid::FrameKind;
using testing::BusClient;
using testing::eventually;
using testing::TempDir;
using vortelin::test::ChildProcess;
using Bytes = std::vector<uint8_t>;

// Pairs the simulator binary a test instance runs with the base name of its first socket. The same
// base name also names the instance in the test output.
struct Tool {
    const char* program;
    const char* socket_base;
};

// Gives a client back only after the device's first frame, the descriptor, has been read, so later
// reads see only answers. A failed connect, or any other first frame, yields null.
std::unique_ptr<BusClient> connect(const std::filesystem::path& socket) {
    auto client = BusClient::connect(socket);
    if (!client) return nullptr;
    auto frame = client->read();
    if (!frame || frame->kind != FrameKind::Descriptor) return nullptr;
    return client;
}

// A one-chunk block read at 0: true when the command and its data report
// were both answered.
bool read_answered(BusClient& host) {
    // Going by the byte layout in the corvix test's `block_read`, bytes 2–3 give address 0 and
    // bytes 4–5 give length 7, which is one data report's worth. A nonzero first answer byte means
    // the command was refused.
    auto command = host.set({0x40, 0x09, 0, 0, 0, 7, 0, 0});
    if (!command || (*command)[0] != 0) return false;
    // Sent only when the command was accepted. A refused read therefore puts one host frame in the
    // trace, not two.
    auto data = host.get({0x41, 0, 0, 0, 0, 0, 0, 0});
    return data && (*data)[0] == 0;
}

class SimulatorOptions : public ::testing::TestWithParam<Tool> {
protected:
    // The socket sits inside this test's own directory under the tool's base name with the `.1`
    // suffix, so the three instances do not share sockets.
    std::filesystem::path socket() const {
        return dir.path() / (std::string(GetParam().socket_base) + ".1.sock");
    }
    // Puts `--dir` first so the child creates its sockets in the fixture directory, then waits for
    // the `ready` line. A child that never prints it fails the test but is still returned.
    std::unique_ptr<ChildProcess> start(std::vector<std::string> args) {
        args.insert(args.begin(), {"--dir", dir.path().string()});
        auto process = std::make_unique<ChildProcess>(GetParam().program, args);
        EXPECT_TRUE(process->wait_for_line("ready"));
        return process;
    }
    // Fixture members are destroyed after the test body's locals, so the directory outlives every
    // process a test starts.
    TempDir dir;
};

// Each listed option must appear somewhere in the `--help` output; a missing one is named in the
// failure message.
TEST_P(SimulatorOptions, HelpListsEveryCommonOption) {
    ChildProcess help(GetParam().program, {"--help"});
    EXPECT_EQ(help.finish(), 0);
    for (const char* option :
         {"--refuse-every", "--refuse-at", "--refuse-command-every", "--refuse-command-at",
          "--drop-every", "--drop-at", "--unplug-after", "--restart-delay", "--never-return",
          "--trace"})
        EXPECT_NE(help.out().find(option), std::string::npos) << option;
    // A `--drop-at` list of `0,3` must end the run with exit status 2. That is kept apart from
    // status 1, which the corvix test expects for an image it rejects.
    ChildProcess bad(GetParam().program, {"--dir", dir.path().string(), "--drop-at", "0,3"});
    EXPECT_EQ(bad.finish(), 2);
}

TEST_P(SimulatorOptions, RefusedCommandsAndTraceReachTheController) {
    const auto trace = dir.path() / "trace.txt";
    // Only the second command is refused, so the middle read of three fails and its get is never
    // sent.
    auto device = start({"--refuse-command-at", "2", "--trace", trace.string()});
    auto host = connect(socket());
    ASSERT_TRUE(host);
    EXPECT_TRUE(read_answered(*host));
    EXPECT_FALSE(read_answered(*host));
    EXPECT_TRUE(read_answered(*host));
    EXPECT_EQ(device->finish(), 0);
    std::ifstream in(trace);
    int frames = 0;
    // Counts host-to-device frames on the first socket. The expected 5 is three commands plus the
    // gets of the first and third reads.
    for (std::string line; std::getline(in, line);)
        frames += line.find(".1 1 host>dev ") != std::string::npos;
    EXPECT_EQ(frames, 5);  // three commands, two gets
}

TEST_P(SimulatorOptions, UnplugFaultComesBackAfterTheRestartDelay) {
    // The device comes back by itself after the restart delay, so the test polls for it and never
    // sends `plug`.
    auto device = start({"--unplug-after", "2", "--restart-delay", "100"});
    auto host = connect(socket());
    ASSERT_TRUE(host);
    EXPECT_FALSE(read_answered(*host));  // the data report is the second
    EXPECT_TRUE(host->closed_by_device());
    // Each try opens a new connection, because the device closed the old one. A try succeeds only
    // when both the descriptor and a full read are answered.
    EXPECT_TRUE(eventually([&] {
        auto back = connect(socket());
        return back && read_answered(*back);
    }));
}

TEST_P(SimulatorOptions, NeverReturnKeepsAnUnpluggedDeviceOutUntilPlug) {
    // The short restart delay means the 200 ms wait below would see the device return if
    // `--never-return` had no effect.
    auto device = start({"--unplug-after", "1", "--restart-delay", "20", "--never-return"});
    auto host = connect(socket());
    ASSERT_TRUE(host);
    // Passes unless the answer is exactly `{0}`. A missing answer turns into `{1}` through
    // `value_or`, so a closed connection and a refusal both count.
    EXPECT_FALSE(host->set({0x40, 0x09, 0, 0, 0, 7, 0, 0}).value_or(Bytes{1}) == Bytes{0});
    EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(socket()); }));
    std::this_thread::sleep_for(200ms);
    // The socket file being absent is how the test sees that the device is still unplugged.
    EXPECT_FALSE(std::filesystem::exists(socket()));
    device->write_line("plug");
    EXPECT_TRUE(eventually([&] {
        auto back = connect(socket());
        return back && read_answered(*back);
    }));
}

// Runs every test once for each tool, and names each instance after its socket base.
INSTANTIATE_TEST_SUITE_P(Tools, SimulatorOptions,
                         ::testing::Values(Tool{VHID_QUOLL_PATH, "quoll"},
                                           Tool{VHID_CORVIX_PATH, "corvix"},
                                           Tool{VHID_PLENN_PATH, "plenn"}),
                         [](const auto& info) { return std::string(info.param.socket_base); });

}  // namespace
}  // namespace quoll::sim
