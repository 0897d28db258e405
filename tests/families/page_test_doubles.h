#pragma once
// What the family page tests stand on: a family's simulator on a private
// virtual bus, a file dialog that answers with the path the test chose,
// pages of the other families that never touch the bus, and the program's
// window over that bus with the user's clicks, slides and typing.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device_interface_notifier.h"
#include "platform/file_dialogs.h"
#include "shell/device_page.h"
#include "shell/main_frame.h"
#include "shell_test_support.h"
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

// Answers with the path the test chose at the time of asking (none: cancelled).
class StandInDialogs : public platform::FileDialogs {
  public:
    explicit StandInDialogs(std::optional<std::string>& path) : StandInDialogs(path, path) {}
    StandInDialogs(std::optional<std::string>& open, std::optional<std::string>& save)
        : open_(open), save_(save) {}
    std::optional<std::string> openFile(const platform::FileDialogOptions&) override { return open_; }
    std::optional<std::string> saveFile(const platform::FileDialogOptions&) override { return save_; }

  private:
    std::optional<std::string>& open_;
    std::optional<std::string>& save_;
};

class AbsentDevice : public shell::DevicePage {
  public:
    AbsentDevice(shell::DeviceFamily family, kit::WindowHandle owner) : DevicePage(family, owner) {}
    int Open() override { return -1; }

  protected:
    int ReadWhole() override { return -1; }
};

// Creates the program's main window into `frame`, watching only the virtual
// bus in busDir (where the libraries look too), with the device pages
// createPage makes; the window's handle, None when it did not open.
// `askUnapplied` answers for the user when a page with unapplied edits is
// left; without it they are discarded (a test's own close never waits on a
// prompt).
inline kit::WindowHandle OpenMainWindow(
    shell::MainFrame*& frame, const std::string& busDir,
    std::function<std::unique_ptr<shell::DevicePage>(std::string_view, kit::WindowHandle)> createPage,
    std::function<shell::UnappliedChoice(shell::DevicePage&)> askUnapplied = {}) {
    shell::MainFrame::Options options;
    options.askUnapplied = [ask = std::move(askUnapplied)](kit::WindowHandle, shell::DevicePage& page) {
        return ask ? ask(page) : shell::UnappliedChoice::Discard;
    };
    options.skinFolder = VORTELIN_SKIN_DIR;
    options.quitOnDestroy = false;
    platform::DeviceInterfaceNotifier::Options watch;
    watch.watchSystem = false;
    watch.virtualBusDir = busDir;
    options.notifier = watch;
    setenv("VORTELIN_VHID_DIR", busDir.c_str(), 1);
    options.createPage = std::move(createPage);
    frame = new shell::MainFrame(std::move(options));
    return frame->CreateMainWindow();
}

// Closes the window, if any, and waits until it is gone.
inline void CloseMainWindow(shell::MainFrame* frame) {
    if (!frame) return;
    const kit::WindowHandle handle = frame->GetHWND();
    frame->Close();
    shell::test::PumpUntil([&] { return !kit::IsWindow(handle); });
}

// No work outstanding and the page's body enabled exactly while connected.
inline bool PageSettled(shell::MainFrame& frame, const shell::DevicePage& page,
                        const std::string& bodyName) {
    kit::CControlUI* body = frame.GetPaintManager().FindControl(bodyName);
    return !frame.IsWorkerRunning() && body && body->IsEnabled() == page.IsConnected();
}

// The device's persisted memory once `ok` holds for it, or the last one read
// when 20 s have passed. `size`: the whole memory's, so that `ok` never sees
// a file still being written; 0: any that is not empty.
template <class Device>
std::vector<std::uint8_t> ImageWhen(const Device& device,
                                    const std::function<bool(const std::vector<std::uint8_t>&)>& ok,
                                    std::size_t size = 0) {
    using namespace std::chrono_literals;
    std::vector<std::uint8_t> image;
    shell::test::PumpUntil(
        [&] {
            image = device.image();
            return !image.empty() && (size == 0 || image.size() == size) && ok(image);
        },
        20s);
    return image;
}

// What a user's hand does to a named control.
inline void ClickControl(kit::CPaintManagerUI& pm, const std::string& name) {
    kit::CControlUI* control = pm.FindControl(name);
    ASSERT_NE(control, nullptr) << name;
    ASSERT_TRUE(control->IsEnabledInTree()) << name;
    ASSERT_TRUE(control->Activate()) << name;
}
inline void SlideControl(kit::CPaintManagerUI& pm, const std::string& name, int value) {
    auto* slider = dynamic_cast<kit::CSliderUI*>(pm.FindControl(name));
    ASSERT_NE(slider, nullptr) << name;
    slider->SetValue(value);
    pm.SendNotify(slider, kit::DUI_MSGTYPE_VALUECHANGED);
}
// Types the text and leaves the field, which is when a page takes it.
inline void TypeInto(kit::CPaintManagerUI& pm, const std::string& name, const std::string& text) {
    auto* edit = dynamic_cast<kit::CEditUI*>(pm.FindControl(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->SetText(text);
    pm.SendNotify(edit, kit::DUI_MSGTYPE_KILLFOCUS);
}

}  // namespace families::test
