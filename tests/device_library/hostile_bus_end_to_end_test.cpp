// quollctl and the program with peers on the virtual bus that stay silent or
// answer garbage: both finish, with the exit status that the mouse beside
// them (or its absence) calls for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hostile_bus_peer.h"
#include "support/virtual_quoll.h"
#include "test_support.h"

namespace quoll::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using vortelin::test::ChildProcess;

// Short bus timeouts, so that each run takes seconds; a run that hangs is
// killed when its limit passes and shows as killed.
const std::vector<std::string> kShortTimeouts = {"VORTELIN_VHID_OPEN_TIMEOUT_MS=150",
                                                 "VORTELIN_VHID_ANSWER_TIMEOUT_MS=300"};
constexpr auto kRunLimit = 60s;

struct Finished {
    int exit_code = -1;
    std::string out, err;
};

Finished run(const std::string& program, const std::vector<std::string>& args,
        std::vector<std::string> environment) {
    environment.insert(environment.end(), kShortTimeouts.begin(), kShortTimeouts.end());
    ChildProcess child(program, args, environment);
    child.close_stdin();
    Finished result;
    result.exit_code = child.wait(kRunLimit);
    result.out = child.out();
    result.err = child.err();
    return result;
}

std::vector<Hostility> kinds(bool describing) {
    std::vector<Hostility> chosen;
    for (Hostility hostility : every_hostility())
        if (describes_itself(hostility) == describing) chosen.push_back(hostility);
    return chosen;
}

// Where the peers are put beside the mouse.
enum class Bus {
    // Peers that are no interface before the mouse, peers that describe
    // themselves as a Quoll after it: the mouse is the first match.
    MouseFirstMatch,
    // Every peer before the mouse: a silent Quoll is the first match and is
    // taken, as the first matching interface always is; it fails in time.
    HostileFirstMatch,
    // No mouse at all.
    OnlyHostile,
};

struct Case {
    const char* name;
    Bus bus;
    int quollctl_exit;
};

const Case kCases[] = {
    {"mouse first match", Bus::MouseFirstMatch, 0},
    {"hostile first match", Bus::HostileFirstMatch, 1},
    {"only hostile peers", Bus::OnlyHostile, 1},
};

class HostileBusEndToEndTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (GetParam().bus != Bus::OnlyHostile) mouse_ = std::make_unique<quollctl::test::VirtualQuoll>();
        bus_ = mouse_ ? mouse_->dir() : own_bus_.path();
        const bool before = GetParam().bus != Bus::MouseFirstMatch;
        peers_ = hostile_peers(bus_, kinds(false), "0silent");
        auto describing = hostile_peers(bus_, kinds(true), before ? "0quoll" : "zquoll");
        for (auto& peer : describing) peers_.push_back(std::move(peer));
    }

    platform::test::TempFolder own_bus_;
    platform::test::TempFolder home_;
    std::unique_ptr<quollctl::test::VirtualQuoll> mouse_;
    std::string bus_;
    std::vector<std::unique_ptr<HostileBusPeer>> peers_;
};

TEST_P(HostileBusEndToEndTest, QuollctlShowFinishes) {
    const Finished show = run(QUOLLCTL_PROGRAM, {"show"}, {"VORTELIN_VHID_DIR=" + bus_});
    EXPECT_EQ(show.exit_code, GetParam().quollctl_exit) << show.err;
    if (GetParam().quollctl_exit == 0) {
        EXPECT_THAT(show.out, HasSubstr("VID:PID       3151:4010"));
    } else {
        EXPECT_THAT(show.err, HasSubstr("no Quoll device"));
    }
}

// quollctl's own scan lists the interfaces that describe themselves.
TEST_P(HostileBusEndToEndTest, QuollctlListFinishes) {
    const Finished list = run(QUOLLCTL_PROGRAM, {"list"}, {"VORTELIN_VHID_DIR=" + bus_});
    EXPECT_EQ(list.exit_code, 0) << list.err;
    EXPECT_THAT(list.out, HasSubstr("quoll0.sock  3151:4010  configuration"));
    if (mouse_) {
        EXPECT_THAT(list.out, HasSubstr("\"Quoll Mouse\""));
    }
}

TEST_P(HostileBusEndToEndTest, ProgramScreenshotFinishes) {
    const std::string home = home_.path();
    std::filesystem::create_directories(home + "/run");
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all);
    const std::string png = home + "/shot.png";
    const Finished shot =
        run(VORTELIN_PROGRAM, {"--screenshot", png},
            {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + home + "/run",
             "XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
             "LC_ALL=C.UTF-8", "TMPDIR=" + home, "VORTELIN_VHID_DIR=" + bus_});
    EXPECT_EQ(shot.exit_code, 0) << shot.err;
    EXPECT_TRUE(std::filesystem::exists(png));
}

INSTANTIATE_TEST_SUITE_P(Buses, HostileBusEndToEndTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace quoll::test
