#include "shell/main_frame.h"

#include <charconv>
#include <system_error>

#include "platform/app_folders.h"
#include "platform/startup_figures.h"
#include "shell/device_change_handler.h"
#include "shell/device_page.h"
#include "shell/device_worker.h"
#include "shell/family_device_ids.h"
#include "shell/locale_language.h"
#include "shell/localisation.h"
#include "shell/read_progress.h"
#include "shell/shell_messages.h"
#include "shell/warrning_message.h"

namespace shell {
namespace {

int DecimalOrZero(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

// "language_%d" -> the number, else 0.
int LanguageChoiceNumber(std::string_view name) {
    constexpr std::string_view prefix = "language_";
    if (name.size() <= prefix.size() || !kit::EqualsNoCase(name.substr(0, prefix.size()), prefix))
        return 0;
    return DecimalOrZero(name.substr(prefix.size()));
}

constexpr kit::UINT kFullScaleWidth = 2560;

}  // namespace

MainFrame::MainFrame() : MainFrame(Options{}) {}

MainFrame::MainFrame(Options options) : m_options(std::move(options)) {
    if (m_options.skinFolder.empty()) m_options.skinFolder = platform::AppFolders::skinFolder();
    if (!m_options.startThread)
        m_options.startThread = [](std::function<void()> work) {
            return std::thread(std::move(work));
        };
    // Made here so that the macro pages find it in place.
    platform::AppFolders::macroFolder();
    kit::CResourceManager::GetInstance().SetTextQueryInterface(this);
}

MainFrame::~MainFrame() {
    JoinWorker();
    kit::CResourceManager::GetInstance().SetTextQueryInterface(nullptr);
}

kit::WindowHandle MainFrame::CreateMainWindow() {
    return Create(kit::WindowHandle::None, "Vortelin", kit::UI_WNDSTYLE_FRAME,
                  kit::WS_EX_STATICEDGE | kit::WS_EX_APPWINDOW, 0, 0, kWidth, kHeight);
}

std::unique_ptr<kit::CControlUI> MainFrame::CreateControl(std::string_view className) {
    if (!m_options.createPage) return nullptr;
    const double started = platform::StartupFigures::NowMs();
    std::unique_ptr<DevicePage> page = m_options.createPage(className, GetHWND());
    if (!page) return nullptr;
    platform::StartupFigures::Add("page " + std::string(familyName(page->family())) + " created",
                                  platform::StartupFigures::NowMs() - started);
    // A second page of a family replaces the first in the table.
    m_pages[static_cast<std::size_t>(page->family())] = page.get();
    return page;
}

DevicePage* MainFrame::Page(DeviceFamily family) const {
    return m_pages[static_cast<std::size_t>(family)];
}

std::array<DevicePage*, kDeviceFamilies.size()> MainFrame::PagesInFamilyOrder() const {
    std::array<DevicePage*, kDeviceFamilies.size()> pages{};
    for (std::size_t i = 0; i < kDeviceFamilies.size(); ++i) pages[i] = Page(kDeviceFamilies[i]);
    return pages;
}

void MainFrame::InitWindow() {
    if (static_cast<kit::UINT>(kit::CPaintManagerUI::GetScreenSize().cx) > kFullScaleWidth)
        kit::CPaintManagerUI::SetAllScale(150);

    auto* options = dynamic_cast<kit::CContainerUI*>(m_pm.FindControl("language_option"));
    if (options && options->GetCount() > 0) {
        for (int i = 1; i <= options->GetCount(); ++i) {
            auto* choice =
                dynamic_cast<kit::CLabelUI*>(m_pm.FindControl("language_" + std::to_string(i)));
            if (!choice) continue;
            if (const kit::TFontInfo* font = m_pm.GetFontInfo(choice->GetFont()))
                m_languageFonts[choice->GetFont()] = *font;
        }
        ApplyStartLanguage(*options);
    }
    if (!m_options.extraLanguageFile.empty()) {
        // A file of the skin's own set is chosen like a click on its option,
        // fonts included; any other file is only loaded.
        const std::string& path = m_options.extraLanguageFile;
        if (kit::CControlUI* choice = LanguageChoice(path.substr(path.find_last_of("/\\") + 1)))
            ChooseLanguage(*choice);
        else
            Localisation::ApplyLanguageFile(*this, m_pm, path, &m_extraLanguageError);
    }

    platform::StartupFigures::MarkOnce("language applied");

    CenterWindow();
    ShowWindow(true, true);
    platform::StartupFigures::MarkOnce("window shown");

    struct IdControl {
        const char* name;
        DeviceFamily family;
        bool vendor;
    };
    constexpr IdControl kIdControls[] = {
        {"pid_Quoll", DeviceFamily::Quoll, false},   {"vid_Quoll", DeviceFamily::Quoll, true},
        {"pid_Tarsel", DeviceFamily::Tarsel, false}, {"vid_Tarsel", DeviceFamily::Tarsel, true},
        {"pid_Vimbra", DeviceFamily::Vimbra, false}, {"vid_Vimbra", DeviceFamily::Vimbra, true},
    };
    for (const IdControl& id : kIdControls) {
        kit::CControlUI* control = m_pm.FindControl(id.name);
        if (!control) continue;
        const int value = DecimalOrZero(control->GetRawText());
        if (id.vendor)
            FamilyDeviceIds::setVendorId(id.family, value);
        else
            FamilyDeviceIds::setProductId(id.family, value);
    }

    if (m_options.notifier) {
        const kit::WindowHandle self = GetHWND();
        // The notifier's thread only posts: the handling runs here, on the UI thread.
        m_notifier = std::make_unique<platform::DeviceInterfaceNotifier>(
            [self](platform::DeviceInterfaceNotifier::Event event) {
                const bool arrival = event == platform::DeviceInterfaceNotifier::Event::Arrival;
                kit::PostMessage(self, kit::WM_DEVICECHANGE,
                                 arrival ? kDeviceArrival : kDeviceRemoveComplete,
                                 kDeviceTypeInterface);
            },
            *m_options.notifier);
    }
}

void MainFrame::Broadcast(std::string_view type) {
    m_pm.SendNotify(nullptr, type, 0, 0, true);
}

kit::LRESULT MainFrame::HandleCustomMessage(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam,
                                            bool& bHandled) {
    if (uMsg == kit::WM_NCLBUTTONDBLCLK) {
        bHandled = true;  // the caption never maximises
        return 0;
    }
    if (uMsg == kit::WM_DEVICECHANGE) {
        bHandled = true;
        if (lParam == kDeviceTypeInterface &&
            (wParam == kDeviceArrival || wParam == kDeviceRemoveComplete))
            OnDeviceChange(wParam == kDeviceArrival);
        return 1;
    }
    if (uMsg == kMsgWorkFinished) {
        OnWorkFinished(wParam);
        bHandled = true;
        return 0;
    }
    if (uMsg >= kMsgReadFirst && uMsg <= kMsgReadLast) {
        if (const auto* row = familyRowOfSlot(static_cast<int>(uMsg - kMsgReadFirst)))
            Broadcast(row->readNotification);
        return 0;  // and on to the default handling
    }
    if (uMsg >= kMsgConnectErrorFirst && uMsg <= kMsgConnectErrorLast) {
        if (const auto* row = familyRowOfSlot(static_cast<int>(uMsg - kMsgConnectErrorFirst)))
            Broadcast(row->connectErrorNotification);
        return 0;
    }
    if (uMsg == kMsgDeviceChanged || uMsg == kMsgPageRefresh) {
        bHandled = true;
        const auto family = static_cast<DeviceFamily>(wParam);
        if (!familyRow(family)) return 0;
        if (DevicePage* page = Page(family)) {
            if (uMsg == kMsgPageRefresh)
                page->RefreshDisplay();
            else
                page->OnDeviceChanged(static_cast<int>(lParam & 0xFFFF),
                                      static_cast<int>((lParam >> 16) & 0xFFFF));
        }
        return 0;
    }
    if (uMsg == kMsgShowRequested) {
        bHandled = true;
        if (IsMinimized()) Restore();
        ShowWindow(true, true);
        return 0;
    }
    if (uMsg == kMsgStartupShown) {
        bHandled = true;
        m_pm.UpdateLayout();
        if (m_options.onStartupShown) m_options.onStartupShown(*this);
        return 0;
    }
    return 0;
}

void MainFrame::OnWorkFinished(kit::WPARAM worker) {
    // Only the running worker's own message ends it: the device-change
    // handling's report (0), a late or a foreign one must neither close the
    // box of a worker that started since nor join a thread still working.
    const bool ownWorker = worker != 0 && worker == m_runningWorker;
    if (ownWorker) {
        if (m_progress != kit::WindowHandle::None) kit::SendMessage(m_progress, kMsgWorkFinished);
        m_progress = kit::WindowHandle::None;
        m_runningWorker = 0;
        JoinWorker();
    }
    Broadcast(kNotifyUpdateProfile);
    if (!ownWorker) return;
    if (!m_startupDone) {
        m_startupDone = true;
        platform::StartupFigures::Mark("device read");
        // Queued behind the broadcast, so the pages have shown their state.
        PostMessage(kMsgStartupShown);
    }
    if (m_pendingRemoval) {
        m_pendingRemoval = false;
        OnDeviceChange(false);
    }
    if (m_pendingArrival) {
        m_pendingArrival = false;
        OnDeviceChange(true);
    }
    StartNextWrite();
    CloseWhenIdle();
}

void MainFrame::OnDeviceChange(bool arrival) {
    // The worker may be talking to the same library right now: handle the
    // change once it is done instead of racing it.
    if (IsWorkerRunning()) {
        (arrival ? m_pendingArrival : m_pendingRemoval) = true;
        return;
    }
    const std::array<DevicePage*, kDeviceFamilies.size()> pages = PagesInFamilyOrder();
    if (arrival)
        DeviceChangeHandler::OnArrival(pages, GetHWND());
    else
        DeviceChangeHandler::OnRemoval(pages, GetHWND());
}

bool MainFrame::StartWorker(WorkKind kind, DeviceFamily family, int parameter) {
    if (IsWorkerRunning()) return false;
    JoinWorker();
    WorkerRequest request;
    request.window = GetHWND();
    request.id = ++m_lastWorkerId;
    request.parameter = parameter;
    if (family == DeviceFamily::All) {
        for (DeviceFamily f : kDeviceFamilies) request.setPage(f, Page(f));
    } else {
        request.setPage(family, Page(family));
    }
    if (kind == WorkKind::Read)
        for (DeviceFamily f : kDeviceFamilies)
            if (DevicePage* page = request.page(f)) page->PrepareRead();
    {
        platform::StartupSpan opening("progress box opened");
        m_progress = ReadProgress::Open(GetHWND(), kind == WorkKind::Write);
    }
    m_runningWorker = request.id;
    try {
        m_worker = m_options.startThread([kind, request] {
            if (kind == WorkKind::Read)
                DeviceWorker::Read(request);
            else
                DeviceWorker::Write(request);
        });
    } catch (const std::system_error&) {
        // Nobody else will ever say the work is over: say it now, so the
        // progress box does not stay up for good.
        PostMessage(kMsgWorkFinished, request.id);
    }
    return true;
}

void MainFrame::OnWriteRequest(DeviceFamily family, int code) {
    DevicePage* page = Page(family);
    if (!page) return;
    // Taken now, as the page raised it: the request waits with its own values.
    PendingWrite write = page->TakeRaisedWrite(code);
    // The keyboard's write replaces its tables, lighting and macros: only after an OK.
    if (family == DeviceFamily::Plenn && !WarrningMessage::Show(GetHWND(), Localisation::LookUp("*987")))
        return;
    m_writes.Add(family, std::move(write));
    StartNextWrite();
}

void MainFrame::StartNextWrite() {
    if (IsWorkerRunning()) return;
    std::optional<WriteQueue::Entry> next = m_writes.TakeNext();
    if (!next) return;
    DevicePage* page = Page(next->family);
    if (!page) return StartNextWrite();
    page->BeginWrite(next->write);
    StartWorker(WorkKind::Write, next->family, next->write.code);
}

void MainFrame::CloseWhenIdle() {
    if (m_closeWhenIdle && !IsWorkerRunning() && m_writes.Empty()) Close(kit::IDOK);
}

DevicePage* MainFrame::ShownPage() const {
    auto* tabs = dynamic_cast<kit::CTabLayoutUI*>(m_pm.FindControl("tab_switch"));
    kit::CControlUI* shown = tabs ? tabs->GetItemAt(tabs->GetCurSel()) : nullptr;
    for (DevicePage* page : m_pages)
        for (kit::CControlUI* c = page; c && shown; c = c->GetParent())
            if (c == shown) return page;
    return nullptr;
}

bool MainFrame::MayLeave(DevicePage* page) {
    if (!page || !page->HasUnappliedEdits()) return true;
    const UnappliedChoice choice = m_options.askUnapplied
                                       ? m_options.askUnapplied(GetHWND(), *page)
                                       : UnappliedEditsPrompt::Ask(GetHWND(), std::string(familyName(page->family())));
    if (choice == UnappliedChoice::Apply) page->ApplyEdits();
    if (choice == UnappliedChoice::Discard) page->DiscardEdits();
    return choice != UnappliedChoice::Cancel;
}

kit::LRESULT MainFrame::OnClose(kit::UINT, kit::WPARAM, kit::LPARAM, bool& bHandled) {
    // Edits still held by a page are the user's to send or drop first. An
    // apply's write is raised as a notification: the close comes back after
    // it and waits for the write like any other.
    if (!m_closeWhenIdle) {
        bool applied = false;
        for (DevicePage* page : m_pages) {
            if (!page || !page->HasUnappliedEdits()) continue;
            if (!MayLeave(page)) {
                bHandled = true;
                return 0;
            }
            // Applied: the edits stay unapplied until their write is done.
            if (page->HasUnappliedEdits()) applied = true;
        }
        if (applied) {
            m_closeWhenIdle = true;
            PostMessage(kit::WM_CLOSE);
            bHandled = true;
            return 0;
        }
    }
    // Edits the user made before closing still go to the devices: the window
    // closes once they are written (the progress box shows the wait).
    if (IsWorkerRunning() || !m_writes.Empty()) {
        m_closeWhenIdle = true;
        bHandled = true;
        return 0;
    }
    bHandled = false;
    return 0;
}

void MainFrame::JoinWorker() {
    if (m_worker.joinable()) m_worker.join();
}

void MainFrame::Notify(kit::TNotifyUI& msg) {
    if (msg.IsType(kit::DUI_MSGTYPE_WINDOWINIT)) {
        platform::StartupFigures::MarkOnce("device read started");
        StartWorker(WorkKind::Read, DeviceFamily::All, 0);
        return;
    }
    if (msg.IsType(kit::DUI_MSGTYPE_CLICK)) {
        if (msg.IsSender("closebtn"))
            Close(kit::IDOK);
        else if (msg.IsSender("minbtn"))
            SendMessage(kit::WM_SYSCOMMAND, kit::SC_MINIMIZE);
        else if (msg.pSender && LanguageChoiceNumber(msg.pSender->GetName()) > 0) {
            if (ChooseLanguage(*msg.pSender)) RememberLanguage(msg.pSender->GetUserData());
        }
        return;
    }
    if (msg.IsType(kit::DUI_MSGTYPE_ITEMSELECT)) {
        if (msg.IsSender("language_combo")) {
            auto* combo = static_cast<kit::CComboUI*>(msg.pSender);
            if (kit::CControlUI* item = combo->GetItemAt(combo->GetCurSel())) {
                // As the list's choice does: the pages relabel their buttons
                // and the fonts follow the script.
                kit::CControlUI* choice = LanguageChoice(item->GetUserData());
                bool loaded = false;
                if (choice) {
                    loaded = ChooseLanguage(*choice);
                } else {
                    loaded = Localisation::ApplyLanguage(*this, m_pm, item->GetUserData());
                    Localisation::SetCurrentLanguageName(item->GetText());
                    ShowLanguageChoice(item->GetUserData());
                }
                m_pm.NeedUpdate();
                if (loaded) RememberLanguage(item->GetUserData());
            }
        } else if (msg.IsSender("device_combo")) {
            auto* combo = static_cast<kit::CComboUI*>(msg.pSender);
            auto* tabs = dynamic_cast<kit::CTabLayoutUI*>(m_pm.FindControl("tab_switch"));
            if (tabs && tabs->GetCurSel() != combo->GetCurSel() && !MayLeave(ShownPage())) {
                combo->SelectItem(tabs->GetCurSel(), false, false);  // the user stays
                return;
            }
            if (tabs) tabs->SelectItem(combo->GetCurSel());
        }
        return;
    }
    for (DeviceFamily family : kDeviceFamilies) {
        if (!msg.IsType(writeNotification(family))) continue;
        // The request code is the notification's second parameter. A request
        // made while a worker runs waits for it: none is ever dropped.
        OnWriteRequest(family, static_cast<int>(msg.lParam));
        return;
    }
}

kit::CControlUI* MainFrame::LanguageChoice(std::string_view file) {
    auto* options = dynamic_cast<kit::CContainerUI*>(m_pm.FindControl("language_option"));
    for (int i = 1; options && i <= options->GetCount(); ++i) {
        kit::CControlUI* choice = m_pm.FindControl("language_" + std::to_string(i));
        if (choice && kit::EqualsNoCase(choice->GetUserData(), file)) return choice;
    }
    return nullptr;
}

void MainFrame::ApplyStartLanguage(kit::CContainerUI& options) {
    // The user's last choice, else the system's language, else English, else
    // the first choice.
    kit::CControlUI* start = nullptr;
    if (m_options.languageSettingFile)
        if (auto kept = platform::LanguageSetting(m_options.languageSettingFile).read())
            start = LanguageChoice(*kept);
    if (!start) {
        const std::string file = LocaleLanguage::FileFor(m_options.systemLocale);
        if (!file.empty()) start = LanguageChoice(file);
        // C, POSIX or a language the skin lacks: English reads best to most.
        if (!start) start = LanguageChoice(LocaleLanguage::kFallbackFile);
    }
    kit::CControlUI* first = m_pm.FindControl("language_1");
    // A kept language whose file has gone bad since falls back to the first.
    if (start && start != first && ChooseLanguage(*start)) return;
    if (!first || options.GetCount() == 0) return;
    if (start && start != first) ShowLanguageChoice(first->GetUserData());
    Localisation::ApplyLanguage(*this, m_pm, first->GetUserData());
    Localisation::SetCurrentLanguageName(first->GetText());
    SetWindowTitle(Localisation::LookUp("*088"));
}

void MainFrame::RememberLanguage(std::string_view file) {
    if (m_options.languageSettingFile) platform::LanguageSetting(m_options.languageSettingFile).write(file);
}

void MainFrame::ShowLanguageChoice(std::string_view file) {
    // Both language controls show the language in use, whichever was used.
    if (auto* options = dynamic_cast<kit::CContainerUI*>(m_pm.FindControl("language_option"))) {
        for (int i = 1; i <= options->GetCount(); ++i) {
            auto* option =
                dynamic_cast<kit::COptionUI*>(m_pm.FindControl("language_" + std::to_string(i)));
            if (option && kit::EqualsNoCase(option->GetUserData(), file))
                option->Selected(true, false);
        }
    }
    if (auto* combo = dynamic_cast<kit::CComboUI*>(m_pm.FindControl("language_combo"))) {
        for (int i = 0; i < combo->GetCount(); ++i)
            if (kit::EqualsNoCase(combo->GetItemAt(i)->GetUserData(), file))
                combo->SelectItem(i, false, false);
    }
}

bool MainFrame::ChooseLanguage(kit::CControlUI& choice) {
    ShowLanguageChoice(choice.GetUserData());
    const bool loaded = Localisation::ApplyLanguage(*this, m_pm, choice.GetUserData());
    Localisation::SetCurrentLanguageName(choice.GetText());
    if (auto* label = dynamic_cast<kit::CLabelUI*>(&choice)) SwitchFonts(label->GetFont());
    Broadcast(kNotifyChangeLanguage);
    return loaded;
}

void MainFrame::SwitchFonts(int fontIndex) {
    auto it = m_languageFonts.find(fontIndex);
    if (it == m_languageFonts.end()) return;
    const kit::TFontInfo chosen = it->second;
    m_pm.SetDefaultFont(chosen.sFontName, chosen.iSize, chosen.bBold, chosen.bUnderline,
                        chosen.bItalic);
    // Every other font takes the language's face and keeps its own size and style.
    for (int id : m_pm.GetCustomFontIds()) {
        if (m_languageFonts.contains(id)) continue;
        const kit::TFontInfo* font = m_pm.GetFontInfo(id);
        if (!font) continue;
        const kit::TFontInfo keep = *font;
        m_pm.AddFont(id, chosen.sFontName, keep.iSize, keep.bBold, keep.bUnderline, keep.bItalic);
    }
    m_pm.NeedUpdate();
    m_pm.Invalidate();
}

kit::LRESULT MainFrame::OnDestroy(kit::UINT, kit::WPARAM, kit::LPARAM, bool& bHandled) {
    // No device events may arrive for a window that is going away.
    m_notifier.reset();
    bHandled = false;
    return 0;
}

void MainFrame::OnFinalMessage(kit::WindowHandle) {
    const bool quit = m_options.quitOnDestroy;
    delete this;
    if (quit) kit::CPaintManagerUI::PostQuitMessage(0);
}

}  // namespace shell
