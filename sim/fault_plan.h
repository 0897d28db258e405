#pragma once

#include <vector>

namespace quoll::sim {

// Faults a test or a person can inject into a simulated controller. Counts
// start when the plan is set; positions count from 1. Reports are every
// feature report, set or get; commands the command reports a host sets; data
// reports the seven-byte reports of block transfers, both ways.
struct FaultPlan {
    // Refuse every Nth feature report (0 = never).
    int refuse_every_nth_report = 0;
    // Accept but throw away every Nth data report of a block transfer
    // (0 = never): a write loses those 7 bytes, a read answers zeros.
    int drop_every_nth_data_report = 0;
    // Refuse the feature reports at these positions.
    std::vector<long> refuse_reports{};
    // Refuse every Nth command report (0 = never), and those at these positions.
    int refuse_every_nth_command = 0;
    std::vector<long> refuse_commands{};
    // Throw away the data reports at these positions.
    std::vector<long> drop_data_reports{};
    // Leave the bus at this feature report (0 = never), which goes unanswered
    // like every report after it until the device is back.
    long unplug_at_report = 0;
    // A refused set has no effect, so the host's retry lands on the same
    // chunk. A refused get of a read chunk still uses the chunk up: the answer
    // was lost on its way, and the host moves on to the next one.
};

// Applies a fault plan to a controller's reports. Not thread-safe: the
// firmware calls it under its own lock.
class FaultInjector {
public:
    enum class Verdict { Answer, Refuse, Unplug };
    // What arrived since the plan was set, so that a test can place faults
    // within a transaction it has seen once without them.
    struct Counts {
        long reports = 0;
        long commands = 0;
        long data_reports = 0;
    };

    // Starts the counts afresh; a device that left is answering again.
    void set_plan(const FaultPlan& plan);
    // A feature report arrived (`command`: a command report set by the host).
    // Unplug comes once, at the plan's report; Refuse from then on until
    // rejoin().
    Verdict on_report(bool command);
    // A data report of a block transfer: true when it is to be thrown away.
    bool drop_data_report();
    // The device is on the bus again.
    void rejoin() { gone_ = false; }
    Counts counts() const { return {reports_, commands_, data_reports_}; }

private:
    FaultPlan plan_;
    long reports_ = 0;
    long commands_ = 0;
    long data_reports_ = 0;
    bool gone_ = false;
};

}  // namespace quoll::sim
