// The fire-macro sections of the other mouse families: the Tarsel and Vimbra
// pages in the program's window on a simulated mouse of the family (checked
// in the simulator's persisted image), and the Corvix section over a model of
// its own in a small window (checked in the model and its stage calls).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "families/corvix_fire_section.h"
#include "families/dialog_mouse_tarsel_setting.h"
#include "families/dialog_mouse_vimbra_setting.h"
#include "mouse/mouse_entry_points.h"
#include "page_test_doubles.h"
#include "platform/device_interface_notifier.h"
#include "shell/main_frame.h"
#include "shell_test_support.h"

namespace families::test {
namespace {

using namespace std::chrono_literals;
using Image = std::vector<std::uint8_t>;
using quollctl::test::VirtualQuoll;

// The Quoll preset buttons under a suffix, then the three only ten-preset families show.
std::vector<std::string> PresetButtons(const std::string& suffix) {
    // Builds the ten preset button names in a fixed order, so index p is preset p; the families
    // only show the first `presets` of them.
    std::vector<std::string> names;
    for (const char* stem :
         {"gun_AKM_", "gun_M16_", "gun_M4_", "gun_UMP9_", "gun_SCAR-L_", "gun_556mm_Fire_",
          "gun_762mm_Fire_", "gun_preset8_", "gun_preset9_", "gun_preset10_"})
        names.push_back(stem + suffix);
    return names;
}

// In the simulated mouse: records of 24 bytes (FD count A1 04 dx dy FE hi lo ...)
// and one X adjustment byte per record.
constexpr std::size_t kRecordBytes = 24;
constexpr std::size_t kGunCountAt = 1;
constexpr std::size_t kFireParameter1 = 171;
// The strip layout (Vimbra) puts its records at 290 and the classic layout (Tarsel) at 1808, 24
// bytes apart. For example, Tarsel's tenth record starts at 1808 + 24 * 9 = 2024 and ends exactly
// at the 2048-byte image's end.
std::size_t RecordAddress(bool strip, int record) {
    return (strip ? 290u : 1808u) + kRecordBytes * static_cast<std::size_t>(record);
}

// `presets` is how many of the ten preset buttons the family's page shows; the test expects the
// rest to be hidden.
struct MirrorCase {
    shell::DeviceFamily family;
    const char* suffix;
    int presets;
};

// Opens the program's main window over a simulated Quoll-family mouse for one family and drives
// its page through named controls; TearDown closes that window.
class MirrorFirePageTest : public ::testing::TestWithParam<MirrorCase> {
  protected:
    void SetUp() override {
        shell::test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
    }
    void TearDown() override { CloseMainWindow(frame_); }

    bool IsVimbra() const { return GetParam().family == shell::DeviceFamily::Vimbra; }
    std::string Name(const std::string& stem) const { return stem + GetParam().suffix; }
    // Entry points bound to the family's API, used to change the mouse directly, past the page.
    mouse::MouseEntryPoints Shared() const {
        const shell::DeviceApi& api = shell::DeviceApi::Instance();
        return IsVimbra() ? mouse::MouseEntriesOf(api.vimbra())
                          : mouse::MouseEntriesOf(api.tarsel());
    }

