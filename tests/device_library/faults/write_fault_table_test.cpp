// One table over every family, every write path and every kind of fault: a
// call either fails, or returns success and the device holds exactly what
// was asked; a healthy device is never called damaged, and a read that
// succeeds hands out what the device holds.
//
// Each path is first run without faults, which gives the memory it must
// leave and how many reports it takes; the faults are then placed inside
// that run: a data report thrown away at several positions (and every Nth
// one), a refused report, a refused command, the device unplugged half way,
// and another program's change made just before the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "faults/family_rig.h"
#include "test_support.h"

namespace quoll::test {
namespace {

using namespace std::chrono_literals;

struct Variant {
    std::string name;
    sim::FaultPlan plan;
    bool foreign = false;  // another program's change first, no fault
    // A refusal the device reports: even a call that fails leaves no block
    // half written (a block and its checksum travel in one transfer).
    bool refusal = false;
};

// A path of thousands of reports (the driver family's 40 KB memory) gets a
// fault of each kind once; the others get losses at the start, the middle
// and the end, and commands refused first and last.
constexpr long kLongPath = 2000;

std::vector<Variant> variants_for(const sim::FaultInjector::Counts& c, bool has_foreign) {
    const bool long_path = c.data_reports > kLongPath;
    std::vector<Variant> out;
    std::set<long> drops{c.data_reports / 2};
    if (!long_path) drops.insert({1L, c.data_reports});
    for (long d : drops)
        if (d >= 1)
            out.push_back({"drop data report " + std::to_string(d), {.drop_data_reports = {d}}});
    if (c.data_reports >= 4) {
        const int every = static_cast<int>(c.data_reports / 2 + 1);
        out.push_back({"drop every " + std::to_string(every) + "th data report",
                       {.drop_every_nth_data_report = every}});
    }
    if (!long_path && c.reports >= 2)
        out.push_back({"refuse report " + std::to_string(c.reports / 2),
                       {.refuse_reports = {c.reports / 2}}, false, true});
    std::set<long> commands{1};
    if (!long_path) commands.insert(c.commands);
    for (long k : commands)
        out.push_back({"refuse command " + std::to_string(k), {.refuse_commands = {k}}, false, true});
    if (c.reports >= 2)
        out.push_back({"unplug at report " + std::to_string(c.reports / 2),
                       {.unplug_at_report = c.reports / 2}});
    if (has_foreign) out.push_back({"another program's change first", {}, true});
    return out;
}

// The first address where two memories differ, for the failure message.
std::string first_difference(const Bytes& got, const Bytes& want) {
    const auto mismatch = std::mismatch(got.begin(), got.end(), want.begin());
    if (mismatch.first == got.end()) return "none";
    const auto at = static_cast<size_t>(mismatch.first - got.begin());
    char text[64];
    std::snprintf(text, sizeof text, "0x%zx (got %02x, want %02x)", at, got[at], want[at]);
    return text;
}

class WriteFaultTable : public ::testing::TestWithParam<std::string> {
protected:

    // The device back on the bus, holding `memory`, opened and read.
    void start_from(FamilyRig& rig, const Bytes& memory) {
        rig.set_faults({});
        ASSERT_TRUE(rig.bring_back());
        rig.set_memory(memory);
        ASSERT_EQ(rig.open_and_read(), 0) << rig.name();
    }

    void run_family(const std::string& family) {
        std::unique_ptr<FamilyRig> made = make_family_rig(dir_.path(), family);
        ASSERT_NE(made, nullptr);
        FamilyRig& rig = *made;
        int cases = 0, successes = 0;
        for (const Path& path : rig.paths()) {
            SCOPED_TRACE(rig.name() + " " + path.name);
            // Without faults: what the path must leave, and its reports.
            ASSERT_NO_FATAL_FAILURE(start_from(rig, rig.start_image()));
            if (path.stage) path.stage();
            rig.set_faults({});
            ASSERT_EQ(path.call(), 0);
            const sim::FaultInjector::Counts counts = rig.counts();
            const Bytes expected = rig.memory();
            ASSERT_TRUE(rig.healthy(expected));
            if (path.kind == PathKind::Read) {
                ASSERT_EQ(expected, rig.start_image());
                ASSERT_TRUE(path.read_matches(expected));
            }

            for (const Variant& variant : variants_for(counts, bool(path.foreign_change))) {
                SCOPED_TRACE(variant.name);
                ++cases;
                Bytes start = rig.start_image();
                Bytes want = expected;
                ASSERT_NO_FATAL_FAILURE(start_from(rig, start));
                if (variant.foreign) {
                    // After our read: our copy is now out of date.
                    path.foreign_change(start);
                    rig.reseal(start);
                    rig.set_memory(start);
                    path.foreign_change(want);
                    rig.reseal(want);
                }
                if (path.stage) path.stage();
                rig.set_faults(variant.plan);
                const int result = path.call();
                rig.set_faults({});
                ASSERT_TRUE(rig.bring_back());
                const Bytes after = rig.memory();
                if (result == 0) ++successes;
                if (path.kind == PathKind::Write) {
                    if (result == 0) {
                        EXPECT_EQ(after, want) << "success reported, first difference at "
                                               << first_difference(after, want);
                    } else if (variant.refusal) {
                        EXPECT_TRUE(rig.healthy(after)) << "a refused report left a damaged block";
                    }
                } else {
                    EXPECT_NE(result, kDamaged) << "a healthy device called damaged";
                    if (result == 0) {
                        EXPECT_TRUE(path.read_matches(after)) << "read handed out other bytes";
                    }
                }
            }
        }
        std::printf("[ %s ] %d faulty cases, %d succeeded, %d failed cleanly\n",
                    rig.name().c_str(), cases, successes, cases - successes);
    }

    platform::test::TempFolder dir_;
};

TEST_P(WriteFaultTable, EveryPathUnderEveryFault) { run_family(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Families, WriteFaultTable, ::testing::ValuesIn(family_rig_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace quoll::test
