#pragma once
// The Quoll family's settings page: builds its layout, shows the program-wide
// Quoll model in its panels, turns every edit into a model change plus one
// write request, and carries out reads and writes for the shell's worker.
//
// Threads: panels, the model and the controls belong to the user-interface
// thread. The worker (connect-and-read, write, the reset callback inside a
// write) works on a copy taken by PrepareRead or with the request and hands results back through
// an inbox, announced by a posted message. A write request is taken the
// moment the user makes the edit (TakeWrite) and waits, with its own copy of
// the model, until the shell runs it.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "key_macro/mouse_page_services.h"
#include "mouse/mouse_page_panels.h"
#include "mouse/quoll_page_context.h"
#include "mouse/quoll_sync.h"
#include "platform/file_dialogs.h"
#include "quoll_page/quoll_image_transfer.h"
#include "shell/device_page.h"
#include "shell/notify_router.h"

class FireKeyEdit_Quoll;
class UartLedEdit_Quoll;
namespace key_macro {
class MacroManagerPage;
}

class CDialogMouseQuollSetting : public shell::DevicePage {
  public:
    // What the page asks of the world; tests give stand-ins.
    using Services = key_macro::MousePageServices;
    static Services DesktopServices() { return key_macro::DesktopMousePageServices(); }

    explicit CDialogMouseQuollSetting(kit::WindowHandle owner);
    CDialogMouseQuollSetting(kit::WindowHandle owner, Services services);
    ~CDialogMouseQuollSetting() override;

    // shell::DevicePage
    int Open() override;
    bool IsResetPending() const override { return resetPending_.load(); }
    void PrepareRead() override;
    void BeginWrite(shell::PendingWrite& write) override;
    void Write(int kind) override;
    void OnDeviceChanged(int profile, int level) override;
    void RefreshDisplay() override;

    // kit
    void Notify(kit::TNotifyUI& msg) override;
    std::unique_ptr<kit::CControlUI> CreateControl(std::string_view className) override;

    // Set while a write that restarts the device is outstanding.
    void SetResetPending(bool pending) { resetPending_ = pending; }
    // Memory layout the last read found (classic 0, strip 1).
    int Layout() const { return mouse::QuollModel::Instance().layout; }
    int KeyCount() const { return state_.keyCount; }
    // Default configuration file N (1..3).
    std::string DefaultFilePath(int number) const;
    // Shows the whole model (the page is disabled when not connected).
    void RefreshAll();
    // Key labels of the current profile, its marking, the buttons section.
    void RefreshKeyLabels();

  protected:
    void BuildPage() override;
    int ReadWhole() override;
    void RegisterCallbacks() override;
    shell::ConfigurationRepair::Outcome RepairConfiguration() override;
    void TellUser(const char* key) override;
    shell::PendingWrite TakeWrite(int kind) override;

  private:
    // Results a worker hands to the user-interface thread.
    struct Inbox {
        std::optional<mouse::QuollModel> model;  // a fresh read
        std::optional<int> reportRate;                // re-read after a new rate
        bool writeDone = false;                       // enable the page again
        bool disconnected = false;
        bool restorePointerDefaults = false;
        std::vector<std::string> notices;        // language keys to show
        std::vector<std::string> confirmations;  // language keys, shown briefly
    };
    // What the worker works on: taken for a read by PrepareRead, for a
    // write with the request.
    struct Work {
        mouse::QuollModel model;
        mouse::QuollWriteRequest request;
        std::string filePath;
        int vid = 0;
        int pid = 0;
    };

    void BuildRoutes();
    void AddConnectionCard();
    // Stash leaves a result for the next posted refresh; Post also posts it.
    void Stash(const std::function<void(Inbox&)>& fill);
    void Post(const std::function<void(Inbox&)>& fill);
    // Takes the worker's results; true when the whole page must be shown again.
    bool DrainInbox();
    void Notice(const std::string& key);
    void SetPageEnabled(bool enabled);
    quoll_page::QuollImageTransfer Transfer() const;
    void ReportTransfer(quoll_page::ImageTransferResult result, int kind);
    // Worker: open, read all and hand the model over; false when not read.
    bool ReadAndPublish();
    static void ResetCallback(int* failed, void* user);
    void OnReset(bool failed);

    Services services_;
    mouse::QuollPageState state_;
    mouse::QuollPageContext context_;
    mouse::MousePagePanels panels_;
    shell::NotifyRouter router_;
    kit::CControlUI* body_ = nullptr;  // "device_Mouse_Quoll_page"
    bool shownConnected_ = false;
    kit::CControlUI* connectionCard_ = nullptr;
    kit::CLabelUI* connectionState_ = nullptr;
    // Sub-pages the layout created; owned by the control tree.
    FireKeyEdit_Quoll* fireKeys_ = nullptr;
    UartLedEdit_Quoll* stripEditor_ = nullptr;
    key_macro::MacroManagerPage* macroPage_ = nullptr;

    Work work_;  // worker side, between BeginWrite or PrepareRead and the posted result
    std::optional<quoll_page::ConfigImage> expectedImage_;
    bool rateChanged_ = false;  // worker side
    // The confirmation a file or default write earns once the restarted
    // mouse holds it (worker side).
    const char* doneAfterRestart_ = nullptr;
    std::atomic<bool> resetPending_{false};
    std::atomic<int> optionFlag_{0};
    std::mutex inboxMutex_;
    Inbox inbox_;
};