    // The factory answers every page tag. Only the tag matching this test's family gets a real
    // page; every other tag gets an AbsentDevice. So the `page_` assertion below proves the window
    // asked for this family's page. The colour chooser always answers 0xFF0A80F0, confirmations
    // always say yes, and messages are collected so tests can expect none.
    void Open(VirtualQuoll& mouse) {
        mouse_ = &mouse;
        const auto createPage = [this](std::string_view tag,
                                    kit::WindowHandle owner) -> std::unique_ptr<shell::DevicePage> {
            MirrorMousePage::Services services;
            services.chooseColour = [](kit::WindowHandle, kit::ARGB& colour) {
                colour = 0xFF0A80F0u;
                return true;
            };
            services.confirm = [](kit::WindowHandle, const std::string&) { return true; };
            services.inform = [this](kit::WindowHandle, const std::string& text) {
                messages_.push_back(text);
            };
            std::unique_ptr<MirrorMousePage> page;
            if (kit::EqualsNoCase(tag, "MousePageTarsel") && !IsVimbra())
                page = std::make_unique<CDialogMouseTarselSetting>(
                    owner, std::move(services), shell::DeviceApi::Instance().tarsel());
            else if (kit::EqualsNoCase(tag, "MousePageVimbra") && IsVimbra())
                page = std::make_unique<CDialogMouseVimbraSetting>(
                    owner, std::move(services), shell::DeviceApi::Instance().vimbra());
            else
                return std::make_unique<AbsentDevice>(shell::DeviceFamily::Quoll, owner);
            // The page's unique_ptr is handed back to the window, so the test keeps only this raw
            // pointer to it.
            page_ = page.get();
            return page;
        };
        ASSERT_NE(OpenMainWindow(frame_, mouse.dir(), createPage), kit::WindowHandle::None);
        ASSERT_NE(page_, nullptr);
        ASSERT_TRUE(WaitSettled());
    }

    kit::CPaintManagerUI& Pm() const { return frame_->GetPaintManager(); }
    kit::CControlUI* Control(const std::string& name) const { return Pm().FindControl(name); }
    std::string Text(const std::string& name) const {
        return Control(name) ? Control(name)->GetText() : "?";
    }
    // Pumps messages for up to 20 seconds until the page is connected, no worker runs and the page
    // body is enabled. It returns whether that happened, and callers assert on it.
    bool WaitSettled() {
        return shell::test::PumpUntil(
            [&] {
                kit::CControlUI* body = Control(Name("device_Mouse_") + "_page");
                return page_->IsConnected() && !frame_->IsWorkerRunning() && body &&
                       body->IsEnabled();
            },
            20s);
    }
    // Because these are gtest ASSERTs inside a helper, a failure ends only this helper; the test
    // itself goes on, with the failure recorded.
    void Click(const std::string& name) {
        kit::CControlUI* control = Control(name);
        ASSERT_NE(control, nullptr) << name;
        ASSERT_TRUE(control->IsEnabledInTree()) << name;
        ASSERT_TRUE(control->Activate()) << name;
    }
    // Setting the text alone is not the edit; the TEXTCHANGED notification sent next is what the
    // page reacts to.
    void Type(const std::string& name, const std::string& text) {
        auto* edit = dynamic_cast<kit::CEditUI*>(Control(name));
        ASSERT_NE(edit, nullptr) << name;
        ASSERT_TRUE(edit->IsEnabled()) << name;
        edit->SetText(text);
        Pm().SendNotify(edit, kit::DUI_MSGTYPE_TEXTCHANGED);
    }
    // Polls the simulator until it holds a full 2048-byte image that satisfies `ok`. On timeout it
    // returns the last image read, so callers check again with EXPECTs that name the byte that
    // differs.
    Image ImageWhen(const std::function<bool(const Image&)>& ok) {
        Image image;
        shell::test::PumpUntil(
            [&] {
                image = mouse_->image();
                return image.size() == 2048 && ok(image);
            },
            20s);
        return image;
    }

