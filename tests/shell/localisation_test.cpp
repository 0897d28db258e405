// Languages: look-up rules, choosing a language with the options and the
// drop-down, the font switch and what the pages are told.

#include "shell/localisation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "shell/locale_language.h"
#include "shell/main_frame.h"
#include "shell/shell_messages.h"
#include "shell_test_support.h"
#include "support/virtual_quoll.h"

namespace shell {
namespace {

using namespace std::chrono_literals;

class LocalisationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
        Open(Options());
    }
    void TearDown() override {
        Close();
    }

    // The test skin, no device watching, the language kept in this test's own folder.
    MainFrame::Options Options() const {
        MainFrame::Options options;
        options.skinFolder = VORTELIN_TEST_DATA "/skin/";
        options.notifier.reset();
        options.quitOnDestroy = false;
        options.languageSettingFile = settings_ + "/vortelin/language";
        options.systemLocale = "C.UTF-8";
        return options;
    }
    void Open(MainFrame::Options options) {
        kit::CResourceManager::GetInstance().ResetTextMap();
        Localisation::SetCurrentLanguageName("");
        frame_ = new MainFrame(std::move(options));
        ASSERT_NE(frame_->CreateMainWindow(), kit::WindowHandle::None);
        frame_->GetPaintManager().AddNotifier(&recorder_);
        ASSERT_TRUE(test::PumpUntil([&] { return recorder_.Count(kNotifyUpdateProfile) > 0; }));
        recorder_.events.clear();
    }
    void Close() {
        if (!frame_) return;
        const kit::WindowHandle handle = frame_->GetHWND();
        frame_->GetPaintManager().RemoveNotifier(&recorder_);
        frame_->Close();
        test::PumpUntil([&] { return !kit::IsWindow(handle); });
        frame_ = nullptr;
        kit::CResourceManager::GetInstance().ResetTextMap();
    }
    std::string Kept() const {
        std::ifstream in(settings_ + "/vortelin/language");
        std::string line;
        std::getline(in, line);
        return line;
    }

    const platform::test::TempFolder settingsFolder_;
    const std::string settings_ = settingsFolder_.path();
    void Click(const std::string& name) {
        kit::CPaintManagerUI& pm = frame_->GetPaintManager();
        pm.SendNotify(pm.FindControl(name), kit::DUI_MSGTYPE_CLICK);
    }

    MainFrame* frame_ = nullptr;
    test::NotifyRecorder recorder_;
};

TEST_F(LocalisationTest, StartsInTheFirstLanguageChoice) {
    EXPECT_EQ(frame_->GetWindowTitle(), "Title A");
    EXPECT_EQ(Localisation::CurrentLanguageName(), "Alpha");
    EXPECT_EQ(Localisation::CachedMacroTexts()[0], "Record A");
    EXPECT_EQ(Localisation::CachedMacroTexts()[4], "Steps A");
    // The map holds the fonts of the existing choices that name a known font.
    ASSERT_EQ(frame_->LanguageFontMap().size(), 2u);
    EXPECT_EQ(frame_->LanguageFontMap().at(11).sFontName, "FaceB");
}

TEST_F(LocalisationTest, LookUpFallsBackToTheKey) {
    EXPECT_EQ(Localisation::LookUp(""), "");
    EXPECT_EQ(Localisation::LookUp("*999"), "*999");
    EXPECT_EQ(Localisation::LookUp("*088"), "Title A");
}

