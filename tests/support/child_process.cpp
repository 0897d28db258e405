/*
 * Starts a program with posix_spawn, with its stdin, stdout and stderr each on a pipe, and buffers
 * what it writes so tests can wait for particular output. Every read goes through read_some, which
 * appends to out_ or err_ and closes a descriptor at end of file. drain, read_line and
 * wait_for_stderr poll both pipes together, so a child writing to one pipe is not blocked while
 * the other is awaited. read_line leaves out_ whole and only moves line_start_, so out() still
 * returns everything. wait reaps the child and caches exit_code_, which stops later signals, waits
 * and the destructor's kill.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace vortelin::test {

namespace {

using Clock = std::chrono::steady_clock;

// Keeps each inherited entry unless some entry in extra has the same name (the text before '='),
// then appends the extra entries that contain '='. For example, with PATH=/bin inherited and extra
// {"PATH=/x", "HOME"}, PATH=/x replaces it and HOME is dropped without being added.
std::vector<std::string> merged_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool overridden = false;
        for (const std::string& x : extra) {
            overridden = overridden || x.substr(0, x.find('=')) == name;
        }
        if (!overridden) {
            env.push_back(entry);
        }
    }
    for (const std::string& x : extra) {
        if (x.find('=') != std::string::npos) {
            env.push_back(x);
        }
    }
    return env;
}

// Returns a null-terminated argv/envp array pointing into the strings' own buffers, so the vector
// must outlive the array and stay unmodified until posix_spawn returns.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) {
        p.push_back(s.data());
    }
    p.push_back(nullptr);
    return p;
}

// Appends what is readable on `fd`; false at end of file.
bool read_some(int& fd, std::string& into) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<size_t>(n));
        return true;
    }
    // An interrupted or would-block read is transient, so the descriptor stays open and the caller
    // polls again.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return true;
    }
    // End of file (n == 0) or any other error closes the pipe and sets fd to -1, which is what
    // ends the reading loops.
    close(fd);
    fd = -1;
    return false;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment) {
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps these pipe ends out of unrelated children; the dup2 actions give the child
    // descriptors 0 to 2, which do not carry the flag.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<std::string> env_strings = merged_environment(environment);
    auto argv = pointers(argv_strings);
    auto envp = pointers(env_strings);
    // posix_spawn does not search PATH, so program must be a path to the executable.
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends; if it kept a write end, stdout and stderr would never
    // reach end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    stderr_ = err[0];
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
    }
}

ChildProcess::~ChildProcess() {
    // Only a child not yet reaped is killed; once wait has collected it, its pid may belong to
    // another process.
    if (pid_ > 0 && !exit_code_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {stdin_, stdout_, stderr_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

// One write of the line plus a newline; false if stdin is already closed or the write fails or is
// short.
bool ChildProcess::write_line(const std::string& line) {
    const std::string text = line + "\n";
    return stdin_ >= 0 &&
           write(stdin_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ChildProcess::close_stdin() {
    if (stdin_ >= 0) {
        close(stdin_);
        stdin_ = -1;
    }
}

// Reads both pipes until both reach end of file or the timeout passes; a poll returning 0 or an
// error just loops back to recompute the time left.
void ChildProcess::drain(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (stdout_ >= 0 || stderr_ >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return;
        }
        pollfd fds[2] = {{stdout_, POLLIN, 0}, {stderr_, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        if (fds[0].revents) {
            read_some(stdout_, out_);
        }
        if (fds[1].revents) {
            read_some(stderr_, err_);
        }
    }
}

// Serves a complete buffered line first, starting at line_start_; otherwise polls for more. For
// example, with out_ "a\nb", it returns "a" and sets line_start_ to 2; the trailing "b" is never
// returned, since nullopt follows once stdout closes.
std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto end = out_.find('\n', line_start_);
        if (end != std::string::npos) {
            std::string line = out_.substr(line_start_, end - line_start_);
            line_start_ = end + 1;
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (stdout_ < 0 || left.count() <= 0) {
            return std::nullopt;
        }
        pollfd fds[2] = {{stdout_, POLLIN, 0}, {stderr_, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left.count())) > 0) {
            if (fds[0].revents) {
                read_some(stdout_, out_);
            }
            if (fds[1].revents && stderr_ >= 0) {
                read_some(stderr_, err_);
            }
        }
    }
}

// One deadline covers all read_line calls; the time left is clamped at zero, so a late call still
// returns lines already buffered without waiting. Lines that don't match are consumed and lost.
bool ChildProcess::wait_for_line(const std::string& line, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const auto got = read_line(std::max(left, std::chrono::milliseconds(0)));
        if (!got) {
            return false;
        }
        if (*got == line) {
            return true;
        }
    }
}

// Searches all of err_ each pass, so text split across reads is found, and text seen by an earlier
// call matches again because nothing is consumed.
bool ChildProcess::wait_for_stderr(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (err_.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (stderr_ < 0 || left.count() <= 0) {
            return false;
        }
        pollfd fds[2] = {{stdout_, POLLIN, 0}, {stderr_, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left.count())) > 0) {
            if (fds[0].revents && stdout_ >= 0) {
                read_some(stdout_, out_);
            }
            if (fds[1].revents) {
                read_some(stderr_, err_);
            }
        }
    }
    return true;
}

void ChildProcess::send_signal(int signal) {
    if (pid_ > 0 && !exit_code_) {
        kill(pid_, signal);
    }
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (exit_code_) {
        return *exit_code_;
    }
    // Reads output before reaping, which keeps a child from blocking on a full pipe; the exit wait
    // then gets its own full timeout.
    drain(timeout);
    int status = 0;
    const auto deadline = Clock::now() + timeout;
    // Checks every 5 ms without blocking; after the deadline the child is killed and reaped with a
    // blocking wait.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        usleep(5000);
    }
    // A normal exit gives its status, e.g. 3; a signal gives 128 plus its number, e.g. 137 for
    // SIGKILL (9).
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *exit_code_;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment) {
    ChildProcess child(program, args, environment);
    // Closing stdin first lets a child that reads it see end of file instead of waiting for input.
    child.close_stdin();
    RunResult result;
    result.exit_code = child.wait();
    result.out = child.out();
    result.err = child.err();
    return result;
}

}  // namespace vortelin::test
