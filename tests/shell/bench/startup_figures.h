#pragma once
// Start-up figures of one run of a program started with --startup-figures
// (or the bare window): the phases it prints ("phase MS RSS_KB NAME"), the
// summed work ("took MS COUNT NAME"), the first opens ("open MS NAME") and
// the time until its closing line "shown rss_kb=<n>" as seen from here; and
// the median of several runs, figure by figure.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/startup_figures.h"
#include "support/child_process.h"

namespace bench {

using namespace std::chrono_literals;

struct Figures {
    double ms = -1;
    double rssMb = -1;
    // By name, in the order first printed (`order`).
    std::map<std::string, double> phaseMs, phaseRssMb, tookMs, openMs;
    std::vector<std::string> order;
};

namespace detail {

// "MS REST" -> MS and REST.
inline double Leading(const std::string& text, std::string& rest) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    rest = *end == ' ' ? std::string(end + 1) : std::string(end);
    return value;
}

}  // namespace detail

inline Figures RunOnce(const std::string& program, const std::vector<std::string>& args,
                       std::vector<std::string> environment) {
    const auto start = std::chrono::steady_clock::now();
    // The child measures its phases from the same moment.
    environment.push_back(std::string(platform::StartupFigures::kStartedAtVariable) + "=" +
                          std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             start.time_since_epoch())
                                             .count()));
    vortelin::test::ChildProcess child(program, args, environment);
    Figures f;
    Figures found;
    const auto deadline = start + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<std::string> line = child.read_line(10s);
        if (!line) break;
        std::string rest;
        if (line->rfind("shown rss_kb=", 0) == 0) {
            found.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            found.rssMb = std::strtod(line->c_str() + 13, nullptr) / 1024.0;
            // First opens come after the shown line.
            if (std::find(args.begin(), args.end(), "--open-all") == args.end()) break;
        } else if (line->rfind("phase ", 0) == 0) {
            const double ms = detail::Leading(line->substr(6), rest);
            std::string name;
            const double rss = detail::Leading(rest, name);
            found.phaseMs[name] = ms;
            found.phaseRssMb[name] = rss / 1024.0;
            found.order.push_back(name);
        } else if (line->rfind("took ", 0) == 0) {
            const double ms = detail::Leading(line->substr(5), rest);
            std::string name;
            detail::Leading(rest, name);
            found.tookMs[name] = ms;
            found.order.push_back(name);
        } else if (line->rfind("open ", 0) == 0) {
            const double ms = detail::Leading(line->substr(5), rest);
            found.openMs[rest] = ms;
            found.order.push_back(rest);
        } else if (*line == "opened") {
            break;
        }
    }
    child.wait(10s);
    return found.ms < 0 ? f : found;
}

inline double MedianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1.0 : v[v.size() / 2];
}

inline Figures Median(const std::vector<Figures>& runs) {
    Figures m;
    std::vector<double> ms, rss;
    std::map<std::string, std::vector<double>> phaseMs, phaseRss, took, open;
    for (const Figures& f : runs) {
        if (f.ms < 0) continue;
        ms.push_back(f.ms);
        rss.push_back(f.rssMb);
        for (const auto& [name, v] : f.phaseMs) phaseMs[name].push_back(v);
        for (const auto& [name, v] : f.phaseRssMb) phaseRss[name].push_back(v);
        for (const auto& [name, v] : f.tookMs) took[name].push_back(v);
        for (const auto& [name, v] : f.openMs) open[name].push_back(v);
        for (const std::string& name : f.order)
            if (std::find(m.order.begin(), m.order.end(), name) == m.order.end()) m.order.push_back(name);
    }
    m.ms = MedianOf(ms);
    m.rssMb = MedianOf(rss);
    for (const auto& [name, v] : phaseMs) m.phaseMs[name] = MedianOf(v);
    for (const auto& [name, v] : phaseRss) m.phaseRssMb[name] = MedianOf(v);
    for (const auto& [name, v] : took) m.tookMs[name] = MedianOf(v);
    for (const auto& [name, v] : open) m.openMs[name] = MedianOf(v);
    return m;
}

}  // namespace bench
