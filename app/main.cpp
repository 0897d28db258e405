// vortelin [--screenshot FILE [--show NAME]...] [--lang FILE] [--startup-figures [--open-all]]
// vortelin --version
//   --screenshot     render the main window after the start-up read to a PNG
//                    and exit (no display needed)
//   --show           activate the named control first, as a click would (a
//                    device in device_combo by its page tag, a section tab,
//                    a list row by its text)
//   --lang           apply this language file after the start language (not
//                    remembered); one that cannot be read is reported and
//                    makes the exit status 1
//   --startup-figures once the start-up read is drawn, print the start-up
//                    phases ("phase MS RSS_KB NAME", milliseconds since the
//                    process started), the time summed over repeated work
//                    ("took MS COUNT NAME") and last "shown rss_kb=N", then
//                    exit (used by the start-up benchmarks); with --open-all
//                    then opens every other page and every section as a
//                    click would, printing "open MS NAME" for each (drawn
//                    included) and last "opened"
//   --version        print "vortelin VERSION" and exit

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui_lib.h"
#include "platform/app_folders.h"
#include "platform/crash_report.h"
#include "platform/show_request.h"
#include "platform/single_instance.h"
#include "platform/startup_figures.h"
#include "shell/device_page.h"
#include "shell/main_frame.h"
#include "shell/shell_messages.h"
#include "app/page_catalogue.h"

