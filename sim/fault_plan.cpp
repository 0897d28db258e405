/*
 * Decides, report by report, whether a simulated controller answers, refuses or leaves the bus,
 * and which block-transfer data reports it throws away. The decisions come from every-Nth rules
 * and position lists counted since set_plan, which resets all counts and brings a departed device
 * back.
 */
#include "fault_plan.h"

#include <algorithm>

namespace quoll::sim {

namespace {
bool at(const std::vector<long>& positions, long count) {
    return std::find(positions.begin(), positions.end(), count) != positions.end();
}
// A count of n <= 0 disables the rule; counts start at 1, so n = 3 hits reports 3, 6, 9 and so on.
bool every(int n, long count) { return n > 0 && count % n == 0; }
}  // namespace

void FaultInjector::set_plan(const FaultPlan& plan) {
    plan_ = plan;
    reports_ = 0;
    commands_ = 0;
    data_reports_ = 0;
    gone_ = false;
}

FaultInjector::Verdict FaultInjector::on_report(bool command) {
    // After the unplug every report is refused without being counted, until rejoin() or
    // set_plan().
    if (gone_) return Verdict::Refuse;
    ++reports_;
    if (command) ++commands_;
    // The unplug check comes before the refusal rules, so it wins when both name the same
    // position.
    if (plan_.unplug_at_report > 0 && reports_ == plan_.unplug_at_report) {
        gone_ = true;
        return Verdict::Unplug;
    }
    if (every(plan_.refuse_every_nth_report, reports_) || at(plan_.refuse_reports, reports_))
        return Verdict::Refuse;
    // A command report advances both counters, and either the report rules or the command rules
    // can refuse it.
    if (command && (every(plan_.refuse_every_nth_command, commands_) ||
                    at(plan_.refuse_commands, commands_)))
        return Verdict::Refuse;
    return Verdict::Answer;
}

bool FaultInjector::drop_data_report() {
    ++data_reports_;
    return every(plan_.drop_every_nth_data_report, data_reports_) ||
           at(plan_.drop_data_reports, data_reports_);
}

}  // namespace quoll::sim
