// The main window end to end: the real layout and pages, the shipped Quoll
// library and a simulated Quoll on a private virtual bus.

#include "shell/main_frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <semaphore>
#include <system_error>
#include <vector>

#include "quoll_page/dialog_mouse_quoll_setting.h"
#include "shell/device_page.h"
#include "shell/family_device_ids.h"
#include "app/page_catalogue.h"
#include "shell/shell_messages.h"
#include "shell_test_support.h"
#include "support/virtual_quoll.h"

namespace shell {
namespace {

using namespace std::chrono_literals;
using test::NotifyRecorder;
using test::PumpUntil;

class MainFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
    }

    // Runs for every test, passed or failed; a test that closed the window itself sets frame_ to
    // null so this part is skipped, and a further 50 ms of pumping follows in every case.
    void TearDown() override {
        if (frame_) {
            const kit::WindowHandle handle = frame_->GetHWND();
            // The recorder is detached before closing, so nothing the window broadcasts while
            // shutting down lands in recorder_.
            frame_->GetPaintManager().RemoveNotifier(&recorder_);
            frame_->Close();
            // Close can leave the window alive for a while (the write test shows it waiting for
            // queued work), so this pumps until the handle no longer names a window.
            PumpUntil([&] { return !kit::IsWindow(handle); });
        }
        test::Pump(50ms);
    }

    // Opens the main window watching `busDir` and waits for the start-up read.
    void Open(const std::string& busDir, MainFrame::Options options = {}) {
        // The bus folder also goes to the environment, with overwrite on, so a value left by an
        // earlier test is replaced.
        setenv("VORTELIN_VHID_DIR", busDir.c_str(), 1);
        options.skinFolder = VORTELIN_SKIN_DIR;
        // Tests may pass their own page factory; without one the program's real factory makes
        // every page.
        if (!options.createPage) options.createPage = CreateDevicePage;
        options.quitOnDestroy = false;
        platform::DeviceInterfaceNotifier::Options watch;
        // Only the virtual bus folder is watched, so devices of the machine running the tests
        // never reach the frame.
        watch.watchSystem = false;
        watch.virtualBusDir = busDir;
        options.notifier = watch;
        // Kept as a raw pointer; TearDown closes the window but never deletes the frame.
        frame_ = new MainFrame(std::move(options));
        // A failed ASSERT here returns only from Open, not from the test, and the recorder is then
        // never attached.
        ASSERT_NE(frame_->CreateMainWindow(), kit::WindowHandle::None);
        // The recorder is attached after CreateMainWindow, so notifications sent during creation
        // itself are not counted.
        frame_->GetPaintManager().AddNotifier(&recorder_);
    }

    // Both conditions are needed: the update broadcast alone would let a test go on while the
    // start-up worker still runs.
    bool WaitForStartup() {
        return PumpUntil([&] {
            return recorder_.Count(kNotifyUpdateProfile) > 0 && !frame_->IsWorkerRunning();
        });
    }

    DevicePage* Quoll() const { return frame_->Page(DeviceFamily::Quoll); }

    // Declared before emptyBus_, so it is initialised first and emptyBus_ can take its path;
    // swapping the two members would read an unbuilt folder.
    const platform::test::TempFolder emptyFolder_;
    const std::string emptyBus_ = emptyFolder_.path();
    MainFrame* frame_ = nullptr;
    NotifyRecorder recorder_;
};

// With an empty bus every family page shows the raw text "*303", the progress box named
// "ReadProgress" goes away, and the start-up read sends exactly one update broadcast.
TEST_F(MainFrameTest, StartupWithoutDevicesLeavesEveryPageNotConnectedAndClosesTheProgressBox) {
    Open(emptyBus_);
    ASSERT_TRUE(WaitForStartup());
    EXPECT_TRUE(
        PumpUntil([] { return kit::FindWindow("ReadProgress") == kit::WindowHandle::None; }));
    for (DeviceFamily family : kDeviceFamilies) {
        DevicePage* page = frame_->Page(family);
        // familyName in each message tells which family failed.
        ASSERT_NE(page, nullptr) << familyName(family);
        EXPECT_FALSE(page->IsConnected()) << familyName(family);
        auto* state = static_cast<kit::CLabelUI*>(page->FindSubControl("page_state"));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->GetRawText(), "*303");
    }
    EXPECT_EQ(recorder_.Count(kNotifyUpdateProfile), 1);
}

