#pragma once
// MainFrame: the program's one top-level window. It builds the main layout
// (the control factory creates the six device pages), runs the start-up read
// and the pages' write requests on a worker behind the progress box, follows
// devices coming and going, and switches the language.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "kit/ui_lib.h"
#include "platform/device_interface_notifier.h"
#include "platform/language_setting.h"
#include "shell/device_family.h"
#include "shell/unapplied_edits_prompt.h"
#include "shell/write_queue.h"

namespace shell {

class DevicePage;

class MainFrame : public kit::WindowImplBase, public kit::IQueryControlText {
  public:
    static constexpr int kWidth = 1310;
    static constexpr int kHeight = 749;

    struct Options {
        // Skin folder ("<program folder>res/Skin/" when empty).
        std::string skinFolder;
        // Where device interfaces are watched; nothing is watched when unset.
        std::optional<platform::DeviceInterfaceNotifier::Options> notifier =
            platform::DeviceInterfaceNotifier::Options::fromEnvironment();
        // Makes the page for a layout tag, or nullptr when the tag is no page.
        std::function<std::unique_ptr<DevicePage>(std::string_view tag, kit::WindowHandle owner)>
            createPage;
        // Starts a worker thread; may throw std::system_error like std::thread.
        std::function<std::thread(std::function<void()>)> startThread;
        // A language file (by path) applied after the start language; never
        // remembered.
        std::string extraLanguageFile;
        // Where the user's language choice is kept; nothing is kept when unset.
        std::optional<std::string> languageSettingFile = platform::LanguageSetting::defaultFile();
        // Its language starts the program when no choice is kept.
        std::string systemLocale = platform::LanguageSetting::systemLocale();
        // Called once the start-up read has finished and its result is drawn.
        std::function<void(MainFrame&)> onStartupShown;
        // Destroying the window ends the message loop.
        bool quitOnDestroy = true;
        // What to do with a page's unapplied edits when the user leaves it;
        // the prompt when unset.
        std::function<UnappliedChoice(kit::WindowHandle owner, DevicePage& page)> askUnapplied;
    };

    MainFrame();
    explicit MainFrame(Options options);
    ~MainFrame() override;

    // Creates the window (1310 x 749 at 0, 0); InitWindow centres and shows it.
    kit::WindowHandle CreateMainWindow();

    DevicePage* Page(DeviceFamily family) const;
    bool IsWorkerRunning() const { return m_runningWorker != 0; }
    // Write requests waiting for the running worker, oldest first.
    const WriteQueue& WaitingWrites() const { return m_writes; }
    kit::WindowHandle ProgressBox() const { return m_progress; }
    const std::map<int, kit::TFontInfo>& LanguageFontMap() const { return m_languageFonts; }
    // Why the extra language file could not be applied; empty when it was.
    const std::string& ExtraLanguageError() const { return m_extraLanguageError; }

    // kit
    void Notify(kit::TNotifyUI& msg) override;
    std::unique_ptr<kit::CControlUI> CreateControl(std::string_view className) override;
    std::string QueryControlText(std::string_view, std::string_view) override { return {}; }

  protected:
    std::string GetWindowClassName() const override { return "Vortelin"; }
    std::string GetSkinFolder() override { return m_options.skinFolder; }
    std::string GetSkinFile() override { return "XML\\main_frame.xml"; }
    void InitWindow() override;
    kit::LRESULT HandleCustomMessage(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam,
                                     bool& bHandled) override;
    kit::LRESULT OnClose(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam,
                         bool& bHandled) override;
    kit::LRESULT OnDestroy(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam,
                           bool& bHandled) override;
    bool ResponseDefaultKeyEvent(kit::WPARAM) override { return false; }
    void OnFinalMessage(kit::WindowHandle) override;

  private:
    enum class WorkKind { Read, Write };
    // Opens the progress box and starts the worker; false when a worker is
    // already running (the request is dropped).
    bool StartWorker(WorkKind kind, DeviceFamily family, int parameter);
    // A page's write request joins the queue; it runs at once when no
    // worker does.
    void OnWriteRequest(DeviceFamily family, int code);
    // The oldest waiting write, when no worker runs.
    void StartNextWrite();
    // A close that waited for the writes closes once they are all done.
    void CloseWhenIdle();
    void Broadcast(std::string_view type);
    void OnWorkFinished(kit::WPARAM worker);
    void OnDeviceChange(bool arrival);
    // false when the choice's file could not be loaded
    bool ChooseLanguage(kit::CControlUI& choice);
    void SwitchFonts(int fontIndex);
    void ShowLanguageChoice(std::string_view file);
    void ApplyStartLanguage(kit::CContainerUI& options);
    kit::CControlUI* LanguageChoice(std::string_view file);
    void RememberLanguage(std::string_view file);
    std::array<DevicePage*, kDeviceFamilies.size()> PagesInFamilyOrder() const;
    // The page the device choice shows now.
    DevicePage* ShownPage() const;
    // Before the user leaves `page`: its unapplied edits applied or dropped
    // as the user answers; false when the user stays.
    bool MayLeave(DevicePage* page);
    void JoinWorker();

    Options m_options;
    kit::WindowHandle m_progress = kit::WindowHandle::None;  // None also when it could not open
    kit::WPARAM m_runningWorker = 0;                         // its request id; 0 = none
    kit::WPARAM m_lastWorkerId = 0;
    std::unique_ptr<platform::DeviceInterfaceNotifier> m_notifier;
    std::thread m_worker;
    // Indexed by family number.
    std::array<DevicePage*, 7> m_pages{};
    std::map<int, kit::TFontInfo> m_languageFonts;
    std::string m_extraLanguageError;
    // Device changes seen while a worker ran, handled when it ends.
    bool m_pendingArrival = false;
    bool m_pendingRemoval = false;
    bool m_startupDone = false;
    WriteQueue m_writes;
    // The user closed the window while writes were outstanding: it closes
    // once they have reached the devices.
    bool m_closeWhenIdle = false;
};

}  // namespace shell
