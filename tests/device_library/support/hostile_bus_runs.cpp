/*
 * Builds the buses for the parameterized hostile-bus tests and runs programs on them.
 * run_on_hostile_bus adds the short timeouts to the caller's environment, starts the child with
 * its input closed, waits up to a fixed limit and keeps the exit code and both outputs.
 * HostileBusTest::SetUp picks the bus folder, then puts the peers that are no interface ahead of
 * everything and the self-describing Quoll peers either ahead of or behind the mouse, as the case
 * asks.
 */
#include "hostile_bus_runs.h"

#include <chrono>

namespace quoll::test {

namespace {

using namespace std::chrono_literals;

// Short bus timeouts; a run that hangs is killed when its limit passes and
// shows as killed.
const std::vector<std::string> kShortTimeouts = {"VORTELIN_VHID_OPEN_TIMEOUT_MS=150",
                                                 "VORTELIN_VHID_ANSWER_TIMEOUT_MS=300"};
// The longest the child is waited for; with the short timeouts a run that works ends well inside
// it.
constexpr auto kRunLimit = 60s;

// The last field is the quollctl exit code the case expects: 0 only when the mouse is the first
// match, 1 when a hostile Quoll is taken first or there is no mouse.
const HostileBusCase kCases[] = {
    {"mouse first match", Bus::MouseFirstMatch, 0},
    {"hostile first match", Bus::HostileFirstMatch, 1},
    {"only hostile peers", Bus::OnlyHostile, 1},
};

// Filters every_hostility by describes_itself, keeping its order.
std::vector<Hostility> kinds(bool describing) {
    std::vector<Hostility> chosen;
    for (Hostility hostility : every_hostility())
        if (describes_itself(hostility) == describing) chosen.push_back(hostility);
    return chosen;
}

}  // namespace

Finished run_on_hostile_bus(const std::string& program, const std::vector<std::string>& args,
                            std::vector<std::string> environment) {
    // Appended after the caller's own entries.
    environment.insert(environment.end(), kShortTimeouts.begin(), kShortTimeouts.end());
    vortelin::test::ChildProcess child(program, args, environment);
    // A closed input means a program that reads it gets end of input instead of waiting for the
    // limit.
    child.close_stdin();
    Finished result;
    result.exit_code = child.wait(kRunLimit);
    result.out = child.out();
    result.err = child.err();
    return result;
}

std::span<const HostileBusCase> hostile_bus_cases() { return kCases; }

std::string hostile_bus_case_name(const ::testing::TestParamInfo<HostileBusCase>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

void HostileBusTest::SetUp() {
    // OnlyHostile is the one case without a mouse.
    if (GetParam().bus != Bus::OnlyHostile) mouse_ = std::make_unique<quollctl::test::VirtualQuoll>();
    // With a mouse the peers join its folder; otherwise own_bus_ serves as the bus, though it is
    // created in every case.
    bus_ = mouse_ ? mouse_->dir() : own_bus_.path();
    // True for HostileFirstMatch and OnlyHostile, where the describing peers must sort ahead of
    // any device.
    const bool before = GetParam().bus != Bus::MouseFirstMatch;
    peers_ = hostile_peers(bus_, kinds(false), "0silent");
    auto describing = hostile_peers(bus_, kinds(true), before ? "0quoll" : "zquoll");
    // Moved into peers_ so that every peer lives until the fixture is torn down.
    for (auto& peer : describing) peers_.push_back(std::move(peer));
}

}  // namespace quoll::test