// Another start of the program asks for the window (through the
// single-instance socket, whose thread posts this): a minimised window
// comes back.
TEST_F(MainFrameTest, ShowRequestBringsAMinimisedWindowBack) {
    Open(emptyBus_);
    ASSERT_TRUE(WaitForStartup());
    // Minimising takes effect asynchronously, so the test pumps until the window reports it before
    // posting the request.
    frame_->Minimize();
    ASSERT_TRUE(PumpUntil([&] { return frame_->IsMinimized(); }));
    ASSERT_TRUE(kit::PostMessage(frame_->GetHWND(), kMsgShowRequested));
    EXPECT_TRUE(PumpUntil([&] { return !frame_->IsMinimized() && frame_->IsWindowVisible(); }));
}

TEST_F(MainFrameTest, QuollIsConnectedAtStartAndFollowsUnplugAndReplug) {
    quollctl::test::VirtualQuoll mouse;
    Open(mouse.dir());
    ASSERT_TRUE(WaitForStartup());
    // Exactly one Quoll read broadcast follows the start-up read for the one simulated mouse.
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count("READ_QuollDATA") == 1; }));
    EXPECT_TRUE(Quoll()->IsConnected());
    // A connected page shows "*302", unlike the "*303" of the empty start.
    EXPECT_EQ(static_cast<kit::CLabelUI*>(Quoll()->FindSubControl("page_state"))->GetRawText(),
              "*302");
    // The layout test below shows that Tarsel and Vimbra share the Quoll's vid and pid, yet only
    // the Quoll page connects.
    EXPECT_FALSE(frame_->Page(DeviceFamily::Tarsel)->IsConnected());

    // Cleared so the counts below cover only the unplug and what follows it.
    recorder_.events.clear();
    mouse.command("unplug");
    ASSERT_TRUE(PumpUntil(
        [&] { return !Quoll()->IsConnected() && recorder_.Count(kNotifyUpdateProfile) > 0; }));
    // The counts of one error and one update broadcast show that the removal is reported once,
    // even after waiting out a later file removal.
    test::Pump(400ms);  // anything the second socket file's removal might add
    EXPECT_EQ(recorder_.Count("Quoll_Connet_Error"), 1);
    EXPECT_EQ(recorder_.Count(kNotifyUpdateProfile), 1);
    EXPECT_EQ(recorder_.Count("Tarsel_Connet_Error"), 0);

    mouse.command("plug");
    EXPECT_TRUE(PumpUntil([&] { return Quoll()->IsConnected(); }));
    // Counting from the clear above, an unplug adds no read broadcast, so the replug's own read
    // makes the count exactly one.
    EXPECT_TRUE(PumpUntil([&] { return recorder_.Count("READ_QuollDATA") == 1; }));
}

// The Quoll page as the program makes it, noting where and with what its
// change callback arrives.
class WatchedQuollPage : public CDialogMouseQuollSetting {
  public:
    using CDialogMouseQuollSetting::CDialogMouseQuollSetting;
    // One record per change callback: the values as received and whether the callback ran on the
    // UI thread.
    struct Change {
        int profile, level;
        bool onUiThread;
    };
    // Records the call and then forwards it, so the page still updates as the real one does.
    void OnDeviceChanged(int profile, int level) override {
        const bool ui = kit::CPaintManagerUI::IsUiThread();
        {
            // The mutex guards changes because the callback's thread is the very thing under test,
            // while the test thread reads through Changes.
            std::lock_guard lock(mutex);
            changes.push_back({profile, level, ui});
        }
        CDialogMouseQuollSetting::OnDeviceChanged(profile, level);
    }
    // Returns a copy taken under the lock, so the caller can iterate without holding it.
    std::vector<Change> Changes() {
        std::lock_guard lock(mutex);
        return changes;
    }

  private:
    std::mutex mutex;
    std::vector<Change> changes;
};

