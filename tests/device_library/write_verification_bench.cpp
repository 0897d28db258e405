// What proving every write costs: each family's single-setting writes and its
// whole-image write, verified (fresh reads, writes from the device's bytes,
// read back) against the same writes made as before, from the library's own
// copy and unchecked, side by side in one run. Every device is simulated in
// this process on the virtual bus; the libraries' engines run in process so
// that verification can be turned off for the comparison.
//
//   write-verification-bench [runs]     (default 30; medians are printed)
//
// Exits 1 only when a write failed; a ratio over its goal is marked "over".
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "context/device_context.h"
#include "context/image_settings.h"
#include "context/key_data.h"
#include "corvix/corvix_device.h"
#include "corvix_default_image.h"
#include "plenn/plenn_keyboard.h"
#include "plenn/plenn_memory_map.h"
#include "simulated_corvix.h"
#include "simulated_plenn.h"
#include "simulated_quoll.h"
#include "test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using quoll::WritePolicy;

// The two policies every row alternates between; the single flag is all that measure changes
// before each timed write.
constexpr WritePolicy kVerified{true};
constexpr WritePolicy kUnverified{false};

// Takes the vector by value, so sorting leaves the caller's list alone. For an even count it
// returns the upper of the two middle values: 30 samples give index 15, the 16th smallest. It is
// never called empty, since runs is at least 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The reports a device saw since its counts were last started afresh.
struct ReportCounter {
    // restart is called just before a timed write and reports just after it, so the count covers
    // that one write alone.
    std::function<void()> restart;
    std::function<long()> reports;
};

// One line of the table: the engine whose policy is flipped, the device whose reports are counted,
// and the write that is timed. call returns true only when every step it makes returns 0.
struct Row {
    std::string family, write;
    double goal;  // the proven write may take at most this times the unchecked one
    std::function<void(WritePolicy)> set_policy;
    ReportCounter counter;
    std::function<bool(int run)> call;  // one write; run varies the value
};

struct Figures {
    double before_ms = 0, proven_ms = 0, ratio = 0;  // medians; ratio pair by pair
    long before_reports = 0, proven_reports = 0;     // of one write
    bool failed = false;
};

// Both ways in turn, run after run, so that a machine whose speed drifts
// moves both alike; the ratio is taken pair by pair.
Figures measure(const Row& row, int runs) {
    Figures f;
    // Sets the policy and restarts the count before taking the start time, and reads the count
    // after the end time, so neither is inside the timed span. The count is written straight into
    // f, so the printed report figures are those of the last pair.
    auto once = [&](WritePolicy policy, int i, double& ms, long& reports) {
        row.set_policy(policy);
        row.counter.restart();
        const auto t0 = Clock::now();
        const bool ok = row.call(i);
        ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        reports = row.counter.reports();
        return ok;
    };
    std::vector<double> before, proven, ratios;
    // Makes runs + 1 pairs; pair 0 warms up and is dropped, leaving exactly runs samples each way.
    for (int i = 0; i <= runs; ++i) {
        double b = 0, p = 0;
        // Unchecked writes get even values and proven ones odd values, so each write differs from
        // the one before it: pair 3 writes 6, then 7. A failure in either write ends the row at
        // once, with every median left at 0.
        if (!once(kUnverified, 2 * i, b, f.before_reports) ||
            !once(kVerified, 2 * i + 1, p, f.proven_reports)) {
            f.failed = true;
            return f;
        }
        if (i == 0) continue;  // warm-up
        before.push_back(b);
        proven.push_back(p);
        // One ratio per pair, so the printed ratio is the median of ratios, not the ratio of the
        // two medians.
        ratios.push_back(p / b);
    }
    f.before_ms = median(before);
    f.proven_ms = median(proven);
    f.ratio = median(ratios);
    return f;
}

