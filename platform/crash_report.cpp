#include "platform/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/app_folders.h"

namespace platform {

namespace {

constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything the handler needs is prepared before any crash: it may neither
// allocate nor call anything that is not async-signal-safe.
char reportPath[CrashReport::kMaxPathLength + 1];
alignas(16) char alternateStack[64 * 1024];  // a stack overflow must still be reported

class ReportWriter {
public:
    explicit ReportWriter(int fd) : fd_(fd) {}

    void text(const char* s) { write(s, std::strlen(s)); }

    void decimal(long value) {
        char digits[24];
        std::size_t n = 0;
        const bool negative = value < 0;
        unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value)
                                      : static_cast<unsigned long>(value);
        do {
            digits[sizeof digits - 1 - n++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (negative) digits[sizeof digits - 1 - n++] = '-';
        write(digits + sizeof digits - n, n);
    }

    void hex(std::uintptr_t value) {
        char digits[2 + 2 * sizeof value];
        digits[0] = '0';
        digits[1] = 'x';
        for (std::size_t i = 0; i < 2 * sizeof value; ++i) {
            const unsigned nibble = (value >> (4 * (2 * sizeof value - 1 - i))) & 0xF;
            digits[2 + i] = "0123456789abcdef"[nibble];
        }
        write(digits, sizeof digits);
    }

private:
    void write(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written <= 0) return;
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

    int fd_;
};

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    const int fd = open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ReportWriter out(fd);
        out.text("HalvaneIT_Quoll crash report\nsignal ");
        out.decimal(signal);
        out.text(" (");
        out.text(signalName(signal));
        out.text(")\naddress ");
        out.hex(reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr));
        out.text("\nprocess ");
        out.decimal(getpid());
        out.text("\nthread ");
        out.decimal(syscall(SYS_gettid));
        out.text("\nbacktrace:\n");
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    errno = savedErrno;
    // The handler was reset on entry (SA_RESETHAND): the raised signal stays
    // pending until we return and then ends the process with its default
    // action; a hardware fault simply happens again on return.
    raise(signal);
}

}  // namespace

bool CrashReport::install(std::string_view folder) {
    std::string path = folder.empty() ? AppFolders::tempFolder() : std::string(folder);
    if (path.empty()) return false;
    if (path.back() != '/') path += '/';
    path += kFileName;
    if (path.size() > kMaxPathLength) return false;
    std::memcpy(reportPath, path.c_str(), path.size() + 1);

    // backtrace() loads its unwinder on first use, which allocates: do that now.
    void* warmUp[1];
    backtrace(warmUp, 1);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
    return true;
}

}  // namespace platform