TEST_F(MainFrameTest, ProfileAndDpiChangedOnTheMouseReachThePageOnTheUiThread) {
    quollctl::test::VirtualQuoll mouse;
    WatchedQuollPage* page = nullptr;
    MainFrame::Options options;
    // Only the page tagged "MousePageQuoll" (compared without case) is replaced. Every other tag
    // goes to the real factory. The raw pointer is kept while ownership passes to the frame.
    options.createPage = [&](std::string_view tag, kit::WindowHandle owner) -> std::unique_ptr<DevicePage> {
        if (!kit::EqualsNoCase(tag, "MousePageQuoll")) return CreateDevicePage(tag, owner);
        auto watched = std::make_unique<WatchedQuollPage>(owner);
        page = watched.get();
        return watched;
    };
    Open(mouse.dir(), std::move(options));
    ASSERT_TRUE(WaitForStartup());
    // Confirms that the frame placed the watched page as its Quoll page, so the factory's tag
    // matched.
    ASSERT_EQ(Quoll(), page);
    ASSERT_TRUE(PumpUntil([&] { return page->IsConnected(); }));

    mouse.command("profile 2");
    ASSERT_TRUE(PumpUntil([&] { return page->reportedProfile() == 2; }));
    mouse.command("dpi 5");
    ASSERT_TRUE(PumpUntil([&] { return page->reportedLevel() == 5; }));
    // Every recorded callback is checked, not only the last one.
    for (const WatchedQuollPage::Change& change : page->Changes()) EXPECT_TRUE(change.onUiThread);
    EXPECT_EQ(page->Changes().back().profile, 2);
    EXPECT_EQ(page->Changes().back().level, 5);  // the library's own count, from 1
}

TEST_F(MainFrameTest, ArrivalIsIgnoredWhileTheQuollRestartsAfterAWrite) {
    quollctl::test::VirtualQuoll mouse;
    Open(mouse.dir());
    ASSERT_TRUE(WaitForStartup());
    auto* quoll = static_cast<CDialogMouseQuollSetting*>(Quoll());
    mouse.command("unplug");
    ASSERT_TRUE(PumpUntil([&] { return !quoll->IsConnected(); }));

    // While a reset is pending, the arrival of the replugged mouse leaves the page unconnected for
    // the whole 600 ms.
    quoll->SetResetPending(true);
    mouse.command("plug");
    test::Pump(600ms);
    EXPECT_FALSE(quoll->IsConnected());

    quoll->SetResetPending(false);
    // An interface arrival is posted by hand, as the notifier would send it, so that the frame
    // looks again now that the flag is clear.
    frame_->PostMessage(kit::WM_DEVICECHANGE, kDeviceArrival, kDeviceTypeInterface);
    EXPECT_TRUE(PumpUntil([&] { return quoll->IsConnected(); }));
}

TEST_F(MainFrameTest, WriteRequestsRaisedDuringAWorkerWaitForItAndTheWindowClosesAfterThem) {
    std::atomic<int> started{0};
    std::binary_semaphore release{0};
    MainFrame::Options options;
    // Replaces how the frame starts each worker. Threads are numbered by start order, and the
    // first two block on one binary semaphore.
    options.startThread = [&](std::function<void()> work) {
        const int n = ++started;
        // release is captured by reference; the test waits for the window and the last thread
        // before returning.
        return std::thread([&release, n, work = std::move(work)] {
            if (n <= 2) release.acquire();  // hold the start-up read and the first write
            work();
        });
    };
    Open(emptyBus_, std::move(options));
    // The start-up read's thread has started and is held on the semaphore.
    ASSERT_TRUE(PumpUntil([&] { return started == 1; }));
    kit::CPaintManagerUI& pm = frame_->GetPaintManager();
    // The last argument becomes the write's code: the entry left waiting later shows code 3.
    pm.SendNotify(Quoll(), "WRITE_QuollDATA", 0, 2);
    pm.SendNotify(Quoll(), "write_quolldata", 0, 3);  // the type matches in any case
    pm.SendNotify(nullptr, kit::DUI_MSGTYPE_WINDOWINIT);  // a second start-up read is dropped
    test::Pump(100ms);
    // While the read is held, neither write starts a thread; both queue, and the progress box
    // stays open.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(frame_->IsWorkerRunning());
    EXPECT_EQ(frame_->WaitingWrites().Size(), 2u);
    EXPECT_NE(kit::FindWindow("ReadProgress"), kit::WindowHandle::None);

    // The read ends: the first write starts, the second waits for it.
    release.release();
    ASSERT_TRUE(PumpUntil([&] { return started == 2; }));
    EXPECT_EQ(frame_->WaitingWrites().Size(), 1u);
    // The queue is first in, first out: code 2 is running, so code 3 waits.
    EXPECT_EQ(frame_->WaitingWrites().Entries().front().write.code, 3);

    // Closing now closes once the waiting write has run too.
    const kit::WindowHandle handle = frame_->GetHWND();
    frame_->Close();
    test::Pump(100ms);
    // Closing is deferred while a worker runs and a write waits.
    EXPECT_TRUE(kit::IsWindow(handle));
    // This lets thread 2 finish. Thread 3 runs without waiting, since only numbers 1 and 2
    // acquire, and the window closes after it.
    release.release();
    EXPECT_TRUE(PumpUntil([&] { return !kit::IsWindow(handle); }));
    EXPECT_EQ(started, 3);
    // The window is already gone, so TearDown must not close it again.
    frame_ = nullptr;
}