// Bytes step by 13 from seed, wrapping at 256: seed 5 gives 5, 18, 31, and so on, and byte 20 is
// (5 + 260) mod 256 = 9. A new seed on each run changes every byte.
std::vector<uint8_t> pattern(size_t size, int seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + 13 * i);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    // Any argument below 3, or one atoi cannot read (it gives 0), becomes 3, so median never sees
    // an empty list.
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
    platform::test::TempFolder dir;
    // Set with overwrite before any simulated device or engine is created.
    setenv("VORTELIN_VHID_DIR", dir.path().c_str(), 1);

    // The devices.
    quoll::sim::SimulatedQuollOptions quoll_options;
    quoll_options.dir = dir.path();
    quoll_options.keep_logs = false;
    quoll::sim::SimulatedQuoll mouse(quoll_options);
    quoll::sim::SimulatedCorvixOptions corvix_options;
    corvix_options.dir = dir.path();
    quoll::sim::SimulatedCorvix corvix_mouse(corvix_options);
    // corvix_options is reused: the second simulated mouse keeps the same folder but takes the
    // driver layout and its own name.
    corvix_options.layout = &quoll::corvix::kCorvixDriverLayout;
    corvix_options.name = "corvix-driver";
    quoll::sim::SimulatedCorvix driver_mouse(corvix_options);
    plenn::sim::SimulatedPlennOptions plenn_options;
    plenn_options.dir = dir.path();
    plenn::sim::SimulatedPlenn keyboard(plenn_options);
    // All four simulated devices must plug in, or nothing is measured.
    if (!mouse.plug() || !corvix_mouse.plug() || !driver_mouse.plug() || !keyboard.plug()) {
        std::fprintf(stderr, "cannot start the simulated devices\n");
        return 1;
    }

    // The libraries' engines, open and read.
    quoll::DeviceContext quoll_context(quoll::hid::make_default_backend, quoll::real_sleeper());
    int layout = 0;
    // The context must both init and read the mouse before any write is timed.
    if (quoll_context.init(quoll_options.vendor_id, quoll_options.product_id, 0) != 0 ||
        quoll_context.read(&layout) != 0) {
        std::fprintf(stderr, "cannot open the Quoll mouse\n");
        return 1;
    }
    quoll::corvix::CorvixDevice corvix(quoll::corvix::kCorvixLayout,
                                       quoll::hid::make_default_backend, quoll::real_sleeper());
    quoll::corvix::CorvixDevice driver(quoll::corvix::kCorvixDriverLayout,
                                       quoll::hid::make_default_backend, quoll::real_sleeper());
    // Both engines open the same vendor and product pair, and each must read its device before any
    // write is timed.
    for (auto* device : {&corvix, &driver})
        if (device->open(0x3151, 0x4002) != 0 || device->read() != 0) {
            std::fprintf(stderr, "cannot open a Corvix mouse\n");
            return 1;
        }
    plenn::PlennKeyboard plenn(quoll::hid::make_default_backend);
    if (plenn.open(plenn_options.vendor_id, plenn_options.product_id) != 0) {
        std::fprintf(stderr, "cannot open the keyboard\n");
        return 1;
    }

    // Each setter captures its engine by reference; rows of one family share the same engine, so
    // switching the policy for one row affects the next.
    auto quoll_policy = [&](WritePolicy p) { quoll_context.set_write_policy(p); };
    auto corvix_policy = [&](WritePolicy p) { corvix.set_write_policy(p); };
    auto driver_policy = [&](WritePolicy p) { driver.set_write_policy(p); };
    auto plenn_policy = [&](WritePolicy p) { plenn.set_write_policy(p); };
    // Copied from the simulated Quoll's memory at start, so the whole-image write puts back what
    // the device already held.
    const auto quoll_image = mouse.firmware().memory();
    const auto corvix_image = quoll::sim::default_corvix_image(quoll::corvix::kCorvixLayout, 2);
    const auto driver_image = quoll::sim::default_corvix_image(quoll::corvix::kCorvixDriverLayout, 2);
    const auto plenn_image = keyboard.memory();
    // A row whose median proven/unchecked ratio exceeds its goal is marked over; single writes may
    // take 2.5 times as long, whole images 2.2.
    constexpr double kSingleGoal = 2.5, kImageGoal = 2.2;
    // Generic over the firmware type and capturing it by reference. restart passes an empty fault
    // set, and reports reads the firmware's own report count.
    auto counter_of = [](auto& firmware) {
        return ReportCounter{[&firmware] { firmware.set_faults({}); },
                             [&firmware] { return firmware.fault_counts().reports; }};
    };
    const ReportCounter quoll_reports = counter_of(mouse.firmware());
    const ReportCounter corvix_reports = counter_of(corvix_mouse.firmware());
    const ReportCounter driver_reports = counter_of(driver_mouse.firmware());
    const ReportCounter plenn_reports = counter_of(keyboard.firmware());

    // Rows run in this order. Rows of one family share an engine and a device, so each write
    // starts from what the previous row left.
    const std::vector<Row> rows = {
        {"Quoll", "CPI colour (settings block)", kSingleGoal, quoll_policy, quoll_reports,
         [&](int i) {
             // A fresh ImageSettings is built over the context on each call. The run number cast
             // to a byte is the value that changes; with 30 runs it goes from 0 to 61.
             return quoll::ImageSettings(quoll_context).set_cpi_colour(1, static_cast<uint8_t>(i), 2, 3) == 0;
         }},
        {"Quoll", "CPI count (short write)", kSingleGoal, quoll_policy, quoll_reports,
         [&](int i) { return quoll::ImageSettings(quoll_context).set_cpi_count(1 + i % 8) == 0; }},
        {"Quoll", "CPI step (short writes, nudge)", kSingleGoal, quoll_policy, quoll_reports,
         [&](int i) { return quoll::ImageSettings(quoll_context).set_cpi_step(2, i % 16) == 0; }},
        {"Quoll", "key (three tables)", kSingleGoal, quoll_policy, quoll_reports,
         [&](int i) {
             // Only the fourth argument follows the run; the slot and other fields are fixed, so
             // every run rewrites the same key.
             return quoll::KeyData(quoll_context).set_key(1, 5, 0x02, static_cast<uint8_t>(i), 0x04, 0) == 0;
         }},
        {"Quoll", "whole image (2048 bytes)", kImageGoal, quoll_policy, quoll_reports,
         [&](int) {
             // A transaction over the context that writes the whole image from address 0.
             quoll::DeviceTransaction tx = quoll_context.transaction();
             return tx.write(0, quoll_image) == 0;
         }},
        {"Corvix", "DPI value, commit", kSingleGoal, corvix_policy, corvix_reports,
         [&](int i) { return corvix.set_cpi_value(2, 1000 + i) == 0 && corvix.commit() == 0; }},
        {"Corvix", "key, commit", kSingleGoal, corvix_policy, corvix_reports,
         [&](int i) {
             return corvix.set_key(0, 3, 0x01, static_cast<uint8_t>(i), 0) == 0 && corvix.commit() == 0;
         }},
        {"Corvix", "whole image (2048 bytes)", kImageGoal, corvix_policy, corvix_reports,
         [&](int) { return corvix.write_memory(corvix_image.data(), static_cast<int>(corvix_image.size())) == 0; }},
        {"Corvix driver", "DPI value, commit", kSingleGoal, driver_policy, driver_reports,
         [&](int i) { return driver.set_cpi_value(2, 1000 + i) == 0 && driver.commit() == 0; }},
        {"Corvix driver", "LED/DPI word", kSingleGoal, driver_policy, driver_reports,
         [&](int i) {
             // i % 7 keeps the first byte of the word between 0 and 6.
             return driver.write_led_cpi_word({static_cast<uint8_t>(i % 7), 1, 0, 2}) == 0;
         }},
        {"Corvix driver", "whole image (40960 bytes)", kImageGoal, driver_policy, driver_reports,
         [&](int) { return driver.write_memory(driver_image.data(), static_cast<int>(driver_image.size())) == 0; }},
        {"Plenn", "LED group (4 bytes)", kSingleGoal, plenn_policy, plenn_reports,
         [&](int i) {
             const std::array<uint8_t, 4> led{static_cast<uint8_t>(i % 5), 2, 2, 0};
             return plenn.write(plenn::map::led_group(0), led) == 0;
         }},
        {"Plenn", "key table (216 bytes)", kSingleGoal, plenn_policy, plenn_reports,
         [&](int i) {
             // Each run writes a new pattern sized to the profile table, so every byte changes
             // between writes.
             return plenn.write(plenn::map::profile_table(1), pattern(plenn::map::kProfileTableSize, i)) == 0;
         }},
        {"Plenn", "whole memory (2048 bytes)", kImageGoal, plenn_policy, plenn_reports,
         [&](int) { return plenn.write(0, plenn_image) == 0; }},
    };

    std::printf("writes, median of %d runs each way: as before (from the library's copy, "
                "unchecked) against proven; reports = feature reports one write takes\n\n", runs);
    // Two header lines; the second tells apart the two report columns.
    std::printf("%-14s %-30s %9s %9s %7s %9s %9s %6s\n", "family", "write", "before ms",
                "proven ms", "ratio", "reports", "reports", "goal");
    std::printf("%-14s %-30s %9s %9s %7s %9s %9s\n", "", "", "", "", "", "before", "proven");
    int failed = 0;
    // Every row is measured even after a failure; failures are only counted.
    for (const Row& row : rows) {
        const Figures f = measure(row, runs);
        if (f.failed) {
            std::printf("%-14s %-30s   a write failed\n", row.family.c_str(), row.write.c_str());
            ++failed;
            continue;
        }
        // "over" is only a mark and does not change the exit code.
        std::printf("%-14s %-30s %9.3f %9.3f %7.2f %9ld %9ld %6.1f%s\n", row.family.c_str(),
                    row.write.c_str(), f.before_ms, f.proven_ms, f.ratio, f.before_reports,
                    f.proven_reports, row.goal, f.ratio > row.goal ? "  over" : "");
    }
    // Returns 1 only when some row had a write fail.
    return failed == 0 ? 0 : 1;
}