    VirtualQuoll* mouse_ = nullptr;
    shell::MainFrame* frame_ = nullptr;
    MirrorMousePage* page_ = nullptr;
    std::vector<std::string> messages_;
};

TEST_P(MirrorFirePageTest, EachPresetEditsItsOwnRecordAndAReadShowsTheMouse) {
    const int presets = GetParam().presets;
    VirtualQuoll mouse(IsVimbra() ? "strip" : "classic",
                       {"--family", IsVimbra() ? "vimbra" : "tarsel"});
    Open(mouse);
    const Image before = mouse.image();
    ASSERT_EQ(before.size(), 2048u);

    Click(Name("fire_macro_Settings_"));
    const std::vector<std::string> buttons = PresetButtons(GetParam().suffix);
    for (int p = 0; p < static_cast<int>(buttons.size()); ++p) {
        ASSERT_NE(Control(buttons[p]), nullptr) << buttons[p];
        EXPECT_EQ(Control(buttons[p])->IsVisible(), p < presets) << buttons[p];
    }
    // Opening the section shows the first preset, whose count is byte 1 of record 0.
    EXPECT_EQ(Text(Name("result_fire_gun_count1_")),
              std::to_string(before[RecordAddress(IsVimbra(), 0) + kGunCountAt]));

    // The last preset is one record, the family's last.
    const int last = presets - 1;
    // Picks the family's last shown preset: index 9 for Tarsel, 6 for Vimbra.
    Click(buttons[static_cast<std::size_t>(last)]);
    EXPECT_FALSE(Control(Name("result_fire_gun_count2_"))->IsVisible());
    // Tarsel: 1808 + 24 * 9 + 1 = 2025; Vimbra: 290 + 24 * 6 + 1 = 435.
    const std::size_t gunCount = RecordAddress(IsVimbra(), last) + kGunCountAt;
    EXPECT_EQ(Text(Name("result_fire_gun_count1_")), std::to_string(before[gunCount]));
    Type(Name("result_fire_gun_count1_"), "42");
    // Typed while that write runs: the request is refused, and the next
    // fire-macro write, from another preset, sends this record too.
    Type(Name("result_fire_X_Adjustment_Value1_"), "-5");
    ASSERT_TRUE(WaitSettled());
    Click(buttons[0]);
    const std::size_t firstGunCount = RecordAddress(IsVimbra(), 0) + kGunCountAt;
    Type(Name("result_fire_gun_count1_"), "41");
    // The adjustment bytes are one per record, counted from 171; Tarsel's last is at 180, Vimbra's
    // at 177.
    const std::size_t lastAdjustment = kFireParameter1 + static_cast<std::size_t>(last);
    const Image image = ImageWhen([&](const Image& i) {
        // 0xFB is -5 stored as an 8-bit two's-complement byte.
        return i[gunCount] == 42 && i[lastAdjustment] == 0xFB && i[firstGunCount] == 41;
    });
    ASSERT_EQ(image.size(), 2048u);
    EXPECT_EQ(image[gunCount], 42);
    EXPECT_EQ(image[lastAdjustment], 0xFB);
    EXPECT_EQ(image[firstGunCount], 41);
    // Nothing else of any record changed.
    for (int r = 0; r < presets; ++r)
        for (std::size_t b = 0; b < kRecordBytes; ++b) {
            const std::size_t at = RecordAddress(IsVimbra(), r) + b;
            if (at != gunCount && at != firstGunCount) {
                EXPECT_EQ(image[at], before[at]) << "record " << r << " byte " << b;
            }
        }
    // Of the adjustment bytes, only the last preset's may change.
    for (int r = 0; r < presets; ++r) {
        const std::size_t at = kFireParameter1 + static_cast<std::size_t>(r);
        EXPECT_EQ(image[at], r == last ? 0xFB : before[at]) << "adjustment " << r;
    }
    ASSERT_TRUE(WaitSettled());  // the page stays usable after a fire-macro write
    EXPECT_TRUE(messages_.empty()) << messages_.front();

    // The mouse changes record 0 behind the page's back; the read after a
    // replug shows it, and the edited preset as the mouse keeps it.
    mouse::FireMacro fire = page_->Model().fireMacros.at(0);
    // A copy of the page's record 0 with a new count. It is written straight to the mouse, so the
    // page's model still holds the old value.
    fire.record[kGunCountAt] = 77;
    const mouse::MouseEntryPoints api = Shared();
    // A return value of 0 is asserted as the call's success.
    ASSERT_EQ(shell::callEntry(api.Device_Set_Fire_Macro_Data, 0, fire.record.data(), int{fire.p1},
                               int{fire.p2}, fire.c0, fire.c1, fire.c2),
              0);
    // Unplug and plug make the page reconnect and read again. Waiting for the disconnect first
    // stops WaitSettled from passing on the old connection.
    mouse.command("unplug");
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !page_->IsConnected(); }));
    mouse.command("plug");
    ASSERT_TRUE(WaitSettled());
    Click(Name("fire_macro_Settings_"));
    // 77 shows that the read replaced the page's model. The checks after it show that the earlier
    // edits survived in the mouse.
    EXPECT_EQ(Text(Name("result_fire_gun_count1_")), "77");
    Click(buttons[static_cast<std::size_t>(last)]);
    EXPECT_EQ(Text(Name("result_fire_gun_count1_")), "42");
    EXPECT_EQ(Text(Name("result_fire_X_Adjustment_Value1_")), "-5");
}