namespace {

// Whether the control and every container around it are shown.
bool Shown(const kit::CControlUI& control) {
    for (const kit::CControlUI* c = &control; c; c = c->GetParent())
        if (!c->IsVisible()) return false;
    return true;
}

// A shown row of a list whose text is `text`, chosen; a tree's row also
// opened (a macro file in the macro tree, then a macro in it).
bool ChooseRow(kit::CPaintManagerUI& pm, const std::string& text) {
    kit::CControlUI* found = nullptr;
    pm.GetRoot()->ForEach([&](kit::CControlUI& control) {
        auto* row = dynamic_cast<kit::IListItemUI*>(&control);
        if (!found && row && row->GetOwner() && control.GetText() == text && Shown(control)) found = &control;
    });
    if (!found) return false;
    if (auto* node = dynamic_cast<kit::CTreeNodeUI*>(found)) node->SetExpanded(true);
    auto* row = dynamic_cast<kit::IListItemUI*>(found);
    return row->GetOwner()->SelectItem(row->GetIndex(), false, true);
}

// A device page by its tag in the device drop-down, else any control by
// name, else a list row by its text.
bool ShowControl(kit::CPaintManagerUI& pm, const std::string& name) {
    if (auto* devices = dynamic_cast<kit::CComboUI*>(pm.FindControl("device_combo"))) {
        for (int i = 0; i < devices->GetCount(); ++i) {
            if (kit::EqualsNoCase(devices->GetItemAt(i)->GetUserData(), name)) {
                devices->SelectItem(i);
                return true;
            }
        }
    }
    if (kit::CControlUI* control = pm.FindControl(name)) return control->Activate();
    return ChooseRow(pm, name);
}

// Each device page in turn from the device list, and on each every section
// tab, with the time each first open takes until drawn.
void OpenAll(shell::MainFrame& frame) {
    kit::CPaintManagerUI& pm = frame.GetPaintManager();
    auto* devices = dynamic_cast<kit::CComboUI*>(pm.FindControl("device_combo"));
    auto timed = [&](const std::string& name, const std::function<bool()>& open) {
        const double begin = platform::StartupFigures::NowMs();
        if (!open()) return;
        pm.UpdateLayout();
        frame.PaintNow();
        std::printf("open %.1f %s\n", platform::StartupFigures::NowMs() - begin, name.c_str());
    };
    const int first = devices ? devices->GetCurSel() : -1;
    for (int i = 0; devices && i < devices->GetCount(); ++i) {
        const std::string page = devices->GetItemAt(i)->GetText();
        if (i != first) timed("page " + page, [&] { return devices->SelectItem(i); });
        std::string suffix = page;
        std::replace(suffix.begin(), suffix.end(), ' ', '_');
        for (const char* section : {"advanced_Settings_", "led_Settings_", "fire_macro_Settings_", "marco_manager_"}) {
            kit::CControlUI* tab = pm.FindControl(section + suffix);
            if (tab) timed(page + " " + section + suffix, [&] { return tab->Activate(); });
        }
    }
    std::printf("opened\n");
}

int Usage() {
    std::fprintf(stderr,
                 "usage: vortelin [--screenshot FILE [--show NAME]...] [--lang FILE] "
                 "[--startup-figures [--open-all]]\n"
                 "       vortelin --version\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot, language;
    std::vector<std::string> show;
    bool figures = false, openAll = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else if (arg == "--lang" && i + 1 < argc)
            language = argv[++i];
        else if (arg == "--show" && i + 1 < argc)
            show.push_back(argv[++i]);
        else if (arg == "--startup-figures")
            figures = true;
        else if (arg == "--open-all")
            openAll = true;
        else if (arg == "--version" && argc == 2) {
            std::printf("vortelin %s\n", VORTELIN_VERSION);
            return 0;
        } else
            return Usage();
    }
    if (figures) {
        platform::StartupFigures::Enable();
        platform::StartupFigures::Mark("main");
    }
    // A screenshot needs no display.
    if (!screenshot.empty() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // One program per user: a second start brings the running one's window
    // to the front and leaves. A screenshot or a figures run is no window of
    // the user's and runs beside it.
    const bool windowOfItsOwn = screenshot.empty() && !figures;
    std::optional<platform::SingleInstance> instance;
    if (windowOfItsOwn) {
        instance.emplace("VORTELIN");
        if (!instance->isFirst()) {
            if (!platform::RequestShow(instance->showRequestPath()))
                std::fprintf(stderr, "vortelin: already running\n");
            return 0;
        }
    }
    platform::CrashReport::install();

    kit::CPaintManagerUI::Initialize(argc, argv);
    kit::CPaintManagerUI::SetInstancePath(platform::AppFolders::programFolder());
    kit::CPaintManagerUI::SetResourcePath(platform::AppFolders::skinFolder());
    platform::StartupFigures::Mark("Qt started");

    int exitCode = 0;
    shell::MainFrame::Options options;
    options.createPage = shell::CreateDevicePage;
    options.extraLanguageFile = language;
    if (!screenshot.empty() || figures) {
        options.onStartupShown = [&](shell::MainFrame& frame) {
            for (const std::string& name : show) {
                if (!ShowControl(frame.GetPaintManager(), name)) {
                    std::fprintf(stderr, "vortelin: no control %s to show\n", name.c_str());
                    exitCode = 1;
                }
            }
            if (!show.empty()) frame.GetPaintManager().UpdateLayout();
            if (!screenshot.empty() && !frame.GetPaintManager().SaveSnapshot(screenshot)) {
                std::fprintf(stderr, "vortelin: cannot write %s\n", screenshot.c_str());
                exitCode = 1;
            }
            if (figures) {
                // The read's result drawn now, not whenever the next frame comes.
                frame.PaintNow();
                platform::StartupFigures::Mark("read drawn");
                platform::StartupFigures::Print(stdout);
                std::printf("shown rss_kb=%ld\n", platform::StartupFigures::ResidentKilobytes());
                std::fflush(stdout);
                if (openAll) OpenAll(frame);
                std::fflush(stdout);
            }
            frame.Close();
        };
    }
    auto frame = std::make_unique<shell::MainFrame>(std::move(options));
    if (frame->CreateMainWindow() == kit::WindowHandle::None) {
        const std::string& why = frame->GetLayoutError();
        std::fprintf(stderr, "vortelin: cannot create the main window: %s\n",
                     why.empty() ? "no window system" : why.c_str());
        return 1;
    }
    if (!frame->ExtraLanguageError().empty()) {
        std::fprintf(stderr, "vortelin: %s\n", frame->ExtraLanguageError().c_str());
        exitCode = 1;
    }
    std::optional<platform::ShowRequestListener> showRequests;
    if (instance) {
        const kit::WindowHandle window = frame->GetHWND();
        showRequests.emplace(instance->showRequestPath(),
                             [window] { kit::PostMessage(window, shell::kMsgShowRequested); });
    }
    // From here on the window owns itself and goes with its final message.
    frame.release();
    kit::CPaintManagerUI::MessageLoop();
    kit::CPaintManagerUI::Term();
    return exitCode;
}
