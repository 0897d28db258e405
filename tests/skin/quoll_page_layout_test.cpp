// The Quoll page's layout against what the page's code relies on: every named
// control with its class, the six sections in their order, the user data and
// ranges, the hidden and disabled controls, and texts only through keys that
// the language files define.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/control/combo_ui.h"
#include "kit/control/option_ui.h"
#include "kit/control/progress_ui.h"
#include "kit/layout/vertical_layout_ui.h"
#include "kit/ui_lib.h"
#include "layout_text.h"

namespace {

const std::string kSkin = VORTELIN_SKIN_DIR;
const std::string kLayout = kSkin + "/XML/MousePage_Quoll.xml";

// Stands in for the page's sub-page classes, recording what it was offered.
class SubPages : public kit::IDialogBuilderCallback {
public:
    // The builder calls this for class names it cannot create itself. Each call is recorded in
    // order and answered with an empty vertical layout named after the class, so a test can find
    // the placeholder by that name.
    std::unique_ptr<kit::CControlUI> CreateControl(std::string_view className) override {
        offered.emplace_back(className);
        auto page = std::make_unique<kit::CVerticalLayoutUI>();
        page->SetName(std::string(className));
        return page;
    }
    std::vector<std::string> offered;
};

class QuollPageLayout : public ::testing::Test {
protected:
    // argc and argv are static so they outlive this call; initialisation runs only while no
    // QApplication exists, so once per process.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "quoll_page_layout_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) kit::CPaintManagerUI::Initialize(argc, argv);
    }
    // Builds the page with subPages_ as the callback; a failed build fails every test with the
    // builder's error, and warnings are kept for the first test.
    void SetUp() override {
        pm_.SetResourceRoot(kSkin);
        kit::CDialogBuilder builder;
        auto root = builder.Create(kLayout, &subPages_, &pm_);
        ASSERT_TRUE(root) << builder.GetLastError();
        warnings_ = builder.GetWarnings();
        pm_.SetInitSize(1023, 644);
        // The paint manager takes ownership of the built tree.
        pm_.AttachDialog(std::move(root));
    }
    kit::CControlUI* Find(const std::string& name) { return pm_.FindControl(name); }
    template <typename T>
    T* As(const std::string& name, const char* interface) {
        kit::CControlUI* c = Find(name);
        return c ? static_cast<T*>(c->GetInterface(interface)) : nullptr;
    }

    kit::CPaintManagerUI pm_;
    SubPages subPages_;
    std::vector<std::string> warnings_;
};

// True when ancestor lies anywhere above control; a null control, or control equal to ancestor,
// gives false.
bool IsInside(const kit::CControlUI* control, const kit::CControlUI* ancestor) {
    for (const kit::CControlUI* c = control; c; c = c->GetParent())
        if (c->GetParent() == ancestor) return true;
    return false;
}

// Example: ("profile%d_Quoll", 2) gives "profile2_Quoll"; output past 95 characters is cut.
std::string Numbered(const char* pattern, int n) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

TEST_F(QuollPageLayout, BuildsCleanlyAndOffersTheSubPagesInSectionOrder) {
    // The streamed front() is evaluated only when the expectation fails, which is when warnings_
    // is non-empty.
    EXPECT_TRUE(warnings_.empty()) << warnings_.front();
    // Offered in section order, the same order as wrapped below.
    EXPECT_EQ(subPages_.offered,
              (std::vector<std::string>{"MacroSettingFolderPage_Quoll", "UartLedSettingPage_Quoll", "FireMacroSettingPage_Quoll"}));
    auto* sections = As<kit::CTabLayoutUI>("Setting_switch_Quoll", "TabLayout");
    ASSERT_TRUE(sections);
    ASSERT_EQ(sections->GetCount(), 6);
    // Each sub-page sits alone in a wrapper, so a page the kit cannot create
    // never shifts the sections after it.
    const std::pair<int, const char*> wrapped[] = {
        {1, "MacroSettingFolderPage_Quoll"}, {3, "UartLedSettingPage_Quoll"}, {5, "FireMacroSettingPage_Quoll"}};
    for (const auto& [index, page] : wrapped) {
        auto* wrapper = static_cast<kit::CContainerUI*>(sections->GetItemAt(index)->GetInterface("Container"));
        ASSERT_TRUE(wrapper) << index;
        ASSERT_EQ(wrapper->GetCount(), 1) << index;
        EXPECT_EQ(wrapper->GetItemAt(0)->GetName(), page);
    }
    // Sections 0, 2 and 4 hold the page's own controls.
    EXPECT_TRUE(IsInside(Find("profile_page_Quoll"), sections->GetItemAt(0)));
    EXPECT_TRUE(IsInside(Find("result_DPI1_slider_Quoll"), sections->GetItemAt(2)));
    EXPECT_TRUE(IsInside(Find("result_LED_mode_rainbow_Quoll"), sections->GetItemAt(4)));
}

