/*
 * Runs the vhid-quoll simulator as a child process for the length of a VirtualQuoll's life and
 * gives tests small file helpers. The constructor blocks until the simulator prints "ready", and
 * the destructor asks it to quit and waits. quollctl and quollctl_without_device start the tool
 * with VORTELIN_VHID_DIR set to the simulator's folder or to an empty one.
 */
#include "virtual_quoll.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quollctl::test {

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a path that cannot be opened yields an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Replaces any earlier content; failures are not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

VirtualQuoll::VirtualQuoll(const std::string& layout, const std::vector<std::string>& options) {
    std::vector<std::string> args{"--dir",         dir(), "--layout", layout, "--image",
                                  image_path(), "--restart-delay", "50"};
    // Caller options are appended after the defaults.
    args.insert(args.end(), options.begin(), options.end());
    sim_ = std::make_unique<ChildProcess>(VHID_QUOLL_PROGRAM, args);
    // Waits at most 10 seconds for the first line; anything but "ready" throws.
    const auto line = sim_->read_line(std::chrono::seconds(10));
    if (line != "ready") {
        throw std::runtime_error("vhid-quoll did not get ready");
    }
}

VirtualQuoll::~VirtualQuoll() {
    // The simulator is asked to quit first, then stdin closes, then the wait is capped at 5
    // seconds.
    sim_->write_line("quit");
    sim_->close_stdin();
    sim_->wait(std::chrono::seconds(5));
}

std::vector<uint8_t> VirtualQuoll::image() const {
    return read_file(image_path());
}

void VirtualQuoll::command(const std::string& line) {
    sim_->write_line(line);
}

RunResult quollctl(const VirtualQuoll& mouse, const std::vector<std::string>& args) {
    return run_program(QUOLLCTL_PROGRAM, args, {"VORTELIN_VHID_DIR=" + mouse.dir()});
}

RunResult quollctl_without_device(const std::vector<std::string>& args) {
    // A fresh empty folder stands for a bus with no device on it.
    const platform::test::TempFolder bus;
    return run_program(QUOLLCTL_PROGRAM, args, {"VORTELIN_VHID_DIR=" + bus.path()});
}

}  // namespace quollctl::test
