#pragma once
// A last word from a crashing process: on a fatal signal a short text report
// (signal, faulting address, backtrace) is written to "HalvaneIT_Quoll.dmp" in
// the temporary folder, then the process dies of the signal as it would have.

#include <cstddef>
#include <string_view>

namespace platform {

class CrashReport {
public:
    static constexpr std::string_view kFileName = "HalvaneIT_Quoll.dmp";
    // Paths longer than this are not written, as on the program's other platform.
    static constexpr std::size_t kMaxPathLength = 260;

    // Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT,
    // writing into `folder` (the temporary folder when empty). Returns false,
    // and installs nothing, when the report path would be too long.
    static bool install(std::string_view folder = {});
};

}  // namespace platform
