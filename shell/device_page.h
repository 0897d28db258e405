#pragma once
// DevicePage: what every family's settings page offers the shell. The shell
// connects and reads a page on its worker (or on the UI thread when a device
// arrives), asks it to carry out write requests, and tells it through
// notifications when its device was read or went away.
//
// Connect-and-read and write run on the worker thread; they never touch
// controls. They post to the main window instead, and the page updates its
// controls when the resulting notification or message reaches the UI thread.

#include <any>
#include <atomic>
#include <deque>
#include <string>
#include <string_view>

#include "kit/ui_lib.h"
#include "shell/configuration_repair.h"
#include "shell/device_family.h"
#include "shell/pending_write.h"

namespace shell {

class DevicePage : public kit::CContainerUI,
                   public kit::INotifyUI,
                   public kit::IDialogBuilderCallback {
  public:
    // owner: the main window, which receives the page's posted messages.
    DevicePage(DeviceFamily family, kit::WindowHandle owner);
    ~DevicePage() override;

    DeviceFamily family() const { return family_; }
    kit::WindowHandle owner() const { return owner_; }

    // 1 when the device answered the last connection attempt.
    bool IsConnected() const { return connected_.load(); }
    // Connect: the family's initialisation entry point with the family's IDs;
    // on success read the whole device and register the change callback.
    // Any thread. Returns whether the device is connected.
    bool ConnectAndRead();
    // UI thread, before a worker (or an arrival) runs connect-and-read on
    // this page: the page takes what the read needs from its model, so that
    // the worker never touches it.
    virtual void PrepareRead() {}
    // UI thread, when the family's write notification reaches the shell: the
    // write the page took when it raised that notification (the oldest one
    // with that code), or one taken now when the page did not raise it.
    PendingWrite TakeRaisedWrite(int requestCode);
    // UI thread, when the write's turn comes, just before the worker runs
    // Write(write.code): the page hands the write to its worker side.
    virtual void BeginWrite(PendingWrite& write);
    // One write request (the family's request code). Worker thread.
    virtual void Write(int requestCode);
    // The family's initialisation entry point with its IDs; 0 = opened.
    virtual int Open() = 0;
    // Removal found the device gone: stop counting it as connected at once,
    // so that a second removal event cannot report it again.
    void MarkDisconnected() { connected_ = false; }
    void MarkConnected() { connected_ = true; }

    // A write that restarts the device is outstanding: arrivals are its own
    // restart and must not trigger a fresh read. Only the Quoll page has one.
    virtual bool IsResetPending() const { return false; }

    // Edits the page holds that have not reached the device yet: the pages
    // that stage edits and send them with an apply button have them.
    virtual bool HasUnappliedEdits() const { return false; }
    // UI thread: sends them (the page's write request) ...
    virtual void ApplyEdits() {}
    // ... or forgets them, showing what the device holds again.
    virtual void DiscardEdits() {}

    // UI thread: the device changed its profile or DPI level by itself.
    virtual void OnDeviceChanged(int profile, int level);
    // UI thread: show the current connection state.
    virtual void RefreshDisplay();

    // kit
    std::string_view GetClass() const override { return "DevicePage"; }
    void* GetInterface(std::string_view name) override;
    void DoInit() override;
    void Notify(kit::TNotifyUI& msg) override;
    std::unique_ptr<kit::CControlUI> CreateControl(std::string_view) override { return nullptr; }

    // Text key of the family's kind: keyboard or mouse.
    std::string_view KindKey() const;

    // What the library reported at the last change callback (UI thread).
    int reportedProfile() const { return reportedProfile_; }
    int reportedLevel() const { return reportedLevel_; }

  protected:
    // Builds the page's content when it joins the window. The placeholder
    // pages show a card with the family and its connection state.
    virtual void BuildPage();

    // Edit time (UI thread): takes the write at once, while the model holds
    // exactly this edit, and raises the family's write notification.
    void RaiseWrite(int requestCode);
    // What the worker will need for that write, from the model and controls
    // as they are now.
    virtual PendingWrite TakeWrite(int requestCode);
    // The page's own record of a write (its type `Work`): the one taken with
    // it, or one taken now when the write came without.
    template <class Work>
    Work WorkOf(PendingWrite& write) {
        if (Work* work = std::any_cast<Work>(&write.work)) return std::move(*work);
        PendingWrite now = TakeWrite(write.code);
        return std::any_cast<Work>(std::move(now.work));
    }

    // The whole-device read; 0 = read, kDamagedConfiguration = the stored
    // configuration is damaged, anything else = failure.
    virtual int ReadWhole() = 0;
    // Registers the family's change callback, where the family has one.
    virtual void RegisterCallbacks() {}
    // The stored configuration is damaged: the family's own repair, its
    // default file 1 checked and written to the device. The placeholder
    // pages have none.
    virtual ConfigurationRepair::Outcome RepairConfiguration() { return ConfigurationRepair::Outcome::Failed; }
    // A language key for the user, from the worker side: shown when the
    // page next takes its worker's results.
    virtual void TellUser(const char*) {}
    // What a read found of the stored configuration: a damaged one is
    // repaired, within the limits of ConfigurationRepair.
    void OnDamagedRead();
    void OnSoundRead() { repair_.OnSound(); }

    // Change callback shape shared by the families that have one: posts to
    // the main window, whose handle the library hands back as `user`.
    template <DeviceFamily F>
    static void ChangeCallback(int* profile, int* level, void* user);
    void* CallbackUserValue() const;

    static constexpr int kDamagedConfiguration = static_cast<int>(0x8000FFFFu);

  private:
    void PostRefresh(bool connected);

    // Raised, not yet taken by the shell (notifications arrive later).
    std::deque<PendingWrite> raised_;
    ConfigurationRepair repair_;
    bool built_ = false;
    const DeviceFamily family_;
    const kit::WindowHandle owner_;
    std::atomic<bool> connected_{false};
    int reportedProfile_ = -1;
    int reportedLevel_ = -1;
    kit::CLabelUI* state_ = nullptr;
    kit::CControlUI* hint_ = nullptr;
    kit::CLabelUI* profileInfo_ = nullptr;
};

}  // namespace shell
