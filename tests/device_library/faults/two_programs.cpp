/*
 * Runs two writer processes against one simulated device and gathers their figures.
 * run_two_programs builds the family's rig in a temporary folder, hands that folder to both
 * children as VORTELIN_VHID_DIR, starts A and B with the family's library file, waits for each and
 * parses its one-line report, then judges the device's final memory by its checksums. describe
 * formats a run as one line.
 */
#include "faults/two_programs.h"

#include <cstdio>
#include <memory>

#include "faults/family_rig.h"
#include "support/child_process.h"
#include "test_support.h"

namespace quoll::test {

namespace {

ProgramTally tally_of(vortelin::test::ChildProcess& program, double seconds) {
    ProgramTally t;
    // The run's own length plus a minute of grace: 2.0 seconds gives 62000 ms.
    const auto limit = std::chrono::milliseconds(static_cast<long>(seconds * 1000) + 60'000);
    // Finished only if the program exited with 0 and all six counts parsed; a short or missing
    // report leaves it false.
    t.finished = program.wait(limit) == 0 &&
                 std::sscanf(program.out().c_str(), "writes %ld failed %ld reads %ld damaged %ld unreadable %ld lost %ld",
                             &t.writes, &t.failed, &t.reads, &t.damaged, &t.unreadable, &t.lost) == 6;
    t.errors = program.err();
    return t;
}

}  // namespace

TwoProgramRun run_two_programs(const std::string& family, double seconds) {
    platform::test::TempFolder dir;
    TwoProgramRun run;
    // The rig hosts the simulated device, so it must outlive both children; it is destroyed only
    // on return, after both waits.
    std::unique_ptr<FamilyRig> rig = make_family_rig(dir.path(), family);
    const std::vector<std::string> env{"VORTELIN_VHID_DIR=" + dir.path()};
    const std::string library = family_library_file(family);
    const std::string time = std::to_string(seconds);
    vortelin::test::ChildProcess a(TWO_PROGRAM_WRITER, {family, "A", time, library}, env);
    vortelin::test::ChildProcess b(TWO_PROGRAM_WRITER, {family, "B", time, library}, env);
    run.a = tally_of(a, seconds);
    run.b = tally_of(b, seconds);
    // Checked only after both programs have ended, so no write is still under way.
    run.device_healthy = rig->healthy(rig->memory());
    return run;
}

std::string describe(const std::string& family, const TwoProgramRun& run) {
    char line[400];
    auto part = [](const ProgramTally& t) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "%ld writes (%ld failed), %ld reads (%ld damaged, %ld unreadable), %ld lost",
                      t.writes, t.failed, t.reads, t.damaged, t.unreadable, t.lost);
        return std::string(text);
    };
    std::snprintf(line, sizeof line, "%-13s A: %s | B: %s | device %s", family.c_str(),
                  part(run.a).c_str(), part(run.b).c_str(),
                  run.device_healthy ? "healthy" : "DAMAGED");
    return line;
}

}  // namespace quoll::test
