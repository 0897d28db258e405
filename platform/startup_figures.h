#pragma once
// Start-up figures: once switched on (vortelin --startup-figures), the
// program notes at the end of each start-up phase the time since its process
// started and its resident memory, and sums the time of work spread over
// start-up (image decoding, page building). Nothing is noted while off, so
// the marks may stay in the code paths they measure.

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class StartupFigures {
  public:
    static void Enable();
    static bool Enabled();

    // The phase `name` ends now.
    static void Mark(std::string_view name);
    // As Mark, but only the first call for `name` counts.
    static void MarkOnce(std::string_view name);
    // `ms` more spent on `name`, summed and counted.
    static void Add(std::string_view name, double ms);

    // Milliseconds on the steady clock, for spans given to Add.
    static double NowMs();
    static long ResidentKilobytes();

    // "phase <ms> <rss_kb> <name>" for each mark in order, then
    // "took <ms> <count> <name>" for each sum; milliseconds since the process
    // started.
    static void Print(std::FILE* out);

    // The environment variable through which a parent that started the
    // process passes its steady-clock time (nanoseconds) just before the
    // start; without it the process start is read from the system (to 10 ms).
    static constexpr const char* kStartedAtVariable = "VORTELIN_STARTED_AT_NS";
};

// Adds the time from its construction to its end to `name`'s sum.
class StartupSpan {
  public:
    explicit StartupSpan(std::string name)
        : name_(StartupFigures::Enabled() ? std::move(name) : std::string()),
          start_(name_.empty() ? 0 : StartupFigures::NowMs()) {}
    ~StartupSpan() {
        if (!name_.empty()) StartupFigures::Add(name_, StartupFigures::NowMs() - start_);
    }
    StartupSpan(const StartupSpan&) = delete;
    StartupSpan& operator=(const StartupSpan&) = delete;

  private:
    std::string name_;
    double start_;
};

}  // namespace platform
