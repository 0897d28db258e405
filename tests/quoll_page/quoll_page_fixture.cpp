/*
 * Runs the real main window with the Quoll page on a simulated mouse, and lets the tests drive it.
 * SetUp installs FakePointer as the pointer backend. Open points the device watcher at the
 * VirtualQuoll's folder and builds the Quoll page with services that answer from world_. TearDown
 * closes the window and removes the backend. The user-action helpers fire the controls' own
 * notifications; Settled, WaitSettled and ImageWhen then pump the message loop until the worker
 * stops or the simulator's 2048-byte image satisfies a predicate. Open must run before any helper
 * that reads frame_, page_ or mouse_.
 */
#include "quoll_page_fixture.h"

#include "app/page_catalogue.h"
#include "platform/device_interface_notifier.h"
#include "shell/pointer_state.h"
#include "shell/shell_messages.h"

namespace quoll_page::test {
using namespace ::mouse;
namespace {

using namespace std::chrono_literals;

// Answers the page's open and save dialogs with whatever path the test put in world_, ignoring the
// options; an unset path comes back as an empty optional.
class FakeDialogs : public platform::FileDialogs {
  public:
    explicit FakeDialogs(FakeWorld& world) : world_(world) {}
    std::optional<std::string> openFile(const platform::FileDialogOptions&) override {
        return world_.openPath;
    }
    std::optional<std::string> saveFile(const platform::FileDialogOptions&) override {
        return world_.savePath;
    }

  private:
    FakeWorld& world_;
};

// Reports fixed desktop levels (precision on, speed 4, double-click 7, wheel 3), which the pointer
// test expects to see on screen; every apply is recorded in world_.applied, and applied() returns
// world_.followed.
class FakePointer : public platform::PointerSettings {
  public:
    explicit FakePointer(FakeWorld& world) : world_(world) {}
    platform::PointerLevels read() const override {
        platform::PointerLevels levels;
        levels.enhancedPrecision = true;
        levels.speedLevel = 4;
        levels.doubleClickLevel = 7;
        levels.wheelLines = 3;
        return levels;
    }
    void apply(const platform::PointerLevels& levels) override { world_.applied.push_back(levels); }
    Applied applied() const override { return world_.followed; }

