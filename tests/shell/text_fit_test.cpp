// No text of the window is cut: every page and section of the main window
// and every dialog layout, in each of the skin's languages, is drawn with the
// kit's text-fit check on. Only texts shortened on purpose (names of files
// and macros the user chose, which may be of any length) may show an ellipsis.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/page_catalogue.h"
#include "kit/core/window_impl_base.h"
#include "shell/device_page.h"
#include "shell/localisation.h"
#include "shell/main_frame.h"
#include "kit/ui_lib.h"
#include "shell_test_support.h"
#include "test_support.h"

namespace shell {
namespace {

using namespace std::chrono_literals;

// Controls whose texts are the user's own names, ellipsised when long.
bool EllipsisAllowed(const kit::CPaintManagerUI::ClippedText& t) {
    // Passing needs both conditions: an ellipsis in a listed control. A hard cut is reported even
    // in device_combo.
    static const std::set<std::string> kNames = {"device_combo"};
    return t.ellipsised && kNames.count(t.control) > 0;
}

// Puts each recorded cut on its own indented line, after the count in the failure message.
std::string Describe(const std::vector<std::string>& cuts) {
    std::ostringstream out;
    for (const std::string& c : cuts) out << "\n  " << c;
    return out.str();
}

// Every TabLayout that is visible now, outermost first.
std::vector<kit::CTabLayoutUI*> VisibleTabLayouts(kit::CPaintManagerUI& pm) {
    std::vector<kit::CTabLayoutUI*> found;
    // The set of layouts that pass IsVisibleInTree changes with the current selection, so callers
    // collect them again after each page is chosen.
    pm.GetRoot()->ForEach([&](kit::CControlUI& c) {
        if (auto* tabs = dynamic_cast<kit::CTabLayoutUI*>(&c); tabs && c.IsVisibleInTree()) found.push_back(tabs);
    });
    return found;
}

class TextFitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // EnsureApp makes the offscreen application once per process and must come before any
        // window exists; the resource path tells the paint manager where the skin is.
        test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
    }
    // Draws the window with the check on and notes what does not fit.
    void Check(kit::CPaintManagerUI& pm, const std::string& where) {
        // The check is on only for this one drawing. Saving the snapshot draws the window, and
        // TakeClippedTexts then hands over what that drawing recorded.
        pm.SetTextFitCheck(true);
        ASSERT_TRUE(pm.SaveSnapshot(shot_));
        for (const auto& t : pm.TakeClippedTexts()) {
            if (EllipsisAllowed(t)) continue;
            // Each entry carries the language, page and section label passed in, the control name
            // and the text, so a failure points straight at the layout.
            cuts_.push_back(where + ": " + t.control + (t.ellipsised ? " (ellipsised) " : " (cut) ") + "\"" +
                            t.text + "\"");
        }
        // Switched off again so that tab switches and event pumping between checks are not
        // measured.
        pm.SetTextFitCheck(false);
    }

    const platform::test::TempFolder folder_;
    // shot_ must stay declared after folder_, because members are initialised in declaration order
    // and shot_ reads folder_'s path; each check overwrites the same file.
    const std::string shot_ = folder_.path() + "/shot.png";
    // Gathered over the whole test and asserted once at the end, so one run lists every misfit
    // instead of stopping at the first.
    std::vector<std::string> cuts_;
};

TEST_F(TextFitTest, EveryPageAndSectionOfTheMainWindowInEveryLanguage) {
    MainFrame::Options options;
    options.skinFolder = VORTELIN_SKIN_DIR;
    options.createPage = CreateDevicePage;
    options.quitOnDestroy = false;
    options.languageSettingFile = std::nullopt;
    platform::DeviceInterfaceNotifier::Options watch;
    // The notifier ignores the system's devices and watches only this test's temporary folder, and
    // no language settings file is used, so the window starts the same on every machine.
    watch.watchSystem = false;
    watch.virtualBusDir = folder_.path();
    options.notifier = watch;
    auto* frame = new MainFrame(std::move(options));
    // CreateMainWindow returns WindowHandle::None when it fails.
    ASSERT_NE(frame->CreateMainWindow(), kit::WindowHandle::None);
    kit::CPaintManagerUI& pm = frame->GetPaintManager();
    // Waits up to the default ten seconds for the frame's worker to stop before drawing, then
    // pumps 100 ms more.
    ASSERT_TRUE(test::PumpUntil([&] { return !frame->IsWorkerRunning(); }));
    test::Pump(100ms);

    auto* languages = dynamic_cast<kit::CContainerUI*>(pm.FindControl("language_option"));
    ASSERT_NE(languages, nullptr);
    auto* pages = dynamic_cast<kit::CTabLayoutUI*>(pm.FindControl("tab_switch"));
    ASSERT_NE(pages, nullptr);
    // Fifteen languages are expected; the dialog test expects the same count in the skin's
    // Languages folder.
    ASSERT_EQ(languages->GetCount(), 15);
    for (int l = 0; l < languages->GetCount(); ++l) {
        kit::CControlUI* language = languages->GetItemAt(l);
        // The short pump after activation lets the language switch be handled before the pages are
        // drawn.
        language->Activate();
        test::Pump(10ms);
        for (int p = 0; p < pages->GetCount(); ++p) {
            pages->SelectItem(p);
            // The option's user data plus the page's control name label every cut found on this
            // page.
            const std::string page = language->GetUserData() + " " + pages->GetItemAt(p)->GetName();
            // Each section of the page: the innermost visible tab layouts in turn.
            std::vector<kit::CTabLayoutUI*> sections = VisibleTabLayouts(pm);
            // The page switcher is visible on every page, so it is removed; otherwise each page
            // would cycle through every page again.
            sections.erase(std::remove(sections.begin(), sections.end(), pages), sections.end());
            // A page with no inner tab layout is drawn once, as it is.
            if (sections.empty()) Check(pm, page);
            for (kit::CTabLayoutUI* tabs : sections) {
                // The section's selection is saved and restored, so later pages and languages
                // start from the window's own choice.
                const int chosen = tabs->GetCurSel();
                for (int s = 0; s < tabs->GetCount(); ++s) {
                    tabs->SelectItem(s);
                    Check(pm, page + " " + tabs->GetName() + "=" + std::to_string(s));
                }
                tabs->SelectItem(chosen);
            }
        }
    }
    EXPECT_TRUE(cuts_.empty()) << cuts_.size() << " texts do not fit:" << Describe(cuts_);

    const kit::WindowHandle handle = frame->GetHWND();
    // The handle is taken before Close so the pump can wait, up to ten seconds, until the window
    // is gone.
    frame->Close();
    test::PumpUntil([&] { return !kit::IsWindow(handle); });
}