// Tarsel shows all ten presets and Vimbra seven; the suffix names each instance.
INSTANTIATE_TEST_SUITE_P(Families, MirrorFirePageTest,
                         ::testing::Values(MirrorCase{shell::DeviceFamily::Tarsel, "Tarsel", 10},
                                           MirrorCase{shell::DeviceFamily::Vimbra, "Vimbra", 7}),
                         [](const ::testing::TestParamInfo<MirrorCase>& info) {
                             return std::string(info.param.suffix);
                         });

// ---- The Corvix section --------------------------------------------------

// A window holding only the Corvix fire section, over the test's model.
class CorvixFireHost : public kit::WindowImplBase {
  public:
    // Holds the layout file's path and the hooks that are passed on to the fire section when the
    // layout asks for it.
    CorvixFireHost(std::string layoutPath, CorvixFireHooks hooks)
        : layoutPath_(std::move(layoutPath)), hooks_(std::move(hooks)) {}
    // Filled in by CreateControl; SetUp asserts that it is set before using it.
    CorvixFireSection* section = nullptr;

  protected:
    std::string GetSkinFolder() override { return VORTELIN_SKIN_DIR; }
    std::string GetSkinFile() override { return layoutPath_; }
    std::string GetWindowClassName() const override { return "CorvixFireHost"; }
    // Every custom class name in the layout goes to the Corvix factory, and the latest result is
    // remembered as `section`.
    std::unique_ptr<kit::CControlUI> CreateControl(std::string_view className) override {
        auto made = CreateCorvixFireSection(className, hooks_);
        section = made.get();
        return made;
    }

  private:
    std::string layoutPath_;
    CorvixFireHooks hooks_;
};

// Entry e: gun count 30 + e, move (e, 2), shoot time 100 + e, its own colour.
CorvixModel FireModel() {
    // Gives each entry distinct values so that a wrong entry shows up. For example, entry 7 has
    // count 37, move (7, 2) and shoot time bytes 0, 107, which the section shows as 107.
    CorvixModel model;
    for (int e = 0; e < kCorvixFireEntries; ++e) {
        CorvixFireEntry& entry = model.fire[static_cast<std::size_t>(e)];
        entry.data = {0x11, 0x22, static_cast<std::uint8_t>(e)};
        entry.colour = CorvixColour{10 * e, 20, 30};
        entry.yAxis = 2;
        const std::uint8_t events[] = {0xFD,
                                       static_cast<std::uint8_t>(30 + e),
                                       0xA1,
                                       0x04,
                                       static_cast<std::uint8_t>(e),
                                       2,
                                       0xFE,
                                       0,
                                       static_cast<std::uint8_t>(100 + e),
                                       0x21,
                                       0xFC};
        std::copy(std::begin(events), std::end(events), entry.buffer.begin());
    }
    return model;
}

