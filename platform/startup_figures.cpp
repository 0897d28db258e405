/*
 * Keeps one process-wide record of start-up marks and sums behind a mutex. Enable sets the zero
 * point to the process start and only then sets the atomic flag. Mark, MarkOnce and Add return at
 * once while the flag is off; once it is on, they append under the lock. Print writes whatever was
 * recorded.
 */
#include "platform/startup_figures.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#ifdef __linux__
#include <time.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// One mark: milliseconds since the process start, and rssKb, which is -1 when no VmRSS line was
// found.
struct Phase {
    std::string name;
    double ms;
    long rssKb;
};

// Names are unique in sums; Add finds a name by linear search and adds to its time and its call
// count.
struct Sum {
    std::string name;
    double ms = 0;
    int count = 0;
};

struct Figures {
    std::mutex lock;
    std::vector<Phase> phases;
    std::vector<Sum> sums;
    double startedMs = 0;
};

// Read relaxed on every mark, so marks that stay in hot paths cost only this load while off.
std::atomic<bool> g_enabled{false};

Figures& G() {
    static Figures figures;
    return figures;
}

// The process start on the steady clock, in milliseconds.
double ProcessStartMs() {
    // The parent passes nanoseconds; "2500000000" becomes 2500 ms.
    if (const char* passed = std::getenv(StartupFigures::kStartedAtVariable))
        return std::strtod(passed, nullptr) / 1e6;
#ifdef __linux__
    // Field 22 of /proc/self/stat: clock ticks since boot; the boot clock
    // differs from the steady one by the time spent suspended.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces or ')', so fields are counted from the last
    // ')'.
    const std::size_t close = text.rfind(')');
    if (close != std::string::npos) {
        const char* p = text.c_str() + close + 2;
        // The +2 above skips ") " to reach field 3; each pass skips one field, so 19 passes land
        // on field 22.
        for (int field = 3; field < 22 && *p; ++field) {
            while (*p && *p != ' ') ++p;
            while (*p == ' ') ++p;
        }
        const double ticks = std::strtod(p, nullptr);
        timespec boot{}, steady{};
        clock_gettime(CLOCK_BOOTTIME, &boot);
        clock_gettime(CLOCK_MONOTONIC, &steady);
        const double bootMs = boot.tv_sec * 1e3 + boot.tv_nsec / 1e6;
        const double steadyMs = steady.tv_sec * 1e3 + steady.tv_nsec / 1e6;
        // Ticks over the tick rate give time since boot; 500 ticks at 100 per second is 5000 ms.
        // Subtracting the time spent suspended moves that onto the steady clock.
        return ticks * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK)) - (bootMs - steadyMs);
    }
#endif
    // Fallback: times then count from Enable itself.
    return StartupFigures::NowMs();
}

void Note(std::string_view name, bool once) {
    if (!g_enabled.load(std::memory_order_relaxed)) return;
    // Taken before the lock, so waiting for it does not add to the mark.
    const double now = StartupFigures::NowMs();
    Figures& f = G();
    std::lock_guard<std::mutex> hold(f.lock);
    // A mark made once (the first paint) sits in a path that runs again and
    // again: later calls leave before reading the process's memory.
    if (once)
        for (const Phase& phase : f.phases)
            if (phase.name == name) return;
    f.phases.push_back({std::string(name), now - f.startedMs, StartupFigures::ResidentKilobytes()});
}

}  // namespace

void StartupFigures::Enable() {
    {
        Figures& f = G();
        std::lock_guard<std::mutex> hold(f.lock);
        f.startedMs = ProcessStartMs();
    }
    g_enabled = true;
}

bool StartupFigures::Enabled() { return g_enabled.load(std::memory_order_relaxed); }

void StartupFigures::Mark(std::string_view name) { Note(name, false); }

void StartupFigures::MarkOnce(std::string_view name) { Note(name, true); }

void StartupFigures::Add(std::string_view name, double ms) {
    if (!Enabled()) return;
    Figures& f = G();
    std::lock_guard<std::mutex> hold(f.lock);
    for (Sum& sum : f.sums) {
        if (sum.name != name) continue;
        sum.ms += ms;
        ++sum.count;
        return;
    }
    f.sums.push_back({std::string(name), ms, 1});
}

double StartupFigures::NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long StartupFigures::ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void StartupFigures::Print(std::FILE* out) {
    Figures& f = G();
    std::lock_guard<std::mutex> hold(f.lock);
    for (const Phase& phase : f.phases)
        std::fprintf(out, "phase %.1f %ld %s\n", phase.ms, phase.rssKb, phase.name.c_str());
    for (const Sum& sum : f.sums) std::fprintf(out, "took %.1f %d %s\n", sum.ms, sum.count, sum.name.c_str());
}

}  // namespace platform
