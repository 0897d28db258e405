#pragma once
// Programs run on a virtual bus where peers stay silent or answer garbage
// beside a mouse (or with none): the buses every such test goes through, and
// a run that is killed when it hangs.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "hostile_bus_peer.h"
#include "support/virtual_quoll.h"
#include "test_support.h"

namespace quoll::test {

struct Finished {
    int exit_code = -1;
    std::string out, err;
};

// Runs the program with short bus timeouts, so that each run takes seconds.
Finished run_on_hostile_bus(const std::string& program, const std::vector<std::string>& args,
                            std::vector<std::string> environment);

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

struct HostileBusCase {
    const char* name;
    Bus bus;
    int quollctl_exit;
};

std::span<const HostileBusCase> hostile_bus_cases();
std::string hostile_bus_case_name(const ::testing::TestParamInfo<HostileBusCase>& info);

// The bus of one case, with its peers (and its mouse) for the test's length.
class HostileBusTest : public ::testing::TestWithParam<HostileBusCase> {
protected:
    void SetUp() override;

    platform::test::TempFolder own_bus_;
    platform::test::TempFolder home_;
    std::unique_ptr<quollctl::test::VirtualQuoll> mouse_;
    std::string bus_;
    std::vector<std::unique_ptr<HostileBusPeer>> peers_;
};

}  // namespace quoll::test
