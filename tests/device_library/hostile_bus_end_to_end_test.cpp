// quollctl with peers on the virtual bus that stay silent or answer garbage:
// it finishes, with the exit status that the mouse beside them (or its
// absence) calls for. The program on the same buses: tests/shell.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hostile_bus_runs.h"

namespace quoll::test {
namespace {

using ::testing::HasSubstr;

using HostileBusEndToEndTest = HostileBusTest;

TEST_P(HostileBusEndToEndTest, QuollctlShowFinishes) {
    const Finished show = run_on_hostile_bus(QUOLLCTL_PROGRAM, {"show"}, {"VORTELIN_VHID_DIR=" + bus_});
    EXPECT_EQ(show.exit_code, GetParam().quollctl_exit) << show.err;
    if (GetParam().quollctl_exit == 0) {
        EXPECT_THAT(show.out, HasSubstr("VID:PID       3151:4010"));
    } else {
        EXPECT_THAT(show.err, HasSubstr("no Quoll device"));
    }
}

// quollctl's own scan lists the interfaces that describe themselves.
TEST_P(HostileBusEndToEndTest, QuollctlListFinishes) {
    const Finished list = run_on_hostile_bus(QUOLLCTL_PROGRAM, {"list"}, {"VORTELIN_VHID_DIR=" + bus_});
    EXPECT_EQ(list.exit_code, 0) << list.err;
    EXPECT_THAT(list.out, HasSubstr("quoll0.sock  3151:4010  configuration"));
    if (mouse_) {
        EXPECT_THAT(list.out, HasSubstr("\"Quoll Mouse\""));
    }
}

INSTANTIATE_TEST_SUITE_P(Buses, HostileBusEndToEndTest, ::testing::ValuesIn(hostile_bus_cases()),
                         hostile_bus_case_name);

}  // namespace
}  // namespace quoll::test
