#pragma once
// Start-up figures of one run of a program that prints "shown rss_kb=<n>"
// once its window is shown, and the median of several runs.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace bench {

using namespace std::chrono_literals;

struct Figures {
    double ms = -1;
    double rssMb = -1;
};

inline Figures RunOnce(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment) {
    const auto start = std::chrono::steady_clock::now();
    quollctl::test::ChildProcess child(program, args, environment);
    const std::optional<std::string> line = child.read_line(10s);
    const auto end = std::chrono::steady_clock::now();
    child.wait(10s);
    Figures f;
    if (!line || line->rfind("shown rss_kb=", 0) != 0) return f;
    f.ms = std::chrono::duration<double, std::milli>(end - start).count();
    f.rssMb = std::strtod(line->c_str() + 13, nullptr) / 1024.0;
    return f;
}

inline Figures Median(std::vector<Figures> runs) {
    auto mid = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? -1.0 : v[v.size() / 2];
    };
    std::vector<double> ms, rss;
    for (const Figures& f : runs) {
        if (f.ms < 0) continue;
        ms.push_back(f.ms);
        rss.push_back(f.rssMb);
    }
    return {mid(ms), mid(rss)};
}


}  // namespace bench