TEST_F(MainFrameTest, DeviceChangesDuringAWorkerAreHandledAfterIt) {
    std::binary_semaphore release{0};
    MainFrame::Options options;
    options.startThread = [&](std::function<void()> work) {
        return std::thread([&release, work = std::move(work)] {
            // Only one release ever comes, letting the start-up worker through.
            release.acquire();
            work();
        });
    };
    Open(emptyBus_, std::move(options));
    ASSERT_TRUE(PumpUntil([&] { return frame_->IsWorkerRunning(); }));
    // The pages' libraries are busy with the worker: nothing may touch them now.
    frame_->PostMessage(kit::WM_DEVICECHANGE, kDeviceArrival, kDeviceTypeInterface);
    test::Pump(100ms);
    // The arrival made no broadcast while the worker was busy.
    EXPECT_EQ(recorder_.Count(kNotifyUpdateProfile), 0);

    release.release();
    // One for the worker, one for the arrival handled after it.
    EXPECT_TRUE(PumpUntil([&] { return recorder_.Count(kNotifyUpdateProfile) == 2; }));
}

// A device change handled just before a write request posts its own
// work-finished report; handled after the write's worker started, that report
// must neither close the write's progress box nor join its thread (which
// froze the window until the write was over).
TEST_F(MainFrameTest, AnEarlierWorkFinishedReportLeavesALaterWorkerRunning) {
    std::atomic<int> started{0};
    std::binary_semaphore release{0};
    MainFrame::Options options;
    options.startThread = [&](std::function<void()> work) {
        const int n = ++started;
        return std::thread([&release, n, work = std::move(work)] {
            // The wait is bounded by 5 s so a failing test cannot hang; whether the permit came is
            // ignored.
            if (n == 2) (void)release.try_acquire_for(5s);  // hold the write
            work();
        });
    };
    Open(emptyBus_, std::move(options));
    ASSERT_TRUE(WaitForStartup());

    // SendMessage runs the device change synchronously, before the write request is sent.
    frame_->SendMessage(kit::WM_DEVICECHANGE, kDeviceRemoveComplete, kDeviceTypeInterface);
    frame_->GetPaintManager().SendNotify(Quoll(), "WRITE_QuollDATA", 0, 2);
    // Start-up made thread 1 and the write made thread 2, so the device change started no thread
    // through this factory.
    ASSERT_EQ(started, 2);
    const kit::WindowHandle box = frame_->ProgressBox();
    ASSERT_NE(box, kit::WindowHandle::None);

    recorder_.events.clear();
    const auto before = std::chrono::steady_clock::now();
    // The device change's broadcast arrives well within 2 s, although the write is held for up to
    // 5 s.
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(kNotifyUpdateProfile) == 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);  // not blocked on the worker
    test::Pump(50ms);
    EXPECT_TRUE(frame_->IsWorkerRunning());
    EXPECT_TRUE(kit::IsWindow(box));

    release.release();
    EXPECT_TRUE(PumpUntil([&] { return !frame_->IsWorkerRunning() && !kit::IsWindow(box); }));
    // Counting from the clear, one broadcast comes from the device change and one from the
    // finished write.
    EXPECT_EQ(recorder_.Count(kNotifyUpdateProfile), 2);
}

TEST_F(MainFrameTest, AWorkerThatCannotStartStillClosesTheProgressBox) {
    MainFrame::Options options;
    // Throws the error std::thread raises when a thread cannot be made.
    options.startThread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    Open(emptyBus_, std::move(options));
    // Start-up still counts as done and the update broadcast is still sent without any worker.
    ASSERT_TRUE(WaitForStartup());
    EXPECT_TRUE(
        PumpUntil([] { return kit::FindWindow("ReadProgress") == kit::WindowHandle::None; }));
}

