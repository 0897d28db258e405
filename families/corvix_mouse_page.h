#pragma once
// The page of a Corvix mouse, in either of its two modes. The libraries stage
// settings and send them in one commit: an edit calls the setters at once on
// the user-interface thread, and the write button commits on the worker.
// Default files, save and import replace the whole memory image.
//
// The key tables, DPI levels, section tabs, pointer settings and file buttons
// are the shared mouse panels over a view of the model (`PanelView`); their
// write requests become the Corvix groups they touch. What only the Corvix
// has is the page's own panel.
//
// In driver mode the mouse keeps no LED settings: the page holds them with
// the current DPI level as the LED/DPI word, hands it to the library when it
// opens the mouse, and keeps it between runs in the user's configuration
// folder, since the program's own folder may not be writable.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "families/corvix_fire_section.h"
#include "families/corvix_link.h"
#include "families/corvix_model.h"
#include "families/corvix_settings_panel.h"
#include "families/page_inbox.h"
#include "key_macro/mouse_page_services.h"
#include "mouse/button_panel.h"
#include "mouse/dpi_panel.h"
#include "mouse/file_actions.h"
#include "mouse/pointer_panel.h"
#include "mouse/quoll_page_context.h"
#include "mouse/section_tabs.h"
#include "shell/control_lookup.h"
#include "shell/device_page.h"
#include "shell/notify_router.h"

namespace families {

// Request codes of both Corvix pages.
enum CorvixWriteCode : int {
    kCorvixCommit = 0,
    kCorvixDefault1 = 1,
    kCorvixSaveFile = 2,
    kCorvixImportFile = 3,
    kCorvixDefault2 = 4,
    kCorvixDefault3 = 5,
};

struct CorvixFamily {
    shell::DeviceFamily family;
    std::string suffix;           // "Corvix"
    std::string layoutFile;       // "XML\\MousePage_Corvix.xml"
    std::string defaultFileStem;  // "RHMZCorvixData_Cfg"
    bool driverMode = false;
};

class CorvixMousePage : public shell::DevicePage {
  public:
    struct Services : key_macro::MousePageServices {
        // Where the driver mode keeps its LED/DPI word; empty: the user's
        // configuration folder.
        std::string dataFolder;
    };
    // The desktop's dialogs; `editKey` left empty runs the page's own key
    // dialog over the Corvix tables.
    static Services DesktopServices();

    CorvixMousePage(kit::WindowHandle owner, CorvixFamily family, std::unique_ptr<CorvixLink> link,
                    Services services);
    ~CorvixMousePage() override;

    int Open() override;
    void PrepareRead() override;
    void BeginWrite(shell::PendingWrite& write) override;
    void Write(int code) override;
    void OnDeviceChanged(int profile, int level) override;
    void RefreshDisplay() override;
    // Edits are staged in the library until the write button commits them.
    bool HasUnappliedEdits() const override;
    void ApplyEdits() override;
    void DiscardEdits() override;
    void Notify(kit::TNotifyUI& msg) override;
    std::unique_ptr<kit::CControlUI> CreateControl(std::string_view className) override;

    const CorvixModel& Model() const { return model_; }
    std::string DefaultFilePath(int number) const;
    // The driver mode's LED/DPI word file.
    std::string LedDpiFilePath() const;

    static constexpr std::size_t kLedDpiOffset = 160;  // in a saved driver-mode image

  protected:
    void BuildPage() override;
    int ReadWhole() override;
    void RegisterCallbacks() override;
    shell::ConfigurationRepair::Outcome RepairConfiguration() override;
    void TellUser(const char* key) override;
    shell::PendingWrite TakeWrite(int code) override;

  private:
    struct News : PageNews<CorvixModel> {
        std::optional<CorvixModel> committed;  // what a successful commit sent
    };
    // What the worker works on: taken for a read by PrepareRead, for a
    // write with the request.
    struct Work {
        CorvixModel model;
        CorvixModel committed;  // what the mouse held when last read or committed
        int code = 0;
        std::string filePath;
    };
    // What the shared panels see: the two key tables, seven DPI levels.
    struct PanelView : mouse::MouseModel {
        int ProfileCount() const override { return kCorvixKeyTables; }
    };

    void BuildRoutes();
    void RefreshAll();
    void RefreshKeys();
    // The marker beside the write button while edits wait for it.
    void ShowPending();
    void SetPageEnabled(bool enabled);
    // The model as the shared panels show it.
    void ShowModelInView();
    // A shared panel's edit (a Quoll write kind) into the model, staged.
    void OnPanelEdit(int kind);
    void OnKeyEdited(int slotIndex);
    void OnDpiEdited(int level);
    // An edit: the group's setters now, for what changed, the commit later.
    void Stage(CorvixLink::Group group);
    bool EditKey(mouse::KeySlot& slot);
    std::string CaptionOf(const mouse::KeySlot& slot) const;

    void Hand(const std::function<void(News&)>& fill, bool post);
    bool TakeNews();
    // Worker: the file's image to the mouse (a default file is checked
    // first); the language key of what went wrong, or null.
    const char* WriteFileToMouse(const std::string& path, bool defaultFile);
    const char* SaveMouseToFile(const std::string& path);
    void LoadLedDpiWord();
    void StoreLedDpiWord(const CorvixModel& model);

    const CorvixFamily family_;
    std::unique_ptr<CorvixLink> link_;
    Services services_;
    CorvixModel model_;
    // What the mouse held when last read or committed: the edits since are
    // what a commit stages and sends, and what a failed commit keeps.
    CorvixModel committed_;
    PanelView view_;
    mouse::MousePageState state_;
    mouse::MousePageContext context_;
    // The file buttons raise the page's own request codes.
    mouse::MousePageContext fileContext_;
    mouse::SectionTabs tabs_;
    mouse::ButtonPanel buttons_;
    mouse::DpiPanel dpi_;
    mouse::PointerPanel pointer_;
    mouse::FileActions files_;
    CorvixSettingsPanel settings_;
    CorvixFireSection* fireSection_ = nullptr;
    shell::NotifyRouter router_;

    kit::CControlUI* body_ = nullptr;
    kit::CControlUI* card_ = nullptr;
    kit::CControlUI* pending_ = nullptr;
    bool shownConnected_ = false;

    Work work_;
    PageInbox<News> inbox_;
};

}  // namespace families