class CorvixFireSectionTest : public ::testing::Test {
  protected:
    // Writes a minimal layout holding only the fire section into a temporary folder, then opens a
    // popup window from it. The hooks point the section at `model_`, count its stage calls and fix
    // the colour chooser's answer.
    void SetUp() override {
        shell::test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
        const std::string layout = folder_.path() + "/fire_host.xml";
        std::ofstream(layout) << R"(<Window size="1000,560"><VerticalLayout>)"
                                 R"(<FireMacroSettingPage_Corvix/></VerticalLayout></Window>)";
        CorvixFireHooks hooks;
        hooks.model = &model_;
        // Each stage call adds one, so tests can tell accepted edits from corrected ones.
        hooks.stage = [this] { ++staged_; };
        hooks.chooseColour = [](kit::ARGB& colour) {
            colour = 0xFF0A80F0u;
            return true;
        };
        host_ = std::make_unique<CorvixFireHost>(layout, std::move(hooks));
        ASSERT_NE(host_->Create(kit::WindowHandle::None, "fire", kit::WS_POPUP, 0, 10, 10),
                  kit::WindowHandle::None);
        ASSERT_NE(host_->section, nullptr);
        // Fills the section's controls from the model; without it the edits would show nothing.
        host_->section->FirstShow();
    }
    void TearDown() override {
        // The window may already be gone. Pumping afterwards lets its closing messages run before
        // the next test.
        if (host_ && kit::IsWindow(host_->GetHWND())) host_->Close();
        shell::test::Pump(10ms);
    }

