/*
 * Starts a program with its standard input and output on pipes, so a test can feed it lines, wait
 * for an expected output line and collect its exit code. The constructor forks and execs.
 * wait_for_line keeps unread output in buffered_ between calls, so a line split across reads still
 * matches. finish closes the child's stdin, which gives it end of input, then polls for its exit
 * and kills it after the timeout; the destructor calls finish. TempDir creates a unique directory
 * with mkdtemp and removes it recursively at scope end.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

namespace quoll::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    int in_pipe[2], out_pipe[2];
    // O_CLOEXEC keeps the pipe ends out of the exec'd program; dup2 clears the flag on the copies
    // at 0 and 1, so only those survive the exec.
    if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in_pipe[0], 0);
        ::dup2(out_pipe[1], 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    in_fd_ = in_pipe[1];
    out_fd_ = out_pipe[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && finish(std::chrono::seconds(3)) == -1) {
        // finish() already killed it.
    }
    if (out_fd_ >= 0) ::close(out_fd_);
}

bool ChildProcess::wait_for_line(const std::string& line, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        size_t newline;
        // Whole lines already buffered are checked before reading more; non-matching lines are
        // discarded, and a trailing partial line stays in buffered_.
        while ((newline = buffered_.find('\n')) != std::string::npos) {
            std::string got = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            if (got == line) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{out_fd_, POLLIN, 0};
        // The poll waits only for the time left, so several reads still end at the one deadline; a
        // timeout (0) or an error gives false.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char chunk[256];
        ssize_t n = ::read(out_fd_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffered_.append(chunk, static_cast<size_t>(n));
    }
}

void ChildProcess::send_line(const std::string& line) {
    std::string text = line + "\n";
    if (::write(in_fd_, text.data(), text.size()) < 0) {
        // The child is gone; the test's next expectation will say so.
    }
}

int ChildProcess::finish(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return -1;
    if (in_fd_ >= 0) {
        ::close(in_fd_);
        in_fd_ = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            // A death by signal maps to 128 plus the signal number, so SIGKILL (9) gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    // Setting pid_ to -1 makes the destructor's later call to finish return at once.
    pid_ = -1;
    return -1;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vortelin-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created directory's path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace quoll::test
