#include "virtual_quoll.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quollctl::test {

std::string temp_folder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quollctl-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

VirtualQuoll::VirtualQuoll(const std::string& layout, const std::vector<std::string>& options)
    : dir_(temp_folder()) {
    std::vector<std::string> args{"--dir",         dir_, "--layout", layout, "--image",
                                  image_path(), "--restart-delay", "50"};
    args.insert(args.end(), options.begin(), options.end());
    sim_ = std::make_unique<ChildProcess>(VHID_QUOLL_PROGRAM, args);
    const auto line = sim_->read_line(std::chrono::seconds(10));
    if (line != "ready") {
        throw std::runtime_error("vhid-quoll did not get ready");
    }
}

VirtualQuoll::~VirtualQuoll() {
    sim_->write_line("quit");
    sim_->close_stdin();
    sim_->wait(std::chrono::seconds(5));
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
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
    const std::string dir = temp_folder();
    RunResult r = run_program(QUOLLCTL_PROGRAM, args, {"VORTELIN_VHID_DIR=" + dir});
    std::filesystem::remove(dir);
    return r;
}

}  // namespace quollctl::test