TEST_F(QuollPageLayout, EveryControlThePageLooksUpHasItsClass) {
    std::vector<std::pair<std::string, const char*>> expected = {
        {"device_Mouse_Quoll_page", "VerticalLayout"}, {"profile_page_Quoll", "VerticalLayout"},
        {"profile_Quoll", "Button"}, {"marco_manager_Quoll", "Button"}, {"advanced_Settings_Quoll", "Button"},
        {"led_Settings_Quoll", "Button"}, {"fire_macro_Settings_Quoll", "Button"}, {"save_data_Quoll", "Button"},
        {"import_data_Quoll", "Button"}, {"web_data_Quoll", "Button"},
        {"result_DPI_count_setting_Quoll", "Combo"}, {"mouse_system_speed_Quoll", "Slider"},
        {"mouse_system_double_speed_Quoll", "Slider"}, {"mouse_system_screen_speed_Quoll", "Slider"},
        {"result_mouse_system_iscontrol_Quoll", "CheckBox"}, {"result_mouse_system_isscreen_Quoll", "CheckBox"},
        {"result_default_mouse_system_Quoll", "Button"}, {"pointer_hint_Quoll", "Label"},
        {"result_LED_mode_DPI_color_breath_Quoll", "Option"}, {"result_LED_mode_Colorful_light_Quoll", "Option"},
        {"result_LED_mode_rainbow_Quoll", "Option"}, {"result_LED_mode_flow_light_Quoll", "Option"},
        {"result_LED_mode_waltz_Quoll", "Option"}, {"result_LED_mode_4_seasons_Quoll", "Option"},
        {"result_LED_mode_off_Quoll", "Option"}, {"result_LED_light_all_Quoll", "Option"},
        {"result_LED_light_half_Quoll", "Option"}, {"result_mode_speed_Quoll", "Slider"},
        {"mouse_led_gif_Quoll", "GifAnim"}, {"mouse_led_gif_button_Quoll", "Control"}};
    // Numbered controls: 3 profiles, then 12 key rows, 7 DPI levels and 4 report rates in the
    // loops below.
    for (int n = 1; n <= 3; ++n) {
        expected.push_back({Numbered("profile%d_Quoll", n), "Button"});
        expected.push_back({Numbered("option_profile%d_Quoll", n), "Option"});
        expected.push_back({Numbered("reset_data_Quoll_%d", n), "Button"});
        expected.push_back({Numbered("result_fire_count%d_Quoll", n), "Edit"});
        expected.push_back({Numbered("result_fire_time%d_Quoll", n), "Edit"});
        expected.push_back({Numbered("result_fire_continue%d_Quoll", n), "CheckBox"});
    }
    for (int n = 1; n <= 12; ++n) {
        expected.push_back({Numbered("profile_key_icon_Quoll_%d", n), "Button"});
        expected.push_back({Numbered("profile_key_Quoll_%d", n), "Button"});
    }
    for (int n = 1; n <= 7; ++n) {
        expected.push_back({Numbered("result_DPI%d_check_Quoll", n), "Option"});
        expected.push_back({Numbered("result_DPI%d_slider_Quoll", n), "Slider"});
        expected.push_back({Numbered("result_DPI%d_edit_Quoll", n), "Label"});
        expected.push_back({Numbered("result_DPI%d_color_Quoll", n), "Button"});
    }
    for (int k = 1; k <= 4; ++k) {
        expected.push_back({Numbered("result_report_rate%d_Quoll", k), "Option"});
        expected.push_back({Numbered("result_report_icon_rate%d_Quoll", k), "Button"});
    }
    for (const auto& [name, interface] : expected) {
        kit::CControlUI* c = Find(name);
        ASSERT_TRUE(c) << name << " missing";
        // On failure the message names the class the control really has.
        EXPECT_TRUE(c->GetInterface(interface)) << name << " is a " << c->GetClass() << ", not a " << interface;
    }
}

