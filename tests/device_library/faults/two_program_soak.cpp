// two-program-soak [SECONDS]: two programs on one device of every family for
// SECONDS (default 10) each, as the test does for two; prints their figures.
#include <cstdio>
#include <cstdlib>

#include "faults/family_rig.h"
#include "faults/two_programs.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    int bad = 0;
    for (const std::string& family : quoll::test::family_rig_names()) {
        const auto run = quoll::test::run_two_programs(family, seconds);
        std::printf("%s\n", quoll::test::describe(family, run).c_str());
        std::fflush(stdout);
        for (const auto* t : {&run.a, &run.b})
            bad += !t->finished || t->lost != 0 || t->damaged != 0;
        bad += !run.device_healthy;
    }
    return bad == 0 ? 0 : 1;
}
