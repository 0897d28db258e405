#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vortelin::test {

// A program run with pipes on stdin, stdout and stderr, for the simulators and
// for commands that run until they are stopped. Killed when destroyed.
class ChildProcess {
  public:
    // `environment` entries ("NAME=value") are added to this process's own;
    // a bare "NAME" leaves that variable out.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool write_line(const std::string& line);
    void close_stdin();
    // One line of stdout, without its newline; nullopt on timeout or end.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout);
    // Reads stdout lines until one equals `line`; false on timeout or end.
    bool wait_for_line(const std::string& line,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits until stderr holds `text`; false on timeout or end.
    bool wait_for_stderr(const std::string& text, std::chrono::milliseconds timeout);
    void send_signal(int signal);
    // Waits for the exit and returns its code (128 + signal when killed);
    // collects what is left of stdout and stderr.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Closes stdin (a simulator takes that as its end) and waits for the exit.
    int finish(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        close_stdin();
        return wait(timeout);
    }

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

  private:
    void drain(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1, stderr_ = -1;
    std::string out_, err_;
    size_t line_start_ = 0;
    std::optional<int> exit_code_;
};

struct RunResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs a program to its end with nothing on stdin.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment = {});

}  // namespace vortelin::test