  private:
    FakeWorld& world_;
};

}  // namespace

void QuollPageTest::SetUp() {
    shell::test::EnsureApp();
    kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
    // The backend is installed before any window exists, so the page's first read already goes
    // through FakePointer.
    shell::PointerState::Instance().SetBackend(std::make_unique<FakePointer>(world_));
}

void QuollPageTest::TearDown() {
    // The backend is cleared first, even when no window was opened, so the singleton keeps no
    // pointer into this fixture's world_ after the test.
    shell::PointerState::Instance().SetBackend(nullptr);
    // frame_ stays null when Open never ran, leaving nothing to close.
    if (!frame_) return;
    // The handle is taken before Close so the wait below checks the window by handle rather than
    // through frame_.
    const kit::WindowHandle handle = frame_->GetHWND();
    Pm().RemoveNotifier(&recorder_);
    frame_->Close();
    // Waiting until the window is really gone keeps it from receiving messages during the next
    // test.
    shell::test::PumpUntil([&] { return !kit::IsWindow(handle); });
}

void QuollPageTest::Open(quollctl::test::VirtualQuoll& mouse) {
    mouse_ = &mouse;
    setenv("VORTELIN_VHID_DIR", mouse.dir().c_str(), 1);
    shell::MainFrame::Options options;
    options.skinFolder = VORTELIN_SKIN_DIR;
    // Closing this window in TearDown must not end the message loop that later tests pump.
    options.quitOnDestroy = false;
    platform::DeviceInterfaceNotifier::Options watch;
    // Only the simulator's folder is watched, so real devices on the machine cannot reach the
    // page.
    watch.watchSystem = false;
    watch.virtualBusDir = mouse.dir();
    options.notifier = watch;
    options.createPage = [this](std::string_view tag,
                                kit::WindowHandle owner) -> std::unique_ptr<shell::DevicePage> {
        // Tags are compared without case; every page other than the Quoll page comes from the
        // normal factory.
        if (!kit::EqualsNoCase(tag, "MousePageQuoll")) return shell::CreateDevicePage(tag, owner);
        CDialogMouseQuollSetting::Services services;
        services.dialogs = std::make_unique<FakeDialogs>(world_);
        // Each request is counted; when colourConfirmed is false the answer is false and colour is
        // left untouched.
        services.chooseColour = [this](kit::WindowHandle, kit::ARGB& colour) {
            ++world_.colourRequests;
            if (!world_.colourConfirmed) return false;
            colour = world_.pickedColour;
            return true;
        };
        services.confirm = [this](kit::WindowHandle, const std::string&) { return world_.confirm; };
        services.inform = [this](kit::WindowHandle, const std::string& text) {
            world_.messages.push_back(text);
        };
        services.toast = [this](kit::WindowHandle, const std::string& text) { world_.toasts.push_back(text); };
        services.editKey = [this](kit::WindowHandle owner, KeySlot& slot) {
            // With no editKey set, the key dialog answers false.
            return world_.editKey && world_.editKey(owner, slot);
        };
        auto page = std::make_unique<CDialogMouseQuollSetting>(owner, std::move(services));
        // The frame owns the page; page_ only borrows it.
        page_ = page.get();
        return page;
    };
    frame_ = new shell::MainFrame(std::move(options));
    ASSERT_NE(frame_->CreateMainWindow(), kit::WindowHandle::None);
    // The recorder is attached after the window is created, so it counts only notifications sent
    // from then on.
    Pm().AddNotifier(&recorder_);
    ASSERT_NE(page_, nullptr);
    ASSERT_TRUE(shell::test::PumpUntil([&] { return page_->IsConnected() && Settled(); }));
}

bool QuollPageTest::Settled() const {
    kit::CControlUI* body = Pm().FindControl("device_Mouse_Quoll_page");
    // A disconnected page with a disabled body also counts as settled, because only agreement
    // between the two is required.
    return !frame_->IsWorkerRunning() && body && body->IsEnabled() == page_->IsConnected();
}

bool QuollPageTest::WaitSettled() {
    // A request travels as an asynchronous notification first.
    shell::test::Pump(20ms);
    return shell::test::PumpUntil([&] { return Settled(); }, 20s);
}

std::vector<uint8_t> QuollPageTest::ImageWhen(
    const std::function<bool(const std::vector<uint8_t>&)>& ok) {
    std::vector<uint8_t> image;
    shell::test::PumpUntil(
        [&] {
            image = mouse_->image();
            // The size check keeps ok from indexing a short or empty image read while the
            // simulator is being written.
            return image.size() == 2048 && ok(image);
        },
        20s);
    return image;
}

void QuollPageTest::ExpectEachEditReachesTheMouse(const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WaitSettled());
        c.act();
        // holds is checked again on the returned image, because ImageWhen returns the last image
        // it read even when its 20 s ran out.
        EXPECT_TRUE(c.holds(ImageWhen(c.holds)));
    }
    // The final wait keeps TearDown from closing the window in the middle of a write.
    ASSERT_TRUE(WaitSettled());
}

void QuollPageTest::Click(const std::string& name) {
    kit::CControlUI* control = Pm().FindControl(name);
    ASSERT_NE(control, nullptr) << name;
    // A control disabled anywhere in its tree fails the test here instead of being activated.
    ASSERT_TRUE(control->IsEnabledInTree()) << name;
    ASSERT_TRUE(control->Activate()) << name;
}

void QuollPageTest::Select(const std::string& name) {
    auto* option = Control<kit::COptionUI>(name);
    ASSERT_NE(option, nullptr) << name;
    // A grouped option behaves like a radio button and is always selected; an ungrouped one
    // toggles, so true becomes false.
    option->Selected(!option->GetGroup().empty() ? true : !option->IsSelected());
}

void QuollPageTest::Slide(const std::string& name, int value) {
    auto* slider = Control<kit::CSliderUI>(name);
    ASSERT_NE(slider, nullptr) << name;
    slider->SetValue(value);
    // The value-changed notification is sent explicitly, as a user's drag would send it, so the
    // page's handler runs.
    Pm().SendNotify(slider, kit::DUI_MSGTYPE_VALUECHANGED);
}

}  // namespace quoll_page::test