    kit::CControlUI* Control(const std::string& name) {
        return host_->GetPaintManager().FindControl(name);
    }
    std::string Text(const std::string& name) {
        return Control(name) ? Control(name)->GetText() : "?";
    }
    void Type(const std::string& name, const std::string& text) {
        auto* edit = dynamic_cast<kit::CEditUI*>(Control(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->SetText(text);
        host_->GetPaintManager().SendNotify(edit, kit::DUI_MSGTYPE_TEXTCHANGED);
    }
    void Click(const std::string& name) {
        kit::CControlUI* control = Control(name);
        ASSERT_NE(control, nullptr) << name;
        ASSERT_TRUE(control->Activate()) << name;
    }

    platform::test::TempFolder folder_;
    // Initialised before SetUp runs, so `hooks.model` points at the filled model, which the
    // section edits in place.
    CorvixModel model_ = FireModel();
    int staged_ = 0;
    std::unique_ptr<CorvixFireHost> host_;
};

TEST_F(CorvixFireSectionTest, AnEditChangesExactlyItsEntryAndStagesIt) {
    const std::vector<std::string> buttons = PresetButtons("Corvix");
    for (const std::string& button : buttons)
        EXPECT_TRUE(Control(button) && Control(button)->IsVisible()) << button;
    // Entry 0's count is 30 + 0.
    EXPECT_EQ(Text("result_fire_gun_count1_Corvix"), "30");
    // The entries carry no adjustments: nothing to show or type.
    EXPECT_FALSE(Control("result_fire_X_Adjustment_Value1_Corvix")->IsEnabled());
    EXPECT_EQ(Text("result_fire_Y_Adjustment_Value1_Corvix"), "");
    EXPECT_FALSE(Control("keep_left_check_Corvix")->IsVisible());

    // Index 7 is gun_preset8_, so it shows entry 7: count 37 and shoot time 107.
    Click(buttons[7]);
    EXPECT_EQ(Text("result_fire_gun_count1_Corvix"), "37");
    EXPECT_EQ(Text("result_fire_shoot_time_Value1_Corvix"), "107");
    EXPECT_FALSE(Control("result_fire_gun_count2_Corvix")->IsVisible());

    const CorvixModel before = model_;
    Type("result_fire_gun_count1_Corvix", "9");
    // Each accepted edit stages once: the count, the Y move and the colour make three.
    EXPECT_EQ(staged_, 1);
    Type("result_fire_Y_Value1_Corvix", "-3");
    Click("result_fire_color1_Corvix");
    EXPECT_EQ(staged_, 3);
    CorvixFireEntry expected = before.fire[7];
    expected.buffer[1] = 9;
    // -3 as a byte is 0xFD. It lands both in the move's dy byte (buffer byte 5) and in yAxis.
    expected.buffer[5] = 0xFD;
    expected.yAxis = 0xFD;
    // The chooser's 0xFF0A80F0 without its alpha byte gives red 0x0A, green 0x80 and blue 0xF0.
    expected.colour = CorvixColour{0x0A, 0x80, 0xF0};
    EXPECT_EQ(model_.fire[7], expected);
    // Entries other than 7 must equal their copies from before the edits.
    for (int e = 0; e < kCorvixFireEntries; ++e)
        if (e != 7) {
            EXPECT_EQ(model_.fire[static_cast<std::size_t>(e)],
                      before.fire[static_cast<std::size_t>(e)])
                << e;
        }
}

TEST_F(CorvixFireSectionTest, AFirstShowAfterANewReadShowsTheNewEntries) {
    // Shows entry 8, whose count is 38.
    Click("gun_preset9_Corvix");
    model_.fire[0].buffer[1] = 99;
    model_.fire[8].buffer[1] = 88;
    // Without ForgetEntries, FirstShow keeps entry 8 on screen with its old count, even though the
    // model now says 88.
    host_->section->FirstShow();  // the preset shown stays
    EXPECT_EQ(Text("result_fire_gun_count1_Corvix"), "38");
    // After ForgetEntries, FirstShow reloads from the model and returns to entry 0, now 99.
    host_->section->ForgetEntries();
    host_->section->FirstShow();
    EXPECT_EQ(Text("result_fire_gun_count1_Corvix"), "99");
    Click("gun_preset9_Corvix");
    EXPECT_EQ(Text("result_fire_gun_count1_Corvix"), "88");
    // Showing and reloading never stage anything.
    EXPECT_EQ(staged_, 0);
}

// Out-of-range text is rewritten to the nearest bound without touching the model or staging. Empty
// text in the count, or non-numeric text in X, is staged as 0. An empty shoot time is rewritten as
// 1 and not staged.
TEST_F(CorvixFireSectionTest, OutOfRangeAndEmptyInputsAreCorrectedOrReadAsZero) {
    struct Case {
        const char* edit;
        const char* typed;
        const char* shown;  // the edit's text afterwards
        bool staged;        // accepted and staged, or only corrected
        // Indexes entry 0's buffer: 1 is the count, 4 the X move and 7 the shoot time's high byte.
        std::size_t byte;   // the buffer byte an accepted edit sets
        std::uint8_t value;
    };
    // 65534 is 0xFFFE, so its high byte in buffer byte 7 is 0xFF.
    const Case cases[] = {
        {"result_fire_gun_count1_Corvix", "300", "255", false, 0, 0},
        {"result_fire_gun_count1_Corvix", "-1", "0", false, 0, 0},
        {"result_fire_gun_count1_Corvix", "", "", true, 1, 0},
        {"result_fire_X_Value1_Corvix", "-200", "-128", false, 0, 0},
        {"result_fire_X_Value1_Corvix", "abc", "abc", true, 4, 0},
        {"result_fire_Y_Value1_Corvix", "128", "127", false, 0, 0},
        {"result_fire_shoot_time_Value1_Corvix", "", "1", false, 0, 0},
        {"result_fire_shoot_time_Value1_Corvix", "70000", "65534", false, 0, 0},
        {"result_fire_shoot_time_Value1_Corvix", "65534", "65534", true, 7, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " <- \"" + c.typed + "\"");
        const int stagedBefore = staged_;
        const CorvixModel before = model_;
        Type(c.edit, c.typed);
        EXPECT_EQ(Text(c.edit), c.shown);
        EXPECT_EQ(staged_, stagedBefore + (c.staged ? 1 : 0));
        // A corrected entry leaves the whole model as it was.
        if (!c.staged) {
            EXPECT_EQ(model_, before);
            continue;
        }
        EXPECT_EQ(model_.fire[0].buffer[c.byte], c.value);
        // No edit in this section touches an entry's data bytes.
        EXPECT_EQ(model_.fire[0].data, before.fire[0].data);
    }
}

}  // namespace
}  // namespace families::test
