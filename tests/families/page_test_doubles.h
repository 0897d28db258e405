#pragma once
// What the family page tests stand on: a family's simulator on a private
// virtual bus, a file dialog that answers with the path the test chose, and
// pages of the other families that never touch the bus.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "shell/device_page.h"
#include "support/child_process.h"
#include "support/virtual_quoll.h"  // files, and the platform tests' temporary folders

namespace families::test {

// A simulated device (vhid-corvix, vhid-plenn, ...) persisting its memory in
// image.bin of its own bus folder; `start`: the memory it starts with
// (empty: its factory settings).
class SimulatedDevice {
  public:
    SimulatedDevice(const std::string& program, const std::vector<std::string>& options,
                    const std::vector<std::uint8_t>& start = {})
        : dir_(folder_.path()) {
        using namespace std::chrono_literals;
        if (!start.empty()) quollctl::test::write_file(ImagePath(), start);
        std::vector<std::string> args{"--dir", dir_, "--image", ImagePath()};
        args.insert(args.end(), options.begin(), options.end());
        sim_ = std::make_unique<quollctl::test::ChildProcess>(program, args);
        if (sim_->read_line(10s) != "ready") throw std::runtime_error(program + " did not get ready");
    }
    ~SimulatedDevice() {
        using namespace std::chrono_literals;
        sim_->write_line("quit");
        sim_->close_stdin();
        sim_->wait(5s);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    const std::string& dir() const { return dir_; }
    std::string ImagePath() const { return dir_ + "/image.bin"; }
    std::vector<std::uint8_t> image() const { return quollctl::test::read_file(ImagePath()); }
    void command(const std::string& line) { sim_->write_line(line); }

  private:
    platform::test::TempFolder folder_;
    std::string dir_;
    std::unique_ptr<quollctl::test::ChildProcess> sim_;
};

class StandInDialogs : public platform::FileDialogs {
  public:
    explicit StandInDialogs(std::optional<std::string>& path) : path_(path) {}
    std::optional<std::string> openFile(const platform::FileDialogOptions&) override { return path_; }
    std::optional<std::string> saveFile(const platform::FileDialogOptions&) override { return path_; }

  private:
    std::optional<std::string>& path_;
};

class AbsentDevice : public shell::DevicePage {
  public:
    AbsentDevice(shell::DeviceFamily family, kit::WindowHandle owner) : DevicePage(family, owner) {}
    int Open() override { return -1; }

  protected:
    int ReadWhole() override { return -1; }
};

}  // namespace families::test
