#pragma once
// The page of a Tarsel or a Vimbra mouse, the two families whose libraries
// mirror the Quoll library: the shared mouse panels under the family's
// suffix over the family's model and sync, the family's write codes and its
// configuration files. A family page adds its layout and its differences.
//
// Threads as on the Quoll page: panels, model and controls belong to the
// user-interface thread; connect-and-read and writes run on the worker with
// a copy taken by PrepareRead or with the write request (taken when the user
// made the edit) and hand results back through `inbox_`, announced by a
// posted message.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "families/mirror_fire_section.h"
#include "families/mirror_model.h"
#include "families/mirror_sync.h"
#include "families/page_inbox.h"
#include "key_macro/mouse_page_services.h"
#include "mouse/mouse_page_panels.h"
#include "mouse/quoll_page_context.h"
#include "shell/control_lookup.h"
#include "shell/device_page.h"
#include "shell/notify_router.h"

namespace families {

// What makes one family's page its own.
struct MirrorFamily {
    shell::DeviceFamily family;
    std::string suffix;           // "Tarsel"
    std::string layoutFile;       // "XML\\MousePage_Tarsel.xml"
    std::string defaultFileStem;  // "RHMZTarselBData_Cfg": <program folder><stem>N.bin
    std::vector<std::string> lightingModeStems;
    mouse::FileActions::ResetButtons resets;
};

class MirrorMousePage : public shell::DevicePage {
  public:
    // What the page asks of the world, as the Quoll page does (the default
    // files' folder too); tests give stand-ins.
    struct Services : key_macro::MousePageServices {};
    // The desktop's dialogs; the key assignment dialog works on the family's
    // program-wide model through `api`.
    static Services DesktopServices(shell::DeviceFamily family, const mouse::MouseEntryPoints& api);

    MirrorMousePage(kit::WindowHandle owner, MirrorFamily family, std::unique_ptr<MirrorSync> sync,
                    Services services);
    ~MirrorMousePage() override;

    // shell::DevicePage
    int Open() override;
    void PrepareRead() override;
    void BeginWrite(shell::PendingWrite& write) override;
    void Write(int code) override;
    void OnDeviceChanged(int profile, int level) override;
    void RefreshDisplay() override;
    void Notify(kit::TNotifyUI& msg) override;

    // kit: the sub-pages the layout names.
    std::unique_ptr<kit::CControlUI> CreateControl(std::string_view className) override;

    MirrorModel& Model() const { return model_; }
    // "<program folder><stem>N.bin", N = 1..3.
    std::string DefaultFilePath(int number) const;

  protected:
    void BuildPage() override;
    int ReadWhole() override;
    void RegisterCallbacks() override;
    shell::ConfigurationRepair::Outcome RepairConfiguration() override;
    void TellUser(const char* key) override;
    shell::PendingWrite TakeWrite(int code) override;

    // The family's differences.
    virtual void BindExtras(shell::ControlLookup&) {}
    virtual void AddExtraRoutes(shell::NotifyRouter&) {}
    virtual void RefreshExtras() {}
    // The default file (1..3) a code writes to the mouse; 0 for other codes.
    virtual int DefaultFileOf(int code) const = 0;
    // Codes after which the mouse is read again before the page is usable.
    virtual bool ReadsAgainAfter(int code) const = 0;

    mouse::MousePageContext& Context() { return context_; }
    const mouse::MousePageState& State() const { return state_; }
    MirrorSync& Sync() { return *sync_; }

  private:
    // Results the worker hands to the user-interface thread.
    struct News : PageNews<MirrorModel> {
        bool pointerDefaults = false;
    };
    // What the worker works on: taken for a read by PrepareRead, for a
    // write with the request.
    struct Work {
        MirrorModel model;
        MirrorWriteRequest request;
        std::string filePath;
    };

    void BuildRoutes();
    MirrorFireHooks FireHooks();
    // The macro section's page, shared by every mouse page; nullptr for other names.
    std::unique_ptr<kit::CControlUI> CreateMacroSection(std::string_view className);
    void RefreshAll();
    void SetPageEnabled(bool enabled);
    void Hand(const std::function<void(News&)>& fill, bool post);
    bool TakeNews();
    // Worker: the file's image to the mouse (a default file is checked
    // first); the language key of what went wrong, or null.
    const char* WriteFileToMouse(const std::string& path, bool defaultFile);
    const char* SaveMouseToFile(const std::string& path);

    const MirrorFamily family_;
    std::unique_ptr<MirrorSync> sync_;
    Services services_;
    MirrorModel& model_;
    mouse::MousePageState state_;
    mouse::MousePageContext context_;
    mouse::MousePagePanels panels_;
    shell::NotifyRouter router_;
    kit::CControlUI* body_ = nullptr;
    kit::CControlUI* card_ = nullptr;
    mouse::FireMacroEditor* fire_ = nullptr;
    std::vector<int> fireRecordsToSend_;  // edited since the last fire-macro request was taken
    bool shownConnected_ = false;

    Work work_;
    PageInbox<News> inbox_;
};

}  // namespace families