TEST_F(QuollPageLayout, KeyRowsIconsAndRateIconsCarryTwoImages) {
    auto* keys = As<kit::CContainerUI>("profile_page_Quoll", "Container");
    ASSERT_TRUE(keys);
    // The page counts the rows when the text is empty.
    EXPECT_EQ(keys->GetText(), "");
    EXPECT_EQ(keys->GetCount(), 12);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_TRUE(IsInside(Find(Numbered("profile_key_Quoll_%d", n)), keys)) << n;
        EXPECT_EQ(Find(Numbered("profile_key_Quoll_%d", n))->GetText(), "") << n;
    }
    std::vector<std::string> swapped = {"profile1_Quoll", "profile2_Quoll", "profile3_Quoll", "profile_Quoll",
                                        "marco_manager_Quoll", "advanced_Settings_Quoll", "led_Settings_Quoll",
                                        "fire_macro_Settings_Quoll"};
    for (int n = 1; n <= 12; ++n) swapped.push_back(Numbered("profile_key_icon_Quoll_%d", n));
    for (int k = 1; k <= 4; ++k) swapped.push_back(Numbered("result_report_icon_rate%d_Quoll", k));
    // Each must have a normal and a pushed image, and the two must differ.
    for (const std::string& name : swapped) {
        auto* button = As<kit::CButtonUI>(name, "Button");
        ASSERT_TRUE(button) << name;
        EXPECT_FALSE(button->GetNormalImage().empty()) << name;
        EXPECT_FALSE(button->GetPushedImage().empty()) << name;
        EXPECT_NE(button->GetNormalImage(), button->GetPushedImage()) << name;
    }
}

