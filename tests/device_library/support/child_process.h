#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace quoll::test {

// A program run by a test with its standard input and output on pipes.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ~ChildProcess();  // closes stdin, waits a moment, then kills
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads stdout until a line equal to `line` arrives; false on timeout or EOF.
    bool wait_for_line(const std::string& line,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void send_line(const std::string& line);
    // Closes stdin and waits for the exit code (-1 on timeout, then killed).
    int finish(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    pid_t pid_ = -1;
    int in_fd_ = -1;
    int out_fd_ = -1;
    std::string buffered_;
};

// A fresh empty directory under the temporary folder, removed at scope end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace quoll::test