// A dialog's layout as the program opens it (controls only the program
// makes are left out).
class LayoutWindow : public kit::WindowImplBase {
  public:
    explicit LayoutWindow(std::string file) : file_(std::move(file)) {}

  protected:
    std::string GetSkinFolder() override { return VORTELIN_SKIN_DIR; }
    // Loads the layout from the skin's XML folder, for example "XML/Toast.xml".
    std::string GetSkinFile() override { return "XML/" + file_; }
    std::string GetWindowClassName() const override { return "TextFitLayout"; }
    // Does nothing, which suits a window that lives on the test's stack and is ended with
    // DestroyWindow.
    void OnFinalMessage(kit::WindowHandle) override {}

  private:
    std::string file_;
};

TEST_F(TextFitTest, EveryDialogInEveryLanguage) {
    const std::vector<std::string> dialogs = {"KeyEdit_Quoll.xml", "MarcoEdit_Quoll.xml", "MessageBox.xml",
                                              "ProgressBox.xml",   "MarcoNameMenu.xml",   "MarcoContentMenu.xml",
                                              "UnappliedEdits.xml", "Toast.xml"};
    // Texts the program puts into a dialog's control, each checked there.
    const std::multimap<std::string, std::pair<std::string, std::string>> shownLater = {
        {"ProgressBox.xml", {"progress_title", "*615"}}, {"ProgressBox.xml", {"progress_text", "*616"}},
        {"Toast.xml", {"toast_text", "*611"}},           {"Toast.xml", {"toast_text", "*612"}},
        {"Toast.xml", {"toast_text", "*613"}},           {"Toast.xml", {"toast_text", "*614"}},
        {"Toast.xml", {"toast_text", "*617"}},           {"Toast.xml", {"toast_text", "*618"}},
        {"MarcoEdit_Quoll.xml", {"name_limit_Quoll", "*610"}}};
    std::vector<std::string> languages;
    // The languages are the file names in the skin's Languages folder, sorted so every run goes in
    // the same order.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VORTELIN_SKIN_DIR) + "Languages"))
        languages.push_back(entry.path().filename().string());
    std::sort(languages.begin(), languages.end());
    ASSERT_EQ(languages.size(), 15u);
    for (const std::string& dialog : dialogs) {
        LayoutWindow window(dialog);
        ASSERT_NE(window.Create(kit::WindowHandle::None, "TextFit", 0, 0), kit::WindowHandle::None) << dialog;
        kit::CPaintManagerUI& pm = window.GetPaintManager();
        for (const std::string& language : languages) {
            // Each language is applied to the window that is already open, so each layout is
            // loaded once and measured in every language.
            ASSERT_TRUE(Localisation::ApplyLanguage(window, pm, language)) << language;
            std::vector<kit::CTabLayoutUI*> sections = VisibleTabLayouts(pm);
            // As in the main window test, a layout that has sections is checked only through its
            // sections.
            if (sections.empty()) Check(pm, language + " " + dialog);
            const auto [from, to] = shownLater.equal_range(dialog);
            for (auto it = from; it != to; ++it) {
                kit::CControlUI* control = pm.FindControl(it->second.first);
                ASSERT_NE(control, nullptr) << dialog << " " << it->second.first;
                // The control is marked as taking a resource text before the entry's text is set;
                // each text gets its own Check.
                control->SetResourceText(true);
                control->SetText(it->second.second);
                Check(pm, language + " " + dialog + " " + it->second.second);
            }
            for (kit::CTabLayoutUI* tabs : sections)
                for (int s = 0; s < tabs->GetCount(); ++s) {
                    // Every page of each section is drawn and labelled with the section's name and
                    // index.
                    tabs->SelectItem(s);
                    Check(pm, language + " " + dialog + " " + tabs->GetName() + "=" + std::to_string(s));
                }
        }
        // Each dialog window is destroyed before the next one is created; all cuts are reported
        // together at the end.
        window.DestroyWindow();
    }
    EXPECT_TRUE(cuts_.empty()) << cuts_.size() << " texts do not fit:" << Describe(cuts_);
}

}  // namespace
}  // namespace shell
