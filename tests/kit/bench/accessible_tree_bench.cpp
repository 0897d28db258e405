// Building the accessibility tree of the main window with all six device
// pages (goal: at most 10 ms for the first complete walk, which creates every
// interface), and what accessibility costs while no assistive technology
// listens (goal: nothing: no interface made).
//
// The pages are stand-ins the size of a full settings page (sliders, option
// rows, combos, buttons, labels), since the real ones belong to the program.
#include <QAccessible>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/host_widget.h"
#include "kit/ui_lib.h"

namespace {

std::unique_ptr<kit::CControlUI> MakePage(std::string_view className) {
    auto page = std::make_unique<kit::CVerticalLayoutUI>();
    page->SetName(std::string(className));
    for (int row = 0; row < 8; ++row) {
        auto* line = page->Emplace<kit::CHorizontalLayoutUI>();
        line->SetName("row_" + std::to_string(row));
        line->Emplace<kit::CLabelUI>()->SetText("Setting " + std::to_string(row));
        auto* slider = line->Emplace<kit::CSliderUI>();
        slider->SetName("slider_" + std::to_string(row));
        slider->SetToolTip("Level");
        for (int i = 0; i < 6; ++i) {
            auto* option = line->Emplace<kit::COptionUI>();
            option->SetGroup("group_" + std::to_string(row));
            option->SetText(std::to_string(i + 1));
        }
        auto* combo = line->Emplace<kit::CComboUI>();
        for (int i = 0; i < 6; ++i) combo->AddItem("Choice " + std::to_string(i));
        line->Emplace<kit::CButtonUI>()->SetText("Apply");
    }
    return page;
}

class MainWindow : public kit::WindowImplBase {
public:
    std::unique_ptr<kit::CControlUI> CreateControl(std::string_view className) override {
        if (className.substr(0, 4) == "Keyb" || className.substr(0, 5) == "Mouse") return MakePage(className);
        return nullptr;
    }
    // Counts the controls that ForEach visits from the root.
    int Count() {
        int n = 0;
        m_pm.GetRoot()->ForEach([&](kit::CControlUI&) { ++n; });
        return n;
    }
    // A nonzero accessible id marks a control that has an interface, so this counts how many
    // interfaces were made.
    int WithInterface() {
        int n = 0;
        m_pm.GetRoot()->ForEach([&](kit::CControlUI& c) { n += c.GetAccessibleId() != 0; });
        return n;
    }

protected:
    std::string GetSkinFolder() override { return VORTELIN_SKIN_DIR; }
    std::string GetSkinFile() override { return "XML/main_frame.xml"; }
    std::string GetWindowClassName() const override { return "BenchMainWindow"; }
};

// Everything a screen reader reads of each object; returns the object count.
int Walk(QAccessibleInterface* iface) {
    // Reading role, name, description, state and rect makes the first walk create each interface
    // as a screen reader would. n starts at 1 for iface itself, so the result counts iface and all
    // its descendants.
    int n = 1;
    (void)iface->role();
    (void)iface->text(QAccessible::Name);
    (void)iface->text(QAccessible::Description);
    (void)iface->state();
    (void)iface->rect();
    for (int i = 0; i < iface->childCount(); ++i) n += Walk(iface->child(i));
    return n;
}

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Uses the window as a user would while nobody listens. Forty Tab key-downs move focus and every
// Slider is set to 50. The language combo and option change only if the skin has controls of those
// names, and processEvents then runs whatever the changes queued.
void Exercise(MainWindow& window) {
    kit::CPaintManagerUI& pm = window.GetPaintManager();
    for (int i = 0; i < 40; ++i) window.SendMessage(kit::WM_KEYDOWN, kit::VK_TAB, 1);
    for (auto* slider : pm.FindSubControlsByClass(pm.GetRoot(), "Slider"))
        static_cast<kit::CSliderUI*>(slider)->SetValue(50);
    if (auto* combo = static_cast<kit::CComboUI*>(pm.FindControl("language_combo"))) combo->SelectItem(2);
    if (auto* option = static_cast<kit::COptionUI*>(pm.FindControl("language_3"))) option->Selected(true);
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    // Runs without a display unless the caller already chose a platform, since an existing
    // QT_QPA_PLATFORM is left alone.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    kit::CPaintManagerUI::Initialize(argc, argv);

    // Nobody listening: the window is used as usual and nothing is made.
    {
        // This is measured before any interface is queried in this process, so the count reflects
        // ordinary use alone.
        MainWindow window;
        window.Create(kit::WindowHandle::None, "bench", kit::WS_POPUP, 0);
        window.ShowWindow(true, false);
        window.GetPaintManager().UpdateLayout();
        Exercise(window);
        std::printf("accessible tree bench: nobody listening: %d controls used, %d interfaces made (goal: 0)\n",
                    window.Count(), window.WithInterface());
        window.DestroyWindow();
    }

    std::vector<double> cold, warm;
    int objects = 0, controls = 0;
    // Each of nine runs builds a fresh window, so the first walk always starts from a tree with no
    // interfaces made. The second walk over the same tree times reading them again.
    for (int run = 0; run < 9; ++run) {
        MainWindow window;
        window.Create(kit::WindowHandle::None, "bench", kit::WS_POPUP, 0);
        window.ShowWindow(true, false);
        window.GetPaintManager().UpdateLayout();
        controls = window.Count();
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.GetHostWidget());
        auto start = std::chrono::steady_clock::now();
        objects = Walk(root);
        cold.push_back(Ms(start));
        start = std::chrono::steady_clock::now();
        Walk(root);
        warm.push_back(Ms(start));
        window.DestroyWindow();
        // Lets the destroyed window's queued work finish before the next run builds another.
        QApplication::processEvents();
    }
    // With nine sorted samples, index size/2 = 4 is the median and back() is the worst.
    std::sort(cold.begin(), cold.end());
    std::sort(warm.begin(), warm.end());
    std::printf("accessible tree bench: %d controls, %d accessible objects; first walk median %.2f ms, worst %.2f ms "
                "(goal <= 10 ms); walk again median %.2f ms\n",
                controls, objects, cold[cold.size() / 2], cold.back(), warm[warm.size() / 2]);
    return 0;
}
