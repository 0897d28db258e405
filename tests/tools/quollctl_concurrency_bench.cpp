// Programs sharing one mouse: two `quollctl set dpi` loops and a `quollctl
// show` loop run against one vhid-quoll at once, as a desktop program and a
// script would. Prints how many calls were made, how many failed, and whether
// the mouse's image is consistent afterwards (every block checksum sound, the
// two DPI steps as last set, the current DPI level untouched). Goal: no call
// fails and the image is consistent. Run it by hand (it is not a test):
//   quollctl_concurrency_bench [seconds]   (default 20)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "config_image_file.h"
#include "support/virtual_quoll.h"

using namespace quollctl::test;

namespace {

struct Loop {
    std::vector<std::string> args;
    std::atomic<int> calls{0};
    std::atomic<int> failed{0};
    std::string first_error;
};

constexpr size_t kCpiStepsByte = 44;  // levels 1-2 share it, 3-4 the next
constexpr size_t kCurrentLevelByte = 166;

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    VirtualQuoll mouse;
    const std::vector<uint8_t> before = mouse.image();

    // Levels 1 and 3 live in different bytes, so each loop's last value must
    // survive the other's writes.
    Loop loops[3];
    loops[0].args = {"set", "dpi", "9", "--level", "1"};
    loops[1].args = {"set", "dpi", "11", "--level", "3"};
    loops[2].args = {"show"};

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (Loop& loop : loops) {
        threads.emplace_back([&loop, &mouse, end] {
            while (std::chrono::steady_clock::now() < end) {
                const RunResult r = quollctl::test::quollctl(mouse, loop.args);
                ++loop.calls;
                if (r.exit_code != 0) {
                    if (loop.failed++ == 0) loop.first_error = r.err;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();

    const std::vector<uint8_t> after = mouse.image();
    quollctl::ConfigImage image{};
    bool consistent = after.size() == image.size();
    if (consistent) {
        std::copy(after.begin(), after.end(), image.begin());
        consistent = !quollctl::first_bad_block(image, true) &&
                     (image[kCpiStepsByte] & 0x0F) == 9 && (image[kCpiStepsByte + 1] & 0x0F) == 11 &&
                     image[kCurrentLevelByte] == before[kCurrentLevelByte];
    }

    int calls = 0, failed = 0;
    for (const Loop& loop : loops) {
        std::string name;
        for (const std::string& word : loop.args) name += (name.empty() ? "" : " ") + word;
        std::printf("quollctl %-22s %5d calls %5d failed\n", name.c_str(), loop.calls.load(),
                    loop.failed.load());
        if (!loop.first_error.empty()) std::printf("  first failure: %s", loop.first_error.c_str());
        calls += loop.calls;
        failed += loop.failed;
    }
    std::printf("calls made: %d\ncalls failed: %d\nfinal image consistent: %s\n", calls, failed,
                consistent ? "yes" : "no");
    return failed == 0 && consistent ? 0 : 1;
}
