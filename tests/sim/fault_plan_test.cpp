// The fault plan as both controller models apply it: which report is refused,
// which data report is thrown away, and where the device leaves the bus.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "corvix/family_layout.h"
#include "corvix_firmware.h"
#include "fault_plan.h"
#include "quoll_firmware.h"

namespace quoll::sim {
namespace {

using Bytes = std::vector<uint8_t>;
using Verdict = FaultInjector::Verdict;

// One command report, then `chunks` data reports of a block write.
std::vector<bool> command_then_data(int chunks) {
    std::vector<bool> commands{true};
    commands.resize(static_cast<size_t>(chunks) + 1, false);
    return commands;
}

struct VerdictCase {
    const char* name;
    FaultPlan plan;
    std::vector<bool> reports;  // true: a command report
    std::vector<Verdict> verdicts;
};

class InjectorVerdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(InjectorVerdicts, FollowThePlan) {
    const VerdictCase& c = GetParam();
    FaultInjector injector;
    injector.set_plan(c.plan);
    std::vector<Verdict> seen;
    for (bool command : c.reports) seen.push_back(injector.on_report(command));
    EXPECT_EQ(seen, c.verdicts);
}

constexpr Verdict A = Verdict::Answer, R = Verdict::Refuse, U = Verdict::Unplug;

INSTANTIATE_TEST_SUITE_P(
    Plans, InjectorVerdicts,
    ::testing::Values(
        VerdictCase{"RefuseReportsAtPositions", {.refuse_reports = {2, 4}},
                    command_then_data(4), {A, R, A, R, A}},
        VerdictCase{"RefuseEveryThirdReport", {.refuse_every_nth_report = 3},
                    command_then_data(5), {A, A, R, A, A, R}},
        VerdictCase{"RefuseTheSecondCommand", {.refuse_commands = {2}},
                    {true, false, true, false, true}, {A, A, R, A, A}},
        VerdictCase{"RefuseEveryOtherCommand", {.refuse_every_nth_command = 2},
                    {true, false, true, true, true}, {A, A, R, A, R}},
        VerdictCase{"UnplugOnceThenSilence", {.unplug_at_report = 3},
                    command_then_data(4), {A, A, U, R, R}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaultInjector, DropsDataReportsAtPositionsAndPeriodically) {
    FaultInjector injector;
    injector.set_plan({.drop_every_nth_data_report = 4, .drop_data_reports = {2, 3}});
    std::vector<int> dropped;
    for (int n = 1; n <= 9; ++n)
        if (injector.drop_data_report()) dropped.push_back(n);
    EXPECT_EQ(dropped, (std::vector<int>{2, 3, 4, 8}));
    // A new plan counts afresh and a device that left answers again.
    injector.set_plan({.unplug_at_report = 1});
    EXPECT_EQ(injector.on_report(true), U);
    EXPECT_EQ(injector.on_report(true), R);
    injector.rejoin();
    EXPECT_EQ(injector.on_report(true), A);
}

ConfigMemory counting_memory() {
    ConfigMemory m{};
    std::iota(m.begin(), m.end(), uint8_t{1});
    return m;
}

Bytes write_command(uint16_t address, uint16_t length) {
    return {0x40, 0x07, uint8_t(address >> 8), uint8_t(address), uint8_t(length >> 8),
            uint8_t(length), 0, 0};
}

// Both controllers take the same plan the same way: a refused command starts
// nothing, a dropped data report leaves its bytes, the unplug report calls the
// handler once and nothing is answered until the device rejoins.
template <typename Firmware>
void plays_the_plan(Firmware& fw, std::function<Bytes()> memory) {
    int unplugs = 0;
    fw.on_unplug([&] { ++unplugs; });
    const Bytes before = memory();

    fw.set_faults({.refuse_commands = {1}});
    EXPECT_FALSE(fw.set_feature(write_command(0x100, 7)));
    EXPECT_FALSE(fw.set_feature(Bytes{0x41, 9, 9, 9, 9, 9, 9, 9}));  // no transfer under way
    EXPECT_EQ(memory(), before);

    fw.set_faults({.drop_data_reports = {2}});  // the command is report 1, data report 1 its first chunk
    ASSERT_TRUE(fw.set_feature(write_command(0x100, 14)));
    EXPECT_TRUE(fw.set_feature(Bytes{0x41, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(fw.set_feature(Bytes{0x41, 2, 2, 2, 2, 2, 2, 2}));
    Bytes expected = before;
    std::fill_n(expected.begin() + 0x100, 7, 1);
    EXPECT_EQ(memory(), expected);

    fw.set_faults({.unplug_at_report = 2});
    ASSERT_TRUE(fw.set_feature(write_command(0x100, 7)));
    EXPECT_FALSE(fw.set_feature(Bytes{0x41, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_FALSE(fw.set_feature(write_command(0x100, 7)));
    EXPECT_EQ(unplugs, 1);
    EXPECT_EQ(memory(), expected);
    fw.rejoin();
    EXPECT_TRUE(fw.set_feature(write_command(0x100, 7)));
}

TEST(FirmwareFaultPlan, QuollControllerPlaysThePlan) {
    QuollFirmware fw(counting_memory(), Layout::Classic);
    plays_the_plan(fw, [&] {
        const auto m = fw.memory();
        return Bytes(m.begin(), m.end());
    });
}

TEST(FirmwareFaultPlan, CorvixControllerPlaysThePlan) {
    const auto m = counting_memory();
    CorvixFirmware fw(corvix::kCorvixLayout, Bytes(m.begin(), m.end()));
    plays_the_plan(fw, [&] { return fw.memory(); });
}

}  // namespace
}  // namespace quoll::sim
