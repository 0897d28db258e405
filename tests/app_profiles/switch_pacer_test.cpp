#include "app_profiles/switch_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace app_profiles {
namespace {

using namespace std::chrono_literals;
using Clock = SwitchPacer::Clock;

// Drives the pacer as the engine does, on a made-up clock: focus changes at
// the given times, and a switch goes out (and the device has it) whenever
// one is due; every millisecond is looked at.
struct Switches {
    std::vector<std::pair<std::chrono::milliseconds, ProfileChoice>> sent;
};

Switches Drive(const std::vector<std::pair<std::chrono::milliseconds, std::optional<ProfileChoice>>>& focus,
          std::chrono::milliseconds until, ProfileChoice device = {1}) {
    SwitchPacer pacer;
    const Clock::time_point t0{};
    pacer.DeviceHas(device, t0);
    Switches run;
    size_t next = 0;
    for (auto at = 0ms; at <= until; at += 1ms) {
        while (next < focus.size() && focus[next].first == at) pacer.Want(focus[next++].second, t0 + at);
        if (auto due = pacer.Due(t0 + at)) {
            run.sent.push_back({at, *due});
            pacer.DeviceHas(*due, t0 + at);
        }
    }
    return run;
}

TEST(SwitchPacer, OneChangeGoesOutOnceItHeld) {
    const Switches run = Drive({{0ms, ProfileChoice{2}}}, 1000ms);
    ASSERT_EQ(run.sent.size(), 1u);
    EXPECT_EQ(run.sent[0].first, SwitchPacer::kSettle);
    EXPECT_EQ(run.sent[0].second, ProfileChoice{2});
}

TEST(SwitchPacer, TheProfileTheDeviceHasSendsNothing) {
    EXPECT_TRUE(Drive({{0ms, ProfileChoice{1}}}, 1000ms).sent.empty());
    EXPECT_TRUE(Drive({{0ms, std::nullopt}}, 1000ms).sent.empty()) << "no rule: left alone";
    // A level the rule leaves alone is whatever the device has.
    EXPECT_TRUE(Drive({{0ms, ProfileChoice{1}}}, 1000ms, ProfileChoice{1, 4}).sent.empty());
    EXPECT_EQ(Drive({{0ms, ProfileChoice{1, 2}}}, 1000ms, ProfileChoice{1, 4}).sent.size(), 1u);
}

// Alt-tab through windows: twenty focus changes in a second, ending on the
// game: at most a few switches, and the last one is the game's.
TEST(SwitchPacer, FlickerSendsFewSwitchesAndEndsOnTheLastChoice) {
    std::vector<std::pair<std::chrono::milliseconds, std::optional<ProfileChoice>>> focus;
    for (int i = 0; i < 20; ++i)
        focus.push_back({std::chrono::milliseconds(50 * i), ProfileChoice{i % 2 ? 2 : 3}});
    const Switches run = Drive(focus, 2000ms);
    ASSERT_FALSE(run.sent.empty());
    EXPECT_LE(run.sent.size(), 5u);
    EXPECT_EQ(run.sent.back().second, ProfileChoice{2});
    for (size_t i = 1; i < run.sent.size(); ++i)
        EXPECT_GE(run.sent[i].first - run.sent[i - 1].first, SwitchPacer::kMinimumGap);
}

// Two changes apart but close after a switch: the second waits out the gap.
TEST(SwitchPacer, SwitchesKeepTheirGap) {
    const Switches run = Drive({{0ms, ProfileChoice{2}}, {150ms, ProfileChoice{3}}}, 1000ms);
    ASSERT_EQ(run.sent.size(), 2u);
    EXPECT_EQ(run.sent[1].first, SwitchPacer::kSettle + SwitchPacer::kMinimumGap);
    EXPECT_EQ(run.sent[1].second, ProfileChoice{3});
}

}  // namespace
}  // namespace app_profiles
