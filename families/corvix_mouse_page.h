#pragma once
// The page of a Corvix mouse, in either of its two modes. The libraries stage
// settings and send them in one commit: an edit calls the setters at once on
// the user-interface thread, and the write button commits on the worker.
// Default files, save and import replace the whole memory image.
//
// In driver mode the mouse keeps no LED settings: the page holds them with
// the current DPI level as the LED/DPI word, hands it to the library when it
// opens the mouse, and keeps it between runs in the user's configuration
// folder, since the program's own folder may not be writable.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "families/corvix_link.h"
#include "families/corvix_model.h"
#include "families/page_inbox.h"
#include "quoll_page/dialog_mouse_quoll_setting.h"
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
    struct Services : CDialogMouseQuollSetting::Services {
        // Where the default files are; empty: the program folder.
        std::string defaultFileFolder;
        // Where the driver mode keeps its LED/DPI word; empty: the user's
        // configuration folder.
        std::string dataFolder;
    };
    static Services DesktopServices();

    CorvixMousePage(kit::WindowHandle owner, CorvixFamily family, std::unique_ptr<CorvixLink> link,
                    Services services);
    ~CorvixMousePage() override;

    int Open() override;
    void PrepareWork(bool write, int code) override;
    void Write(int code) override;
    void OnDeviceChanged(int profile, int level) override;
    void RefreshDisplay() override;
    void Notify(kit::TNotifyUI& msg) override;

    const CorvixModel& Model() const { return model_; }
    std::string DefaultFilePath(int number) const;
    // The driver mode's LED/DPI word file.
    std::string LedDpiFilePath() const;

    static constexpr std::size_t kLedDpiOffset = 160;  // in a saved driver-mode image

  protected:
    void BuildPage() override;
    int ReadWhole() override;
    void RegisterCallbacks() override;
    void OnDamagedConfiguration() override;

  private:
    struct News {
        std::optional<CorvixModel> model;
        bool writeDone = false;
        std::vector<std::string> notices;  // language keys
    };
    struct Work {
        CorvixModel model;
        int code = 0;
        std::string filePath;
    };

    void Bind(shell::ControlLookup& lookup);
    void BuildRoutes();
    std::string Name(const std::string& stem) const { return stem + family_.suffix; }
    void RefreshAll();
    void RefreshKeys();
    void SetPageEnabled(bool enabled);
    // An edit: the group's setters now, the commit later.
    void Stage(CorvixLink::Group group);
    void RequestWrite(int code);
    void OnFireEdit();
    void OnDpiSlider(int level);
    void OnDpiColour(int level);
    void OnFileButton(bool save);
    void OnReset(int number);

    void Hand(const std::function<void(News&)>& fill, bool post);
    bool TakeNews();
    const char* WriteFileToMouse(const std::string& path);
    const char* SaveMouseToFile(const std::string& path);
    void LoadLedDpiWord();
    void StoreLedDpiWord(const CorvixModel& model);

    const CorvixFamily family_;
    std::unique_ptr<CorvixLink> link_;
    Services services_;
    CorvixModel model_;
    shell::NotifyRouter router_;
    std::string filePath_;

    kit::CControlUI* body_ = nullptr;
    kit::CControlUI* card_ = nullptr;
    std::array<kit::CButtonUI*, kCorvixKeyTables> profiles_{};
    std::array<kit::CLabelUI*, kCorvixKeys> keyLabels_{};
    std::array<kit::COptionUI*, 2> ledStatus_{};  // on, off
    std::vector<kit::COptionUI*> ledModes_;
    std::array<kit::COptionUI*, 2> brightness_{};  // all, half
    kit::CSliderUI* speed_ = nullptr;
    kit::CSliderUI* light_ = nullptr;
    kit::CLabelUI* speedDisplay_ = nullptr;
    kit::CLabelUI* lightDisplay_ = nullptr;
    std::array<kit::COptionUI*, kCorvixSwitches> switches_{};
    std::array<kit::COptionUI*, kCorvixPressTypes> pressTypes_{};
    kit::CEditUI* fireCount_ = nullptr;
    kit::CEditUI* fireTime_ = nullptr;
    kit::COptionUI* fireContinue_ = nullptr;
    std::array<kit::CSliderUI*, kCorvixDpiLevels> dpiSliders_{};
    std::array<kit::CLabelUI*, kCorvixDpiLevels> dpiValues_{};
    std::array<kit::COptionUI*, kCorvixDpiLevels> dpiCurrent_{};
    std::array<kit::CButtonUI*, kCorvixDpiLevels> dpiColours_{};
    bool shownConnected_ = false;

    Work work_;
    PageInbox<News> inbox_;
};

}  // namespace families