TEST_F(LocalisationTest, ChoosingALanguageKeepsTextsTheNewFileLacks) {
    Click("language_2");
    EXPECT_EQ(frame_->GetWindowTitle(), "Titel B");          // attributes in any order and case
    EXPECT_EQ(Localisation::LookUp("*054"), "Links B");      // element name in any case
    EXPECT_EQ(Localisation::LookUp("*301"), "Only in A");    // missing in B
    EXPECT_EQ(Localisation::LookUp("*055"), "Right A");      // not a Text element in B
    EXPECT_EQ(Localisation::LookUp("*056"), "Middle A");     // a Text without value
    EXPECT_EQ(Localisation::CurrentLanguageName(), "Beta");  // the choice's text, looked up
    EXPECT_EQ(Localisation::CachedMacroTexts()[0], "Aufnahme B");
    EXPECT_EQ(Localisation::CachedMacroTexts()[1], "Stop A");
    ASSERT_TRUE(test::PumpUntil([&] { return recorder_.Count(kNotifyChangeLanguage) == 1; }));
    auto* combo =
        static_cast<kit::CComboUI*>(frame_->GetPaintManager().FindControl("language_combo"));
    EXPECT_EQ(combo->GetCurSel(), 1);  // the drop-down shows it too, without choosing again
    EXPECT_EQ(recorder_.Count(kit::DUI_MSGTYPE_ITEMSELECT), 0);

    // A malformed file changes nothing but the name.
    Click("language_3");
    EXPECT_EQ(frame_->GetWindowTitle(), "Titel B");
}

TEST_F(LocalisationTest, LanguageChoiceSwitchesEveryOtherFontToItsFace) {
    kit::CPaintManagerUI& pm = frame_->GetPaintManager();
    Click("language_2");
    EXPECT_EQ(pm.GetDefaultFontInfo().sFontName, "FaceB");
    EXPECT_EQ(pm.GetDefaultFontInfo().iSize, 15);
    const kit::TFontInfo* title = pm.GetFontInfo(1);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->sFontName, "FaceB");
    EXPECT_EQ(title->iSize, 20);
    EXPECT_TRUE(title->bBold);
    EXPECT_TRUE(title->bItalic);
    EXPECT_FALSE(title->bUnderline);
    EXPECT_EQ(pm.GetFontInfo(0)->sFontName, "FaceB");
    // The language choices' own fonts stay as they are.
    EXPECT_EQ(pm.GetFontInfo(10)->sFontName, "FaceA");

    // A choice whose font index has no font leaves the fonts alone.
    Click("language_3");
    EXPECT_EQ(pm.GetDefaultFontInfo().sFontName, "FaceB");
}

// The header's drop-down chooses as the list does: the pages are told (they
// relabel their buttons) and the fonts follow the script.
TEST_F(LocalisationTest, DropDownChoosesTheLanguageAsTheListDoes) {
    auto* combo =
        static_cast<kit::CComboUI*>(frame_->GetPaintManager().FindControl("language_combo"));
    combo->SelectItem(1);
    EXPECT_EQ(frame_->GetWindowTitle(), "Titel B");
    EXPECT_EQ(Localisation::CurrentLanguageName(), "Beta");
    EXPECT_EQ(frame_->GetPaintManager().GetDefaultFontInfo().sFontName, "FaceB");
    // The options show the same language.
    auto* option =
        static_cast<kit::COptionUI*>(frame_->GetPaintManager().FindControl("language_2"));
    EXPECT_TRUE(option->IsSelected());
    ASSERT_TRUE(test::PumpUntil([&] { return recorder_.Count(kNotifyChangeLanguage) == 1; }));
    EXPECT_EQ(combo->GetCurSel(), 1);
}

TEST_F(LocalisationTest, TheChosenLanguageIsKeptAndTheNextStartSpeaksIt) {
    EXPECT_EQ(Kept(), "");  // starting chooses nothing
    Click("language_2");
    EXPECT_EQ(Kept(), "B.xml");
    Click("language_3");  // a file that does not load is not kept
    EXPECT_EQ(Kept(), "B.xml");

    Close();
    MainFrame::Options options = Options();
    options.systemLocale = "de_DE.UTF-8";  // a kept choice comes before the system's language
    Open(std::move(options));
    EXPECT_EQ(frame_->GetWindowTitle(), "Titel B");
    EXPECT_EQ(Localisation::CurrentLanguageName(), "Beta");
    EXPECT_TRUE(
        static_cast<kit::COptionUI*>(frame_->GetPaintManager().FindControl("language_2"))->IsSelected());
    EXPECT_EQ(frame_->GetPaintManager().GetDefaultFontInfo().sFontName, "FaceB");

    // The drop-down's choice is kept too; a file given to the program is not.
    static_cast<kit::CComboUI*>(frame_->GetPaintManager().FindControl("language_combo"))->SelectItem(0);
    EXPECT_EQ(Kept(), "A.xml");
    Close();
    options = Options();
    options.extraLanguageFile = VORTELIN_TEST_DATA "/skin/Languages/B.xml";
    Open(std::move(options));
    EXPECT_EQ(frame_->GetWindowTitle(), "Titel B");
    EXPECT_EQ(Kept(), "A.xml");

    // A kept name that the skin has no choice for, or that names a path, counts for nothing.
    for (const char* kept : {"Missing.xml\n", "../Languages/B.xml\n"}) {
        Close();
        std::ofstream(settings_ + "/vortelin/language") << kept;
        Open(Options());
        EXPECT_EQ(frame_->GetWindowTitle(), "Title A") << kept;
    }
}

