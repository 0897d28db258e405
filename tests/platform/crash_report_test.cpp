/*
 * Runs each crash in a child process through runInChild, then checks both how the child died and
 * the report CrashReport wrote. Every fatal signal must still kill the child with that signal. It
 * must also leave HalvaneIT_Quoll.dmp in TMPDIR, naming the signal, a fault address and a
 * backtrace with frames. Two further tests pin the path limit: a path longer than kMaxPathLength
 * makes install() fail and write nothing, and a path of exactly that length is written.
 */
#include "platform/crash_report.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace platform {
namespace {

using test::runInChild;
using test::TempFolder;

// Volatile keeps the division and the load from being folded away at build time, so each crash
// happens at run time.
volatile int zero = 0;
volatile int hundred = 100;
// A read of this near-null address produces the expected "address 0x0000000000000010" in the first
// case.
int* volatile badPointer = reinterpret_cast<int*>(0x10);

// The 512-byte frame and the addition after the call keep every level on the stack, so recursion
// grows until the stack overflows. zero never changes, so the early return is never taken.
[[gnu::noinline]] int recurseForever(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (zero != 0) return frame[0];
    return recurseForever(depth + 1) + frame[0];
}

struct CrashCase {
    const char* name;
    int signal;
    int (*crash)();
    const char* expectedAddress;  // nullptr: any
};

const CrashCase kCrashes[] = {
    {"null page read", SIGSEGV, [] { return *badPointer; }, "address 0x0000000000000010"},
    {"abort", SIGABRT, []() -> int { std::abort(); }, nullptr},
    {"division by zero", SIGFPE, [] { return hundred / zero; }, nullptr},
    {"trap", SIGILL, []() -> int { __builtin_trap(); }, nullptr},
    {"stack overflow", SIGSEGV, [] { return recurseForever(0); }, nullptr},
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CrashReport, FatalSignalWritesReportAndStillKillsTheProcess) {
    for (const CrashCase& crash : kCrashes) {
        SCOPED_TRACE(crash.name);
        TempFolder folder;
        const int status = runInChild([&] {
            setenv("TMPDIR", folder.path().c_str(), 1);
            // The exit codes 99, 98 and 97 make a misbehaving install() show up as a normal exit,
            // which the WIFSIGNALED assertion then reports.
            if (!CrashReport::install()) return 99;
            return crash.crash();
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
        EXPECT_EQ(WTERMSIG(status), crash.signal);

        const std::string report = readFile(folder / "HalvaneIT_Quoll.dmp");
        EXPECT_NE(report.find("signal " + std::to_string(crash.signal) + " ("), std::string::npos)
            << report;
        EXPECT_NE(report.find(crash.expectedAddress ? crash.expectedAddress : "address 0x"),
                  std::string::npos)
            << report;
        const auto trace = report.find("backtrace:\n");
        ASSERT_NE(trace, std::string::npos) << report;
        // "backtrace:\n" is 11 bytes long, so this requires at least two bytes of frames after it.
        EXPECT_GT(report.size(), trace + 12) << "no frames in the backtrace";
    }
}

TEST(CrashReport, NoReportWhenThePathIsTooLong) {
    TempFolder base;
    std::string longFolder = base.path();
    // Adds 40-character levels until folder, '/' and file name together exceed kMaxPathLength.
    while (longFolder.size() + 1 + CrashReport::kFileName.size() <= CrashReport::kMaxPathLength)
        longFolder += "/" + std::string(40, 'd');
    ASSERT_TRUE(std::filesystem::create_directories(longFolder));

    const int status = runInChild([&] {
        setenv("TMPDIR", longFolder.c_str(), 1);
        if (CrashReport::install()) return 98;
        return *badPointer;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_FALSE(std::filesystem::exists(longFolder + "/HalvaneIT_Quoll.dmp"));
}

TEST(CrashReport, PathOfExactlyTheLimitIsWritten) {
    TempFolder base;
    std::string folder = base.path() + "/";
    const std::size_t room = CrashReport::kMaxPathLength - CrashReport::kFileName.size();
    while (folder.size() < room) folder += std::string(std::min<std::size_t>(100, room - folder.size() - 1), 'e') + "/";
    ASSERT_EQ(folder.size() + CrashReport::kFileName.size(), CrashReport::kMaxPathLength);
    ASSERT_TRUE(std::filesystem::create_directories(folder));

    const int status = runInChild([&] { return CrashReport::install(folder) ? *badPointer : 97; });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_TRUE(std::filesystem::exists(folder + "HalvaneIT_Quoll.dmp"));
}

}  // namespace
}  // namespace platform