TEST_F(QuollPageLayout, UserDataRangesGroupsAndVisibilityAreWhatThePageExpects) {
    // 16 entries, trailing comma included: as many as the 0 to 15 positions of the DPI sliders
    // checked below.
    EXPECT_EQ(Find("result_DPI1_edit_Quoll")->GetUserData(),
              "400,800,1200,1600,2000,2400,3200,4000,4800,5600,6400,7200,8000,9600,12000,16000,");
    EXPECT_TRUE(Find("fire_macro_Settings_Quoll")->IsVisible());
    EXPECT_EQ(Find("fire_macro_Settings_Quoll")->GetUserData(), "7");
    EXPECT_FALSE(Find("profile_Quoll")->IsVisible());
    EXPECT_FALSE(Find("web_data_Quoll")->IsVisible());
    EXPECT_EQ(Find("web_data_Quoll")->GetUserData(), "");
    EXPECT_FALSE(Find("pointer_hint_Quoll")->IsVisible());
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(Find(Numbered("option_profile%d_Quoll", n))->IsVisible());

    struct Range {
        const char* name;
        int min, max;
    };
    std::vector<Range> ranges = {{"mouse_system_speed_Quoll", 1, 11}, {"mouse_system_double_speed_Quoll", 1, 11},
                                 {"mouse_system_screen_speed_Quoll", 1, 20}, {"result_mode_speed_Quoll", 0, 7}};
    std::vector<std::string> dpiSliders;
    for (int n = 1; n <= 7; ++n) dpiSliders.push_back(Numbered("result_DPI%d_slider_Quoll", n));
    // ranges keeps c_str() pointers into dpiSliders, so that vector is complete before this and
    // outlives the checks.
    for (const std::string& s : dpiSliders) ranges.push_back({s.c_str(), 0, 15});
    for (const Range& r : ranges) {
        auto* slider = As<kit::CProgressUI>(r.name, "Progress");
        ASSERT_TRUE(slider) << r.name;
        EXPECT_EQ(slider->GetMinValue(), r.min) << r.name;
        EXPECT_EQ(slider->GetMaxValue(), r.max) << r.name;
    }

    auto* count = As<kit::CComboUI>("result_DPI_count_setting_Quoll", "Combo");
    ASSERT_TRUE(count);
    ASSERT_EQ(count->GetCount(), 7);
    // Items read "1" through "7".
    for (int k = 0; k < 7; ++k) EXPECT_EQ(count->GetItemAt(k)->GetText(), std::to_string(k + 1));

    // A missing control or a non-option yields a string no group has, so the check fails with a
    // readable value instead of a null dereference.
    auto group = [this](const std::string& name) {
        auto* option = As<kit::COptionUI>(name, "Option");
        return option ? option->GetGroup() : std::string("(not an option)");
    };
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(group(Numbered("result_DPI%d_check_Quoll", n)), "dpi_level_Quoll");
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(group(Numbered("result_report_rate%d_Quoll", k)), "report_rate_Quoll");
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(group(Numbered("option_profile%d_Quoll", n)), "profile_option_Quoll");
    EXPECT_EQ(group("result_LED_mode_off_Quoll"), "led_mode_Quoll");
    EXPECT_EQ(group("result_LED_light_half_Quoll"), "led_extent_Quoll");

    auto* edit = As<kit::CEditUI>("result_fire_count2_Quoll", "Edit");
    ASSERT_TRUE(edit);
    // The fire count edit takes at most 2 characters and the fire time edit 4.
    EXPECT_EQ(edit->GetMaxChar(), 2);
    edit = As<kit::CEditUI>("result_fire_time3_Quoll", "Edit");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetMaxChar(), 4);

    // The hover area lies over the preview, so the pointer reaches it first.
    kit::CControlUI* hover = Find("mouse_led_gif_button_Quoll");
    EXPECT_TRUE(hover->IsFloat());
    // Floating, and a sibling of the preview, so it overlaps the preview inside the same parent.
    EXPECT_EQ(hover->GetParent(), Find("mouse_led_gif_Quoll")->GetParent());
}

// Words on screen come from the language files; what stays literal is
// figures (level and row numbers, slider ends).
TEST(QuollPageTexts, AreKeysTheEnglishFileDefinesOrFigures) {
    // Includes are expanded so the shared sections' texts count as part of the page.
    const QString xml = skin::test::LayoutTextWithIncludes(QString::fromStdString(kSkin), QString::fromStdString(kLayout));
    ASSERT_FALSE(xml.isEmpty());
    QFile english(QString::fromStdString(kSkin + "/Languages/English.xml"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    const QString texts = QString::fromUtf8(english.readAll());

    static const QRegularExpression attribute(QStringLiteral("\\b(text|tooltip)=\"([^\"]*)\""));
    static const QRegularExpression key(QStringLiteral("^\\*\\d{3}$"));
    // \d* also matches an empty value, so empty text passes as a figure.
    static const QRegularExpression figure(QStringLiteral("^\\d*$"));
    int keys = 0;
    for (auto it = attribute.globalMatch(xml); it.hasNext();) {
        const QString value = it.next().captured(2);
        if (key.match(value).hasMatch()) {
            ++keys;
            EXPECT_TRUE(texts.contains("id=\"" + value + "\"")) << value.toStdString() << " not in English.xml";
        } else {
            EXPECT_TRUE(figure.match(value).hasMatch()) << "literal text '" << value.toStdString() << "'";
        }
    }
    // A lower bound, so a layout read that finds no keys cannot pass.
    EXPECT_GT(keys, 60);
}

}  // namespace