TEST_F(MainFrameTest, ShellMessagesBecomeTheirBroadcasts) {
    Open(emptyBus_);
    ASSERT_TRUE(WaitForStartup());
    struct Case {
        kit::UINT message;
        const char* notification;
    };
    // Each shell message number and the broadcast type it must turn into.
    const Case cases[] = {
        {1002, "Update_Profile"},
        {1003, "READ_PlennDATA"},
        {1004, "READ_CorvixDATA"},
        {1005, "READ_QuollDATA"},
        {1006, "READ_TarselDATA"},
        {1007, "READ_VimbraDATA"},
        {1008, "READ_Corvix_DRIVER_DATA"},
        {2000, "Plenn_Connet_Error"},
        {2001, "Corvix_Connet_Error"},
        {2002, "Quoll_Connet_Error"},
        {2003, "Tarsel_Connet_Error"},
        {2004, "Vimbra_Connet_Error"},
        {2005, "Corvix_DRIVER_Connet_Error"},
    };
    for (const Case& c : cases) {
        recorder_.events.clear();
        // Arbitrary parameters: the broadcast carries an empty sender and a zero wParam whatever
        // is posted.
        frame_->PostMessage(c.message, 77, -5);  // whatever the parameters
        ASSERT_TRUE(PumpUntil([&] { return !recorder_.events.empty(); })) << c.notification;
        // Exactly one broadcast per message, checked once the first has come.
        ASSERT_EQ(recorder_.events.size(), 1u) << c.notification;
        EXPECT_EQ(recorder_.events[0].type, c.notification);
        EXPECT_EQ(recorder_.events[0].sender, "");
        EXPECT_EQ(recorder_.events[0].wParam, 0u);
    }
    // The pages follow their family's broadcasts.
    frame_->PostMessage(1006);
    EXPECT_TRUE(PumpUntil([&] { return frame_->Page(DeviceFamily::Tarsel)->IsConnected(); }));
    frame_->PostMessage(2003);
    EXPECT_TRUE(PumpUntil([&] { return !frame_->Page(DeviceFamily::Tarsel)->IsConnected(); }));

    // Device changes of another kind and caption double clicks do nothing.
    recorder_.events.clear();
    // An arrival of a device type other than the interface, then an event code other than the ones
    // used above with the interface type.
    frame_->SendMessage(kit::WM_DEVICECHANGE, kDeviceArrival, 2);
    frame_->SendMessage(kit::WM_DEVICECHANGE, 0x0007, kDeviceTypeInterface);
    // A caption double click neither broadcasts nor maximises.
    frame_->SendMessage(kit::WM_NCLBUTTONDBLCLK);
    test::Pump(100ms);
    EXPECT_TRUE(recorder_.events.empty());
    EXPECT_FALSE(frame_->IsMaximized());
}

TEST_F(MainFrameTest, LayoutGivesEveryNamedControlAndTheDeviceIds) {
    Open(emptyBus_);
    ASSERT_TRUE(WaitForStartup());
    kit::CPaintManagerUI& pm = frame_->GetPaintManager();
    for (const char* name :
         {"closebtn", "minbtn", "language_option", "language_combo", "device_combo", "tab_switch"})
        EXPECT_NE(pm.FindControl(name), nullptr) << name;
    auto* options = static_cast<kit::CContainerUI*>(pm.FindControl("language_option"));
    // The language list holds 15 entries, and each entry's user data names its file.
    EXPECT_EQ(options->GetCount(), 15);
    EXPECT_EQ(pm.FindControl("language_3")->GetUserData(), "English.xml");
    EXPECT_EQ(pm.FindControl("language_15")->GetUserData(), "Thailand.xml");
    for (DeviceFamily f : {DeviceFamily::Quoll, DeviceFamily::Tarsel, DeviceFamily::Vimbra}) {
        EXPECT_EQ(FamilyDeviceIds::get(f).vid, 12625);
        EXPECT_EQ(FamilyDeviceIds::get(f).pid, 16400);
    }

    // The device drop-down picks the page.
    auto* combo = static_cast<kit::CComboUI*>(pm.FindControl("device_combo"));
    auto* tabs = static_cast<kit::CTabLayoutUI*>(pm.FindControl("tab_switch"));
    // Selecting combo item 5 selects tab 5, which is the Vimbra page.
    combo->SelectItem(5);
    EXPECT_EQ(tabs->GetCurSel(), 5);
    EXPECT_EQ(tabs->GetItemAt(5), frame_->Page(DeviceFamily::Vimbra));
}

}  // namespace
}  // namespace shell