TEST(LocaleLanguage, TheSystemLocaleNamesTheSkinsLanguageFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"fr_CA.UTF-8", "CA-French.xml"}, {"fr_BE.UTF-8", "EU-French.xml"}, {"fr", "EU-French.xml"},
        {"sv_FI.UTF-8", "Finland.xml"},   {"sv_SE", "Sweden.xml"},          {"zh_TW.UTF-8", "TC.xml"},
        {"zh_HK", "TC.xml"},              {"zh_CN.GB18030", "SC.xml"},      {"de_AT.UTF-8@euro", "Germany.xml"},
        {"nb_NO.UTF-8", "Norway.xml"},    {"pt_BR", "Portuguese.xml"},      {"en-GB", "English.xml"},
        {"th_TH", "Thailand.xml"},        {"C.UTF-8", ""},                  {"POSIX", ""},
        {"fi_FI.UTF-8", ""},              {"frr_DE", ""},                   {"", ""},
    };
    for (auto [locale, file] : cases) EXPECT_EQ(LocaleLanguage::FileFor(locale), file) << locale;
}

// Without a kept choice the system's language starts the program when the
// skin has it, else English.
TEST(StartLanguage, TheSystemLanguageStartsTheProgramWhenTheSkinHasIt) {
    test::EnsureApp();
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "Deutsch"}, {"zh_TW.UTF-8", "\u7e41\u9ad4\u4e2d\u6587"}, {"C.UTF-8", "English"},
        {"POSIX", "English"},       {"", "English"},   {"fi_FI.UTF-8", "English"}};
    for (auto [locale, name] : cases) {
        kit::CResourceManager::GetInstance().ResetTextMap();
        MainFrame::Options options;
        options.skinFolder = VORTELIN_SKIN_DIR;
        options.notifier.reset();
        options.quitOnDestroy = false;
        options.languageSettingFile.reset();
        options.systemLocale = locale;
        auto* frame = new MainFrame(std::move(options));
        ASSERT_NE(frame->CreateMainWindow(), kit::WindowHandle::None);
        EXPECT_EQ(Localisation::CurrentLanguageName(), name) << locale;
        const kit::WindowHandle handle = frame->GetHWND();
        frame->Close();
        test::PumpUntil([&] { return !kit::IsWindow(handle); });
    }
    kit::CResourceManager::GetInstance().ResetTextMap();
}

TEST_F(LocalisationTest, MouseButtonCaptions) {
    const std::pair<int, const char*> buttons[] = {
        {1, "Left A"},     {2, "Right A"}, {4, "Middle A"}, {8, "Back A"},
        {16, "Forward A"}, {3, ""},        {0, ""},         {32, ""}};
    for (auto [bit, text] : buttons) EXPECT_EQ(Localisation::MouseButtonCaption(bit), text) << bit;
    const std::pair<int, const char*> events[] = {
        {33, "Left A"},    {161, "Left A"},    {34, "Right A"}, {162, "Right A"},
        {36, "Middle A"},  {164, "Middle A"},  {40, "Back A"},  {168, "Back A"},
        {48, "Forward A"}, {176, "Forward A"}, {32, ""},        {160, ""}};
    for (auto [code, text] : events)
        EXPECT_EQ(Localisation::MacroMouseEventCaption(code), text) << code;
}

}  // namespace
}  // namespace shell
