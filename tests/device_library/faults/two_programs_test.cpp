// Two programs on one device, every family: for a couple of seconds each
// writes the settings it owns (in the same blocks as the other's) and reads
// the device whole. No success may be missing from the device afterwards,
// no write may take back the other program's, no read may find the device
// damaged. (tools: two-program-soak runs the same for longer.)
#include <gtest/gtest.h>

#include <cstdio>

#include "faults/family_rig.h"
#include "faults/two_programs.h"

namespace quoll::test {
namespace {

constexpr double kSeconds = 2.0;

class TwoPrograms : public ::testing::TestWithParam<std::string> {};

TEST_P(TwoPrograms, NothingLostNothingDamaged) {
    const TwoProgramRun run = run_two_programs(GetParam(), kSeconds);
    std::printf("%s\n", describe(GetParam(), run).c_str());
    for (const ProgramTally* t : {&run.a, &run.b}) {
        ASSERT_TRUE(t->finished) << t->errors;
        EXPECT_GT(t->writes, 0) << t->errors;
        EXPECT_EQ(t->lost, 0) << t->errors;
        EXPECT_EQ(t->damaged, 0) << t->errors;
    }
    EXPECT_TRUE(run.device_healthy);
}

INSTANTIATE_TEST_SUITE_P(Families, TwoPrograms, ::testing::ValuesIn(family_rig_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace quoll::test
