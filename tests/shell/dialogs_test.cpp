// The message box, the macro-list menu and where the menu goes on screen.

#include <gtest/gtest.h>

#include <QTimer>

#include "shell/menu_placement.h"
#include "shell/menu_wnd_ex.h"
#include "shell/read_progress.h"
#include "shell/toast.h"
#include "shell/warrning_message.h"
#include "shell_test_support.h"

namespace shell {
namespace {

using namespace std::chrono_literals;

// Each dialog test needs the application object and the skin resource path, since the boxes and
// menus load their layouts from that folder.
class DialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
    }
};

// Clicks `button` of the message box once its modal loop runs.
void ClickInMessageBox(const std::string& button) {
    // The timer fires after Show has entered its modal loop, which is the only time the box
    // exists. "escape" has no control of its own, so it is sent as a key press instead of a click.
    // The ASSERT inside the lambda leaves only the lambda, not the test.
    QTimer::singleShot(50, [button] {
        auto* box = dynamic_cast<WarrningMessage*>(
            kit::CWindowWnd::FromHandle(kit::FindWindow("MessageBox")));
        ASSERT_NE(box, nullptr);
        kit::CPaintManagerUI& pm = box->GetPaintManager();
        if (button == "escape") {
            box->SendMessage(kit::WM_KEYDOWN, kit::VK_ESCAPE);
            return;
        }
        kit::CControlUI* control = pm.FindControl(button);
        ASSERT_NE(control, nullptr) << button;
        pm.SendNotify(control, kit::DUI_MSGTYPE_CLICK);
    });
}

TEST_F(DialogsTest, MessageBoxAnswersTrueOnlyForOk) {
    struct Case {
        const char* button;
        bool answer;
    };
    // Only btn_ok answers true; the cancel button, the close button (named btn_colse in the
    // layout) and the escape key all answer false.
    for (const Case& c : {Case{"btn_ok", true}, Case{"btn_cancel", false}, Case{"btn_colse", false},
                          Case{"escape", false}}) {
        ClickInMessageBox(c.button);
        EXPECT_EQ(WarrningMessage::Show(kit::WindowHandle::None, "text"), c.answer) << c.button;
        // The box must be gone before the next case, or the next timer could find this one.
        EXPECT_EQ(kit::FindWindow("MessageBox"), kit::WindowHandle::None) << c.button;
    }
}

TEST_F(DialogsTest, MessageBoxShowsItsText) {
    std::string shown;
    // The label is read while the box is still open, and Close(IDOK) then ends the modal loop so
    // Show returns.
    QTimer::singleShot(50, [&] {
        auto* box = dynamic_cast<WarrningMessage*>(
            kit::CWindowWnd::FromHandle(kit::FindWindow("MessageBox")));
        ASSERT_NE(box, nullptr);
        shown = box->GetPaintManager().FindControl("label_display")->GetText();
        box->Close(kit::IDOK);
    });
    WarrningMessage::Show(kit::WindowHandle::None, "The device cannot be opened");
    EXPECT_EQ(shown, "The device cannot be opened");
}

TEST(MenuPlacementTest, MenuIsMovedIntoTheWorkArea) {
    const kit::UiRect area{0, 0, 1920, 1040};
    struct Case {
        kit::UiPoint at;
        kit::UiSize size;
        kit::UiPoint expected;
    };
    // For the corner case, x is 1900 + 196 = 2096, past 1920, so x becomes 1920 - 196 = 1724. y is
    // 1030 + 272 = 1302, past 1040, so y becomes 1040 - 272 = 768. A menu larger than the area in
    // one direction is pinned to that side's start (0).
    const Case cases[] = {
        {{100, 100}, {196, 272}, {100, 100}},     // fits
        {{1900, 1030}, {196, 272}, {1724, 768}},  // lower right corner: fully inside
        {{1724, 768}, {196, 272}, {1724, 768}},   // touching both edges is inside
        {{10, 1000}, {196, 1200}, {10, 0}},       // taller than the area: top at its top
        {{1800, 10}, {2000, 50}, {0, 10}},        // wider than the area
    };
    for (const Case& c : cases) {
        const kit::UiPoint p = PlaceMenu(c.at, c.size, area);
        EXPECT_EQ(p, c.expected) << c.at.x << "," << c.at.y;
    }
    // A second monitor's work area keeps its own origin.
    EXPECT_EQ(PlaceMenu({2500, 1400}, {196, 272}, {1920, 200, 3840, 1280}),
              (kit::UiPoint{2500, 1008}));
}

TEST(MenuLayoutTest, OwnerNameChoosesTheMenu) {
    // Info-list owners and "listex" get the name menu, while content-list owners and "listex1" get
    // the content menu. An unknown owner gets an empty layout name, and IsCommand tells known menu
    // item names from unknown ones.
    EXPECT_EQ(CMenuWndEx::LayoutFor("Marco_Info_list_Quoll"), "XML\\MarcoNameMenu.xml");
    EXPECT_EQ(CMenuWndEx::LayoutFor("listex"), "XML\\MarcoNameMenu.xml");
    EXPECT_EQ(CMenuWndEx::LayoutFor("Marco_Content_list_Corvix_Driver"),
              "XML\\MarcoContentMenu.xml");
    EXPECT_EQ(CMenuWndEx::LayoutFor("listex1"), "XML\\MarcoContentMenu.xml");
    EXPECT_EQ(CMenuWndEx::LayoutFor("some_list"), "");
    EXPECT_TRUE(CMenuWndEx::IsCommand("menu_Name_Import_Single"));
    EXPECT_FALSE(CMenuWndEx::IsCommand("menu_Name_Unknown"));
}

TEST_F(DialogsTest, AToastShowsWithoutTheFocusIsReplacedByTheNextAndGoesByItself) {
    Toast::Show(kit::WindowHandle::None, "Saved");
    Toast* toast = Toast::Current();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->Text(), "Saved");
    Toast::Show(kit::WindowHandle::None, "Applied");
    // The second Show reuses the open toast and only swaps its text. The wait allows kShownMs plus
    // three seconds of slack for it to close on its own.
    EXPECT_EQ(Toast::Current(), toast) << "one toast at a time";
    EXPECT_EQ(toast->Text(), "Applied");
    EXPECT_TRUE(test::PumpUntil([] { return Toast::Current() == nullptr; },
                                std::chrono::milliseconds(Toast::kShownMs) + 3s));
    EXPECT_EQ(kit::FindWindow("Toast"), kit::WindowHandle::None);
}

TEST_F(DialogsTest, TheProgressBoxSaysWhetherItReadsOrWrites) {
    for (const bool writing : {false, true}) {
        const kit::WindowHandle handle = ReadProgress::Open(kit::WindowHandle::None, writing);
        auto* box = dynamic_cast<ReadProgress*>(kit::CWindowWnd::FromHandle(handle));
        ASSERT_NE(box, nullptr);
        // The title is compared as its text key, one key for reading and another for writing.
        EXPECT_EQ(box->GetPaintManager().FindControl("progress_title")->GetText(), writing ? "*615" : "*304");
        box->Close(kit::IDOK);
        // Closing is not immediate; pumping until the handle is dead keeps the next loop's box
        // from meeting this one.
        EXPECT_TRUE(test::PumpUntil([&] { return !kit::IsWindow(handle); }));
    }
}

class MenuWindowTest : public DialogsTest {
  protected:
    void SetUp() override {
        DialogsTest::SetUp();
        // The owner window, built from the menu_owner skin, carries the list the menu belongs to.
        // The recorder captures the commands the menu raises on that owner.
        owner_ = std::make_unique<Owner>();
        ASSERT_NE(owner_->Create(kit::WindowHandle::None, "owner", kit::WS_POPUP | kit::WS_VISIBLE,
                                 0, 0, 0, 400, 300),
                  kit::WindowHandle::None);
        owner_->GetPaintManager().AddNotifier(&recorder_);
        list_ = owner_->GetPaintManager().FindControl("Marco_Info_list_Quoll");
        ASSERT_NE(list_, nullptr);
    }
    void TearDown() override {
        // The notifier is removed before the owner is destroyed, and pumping lets the pending
        // close messages run before the next test.
        owner_->GetPaintManager().RemoveNotifier(&recorder_);
        owner_.reset();
        test::Pump(50ms);
    }

    struct Owner : kit::WindowImplBase {
        std::string GetWindowClassName() const override { return "MenuOwner"; }
        std::string GetSkinFolder() override { return VORTELIN_TEST_DATA "/menu_owner/"; }
        std::string GetSkinFile() override { return "owner.xml"; }
    };

    bool MenuOpen() const { return kit::FindWindow("MenuWnd") != kit::WindowHandle::None; }

    std::unique_ptr<Owner> owner_;
    kit::CControlUI* list_ = nullptr;
    test::NotifyRecorder recorder_;
};

TEST_F(MenuWindowTest, MenuNearTheScreenCornerLiesInsideTheWorkArea) {
    const kit::UiRect area = kit::CPaintManagerUI::GetWorkArea({0, 0});
    // Asking for a spot 5 pixels from the work area's corner forces the placement to move the 196
    // x 272 menu back inside.
    CMenuWndEx* menu = CMenuWndEx::Show(list_, area.right - 5, area.bottom - 5);
    ASSERT_NE(menu, nullptr);
    const kit::UiRect rc = menu->GetWindowRect();
    EXPECT_LE(rc.right, area.right);
    EXPECT_LE(rc.bottom, area.bottom);
    EXPECT_EQ(rc.GetWidth(), 196);
    EXPECT_EQ(rc.GetHeight(), 272);
    menu->Close();
    EXPECT_TRUE(test::PumpUntil([&] { return !MenuOpen(); }));
    // The menu's shadow is a window of its own and must close along with it.
    EXPECT_TRUE(
        test::PumpUntil([] { return kit::FindWindow("UIShadow") == kit::WindowHandle::None; }));
}

TEST_F(MenuWindowTest, OnlyEscapeAndFocusElsewhereCloseTheMenu) {
    CMenuWndEx* menu = CMenuWndEx::Show(list_, 50, 50);
    ASSERT_NE(menu, nullptr);
    // A letter key, the mouse wheel and focus moving to the menu's own shadow must all leave it
    // open.
    menu->SendMessage(kit::WM_KEYDOWN, 'A');
    menu->SendMessage(kit::WM_MOUSEWHEEL, 0);
    const kit::WindowHandle shadow = menu->ShadowHandle();
    ASSERT_NE(shadow, kit::WindowHandle::None);
    menu->SendMessage(kit::WM_KILLFOCUS, static_cast<kit::WPARAM>(shadow));
    test::Pump(50ms);
    EXPECT_TRUE(MenuOpen());

    menu->SendMessage(kit::WM_KEYDOWN, kit::VK_ESCAPE);
    EXPECT_TRUE(test::PumpUntil([&] { return !MenuOpen(); }));

    menu = CMenuWndEx::Show(list_, 50, 50);
    ASSERT_NE(menu, nullptr);
    // Focus going to the owner window is what closes it.
    menu->SendMessage(kit::WM_KILLFOCUS, static_cast<kit::WPARAM>(owner_->GetHWND()));
    EXPECT_TRUE(test::PumpUntil([&] { return !MenuOpen(); }));
}

TEST_F(MenuWindowTest, ACommandIsRaisedOnTheListsWindow) {
    CMenuWndEx* menu = CMenuWndEx::Show(list_, 50, 50);
    ASSERT_NE(menu, nullptr);
    kit::CPaintManagerUI& pm = menu->GetPaintManager();
    kit::CControlUI* item = pm.FindControl("menu_Name_New_File");
    ASSERT_NE(item, nullptr);
    pm.SendNotify(item, kit::DUI_MSGTYPE_CLICK);
    // The click reaches the owner's notifiers, so the recorder sees the command, and its sender is
    // the list, not the menu.
    ASSERT_TRUE(test::PumpUntil([&] { return recorder_.Count("menu_Name_New_File") == 1; }));
    for (const auto& e : recorder_.events)
        if (e.type == "menu_Name_New_File") {
            EXPECT_EQ(e.sender, "Marco_Info_list_Quoll");
        }
    EXPECT_TRUE(test::PumpUntil([&] { return !MenuOpen(); }));
}

TEST_F(MenuWindowTest, OnlyTheCommandsThatApplyAreShownAndTheMenuShrinks) {
    // Only the first group applies: its separator would stand alone.
    CMenuWndEx* menu = CMenuWndEx::Show(list_, 50, 50, [](std::string_view item) {
        return item == "menu_Name_New" || item == "menu_Name_New_File";
    });
    ASSERT_NE(menu, nullptr);
    auto* rows = dynamic_cast<kit::CContainerUI*>(menu->GetPaintManager().GetRoot());
    ASSERT_NE(rows, nullptr);
    std::vector<std::string> shown;
    for (int i = 0; i < rows->GetCount(); ++i)
        if (rows->GetItemAt(i)->IsVisible()) shown.push_back(rows->GetItemAt(i)->GetName());
    EXPECT_EQ(shown, (std::vector<std::string>{"menu_Name_New", "menu_Name_New_File"}));
    // Six rows of 30 and the separator of 1, each with 2 between, went away.
    EXPECT_EQ(menu->GetWindowRect().GetHeight(), 272 - 6 * 32 - 3);
    menu->Close();
    EXPECT_TRUE(test::PumpUntil([&] { return !MenuOpen(); }));
}

TEST_F(MenuWindowTest, AnyOtherOwnerGetsAnEmptyMenu) {
    kit::CControlUI* other = owner_->GetPaintManager().FindControl("other_list");
    CMenuWndEx* menu = CMenuWndEx::Show(other, 50, 50);
    ASSERT_NE(menu, nullptr);
    // A list with no matching layout still opens a menu window, but with no root control; it must
    // still close cleanly.
    EXPECT_EQ(menu->GetPaintManager().GetRoot(), nullptr);
    menu->Close();
    EXPECT_TRUE(test::PumpUntil([&] { return !MenuOpen(); }));
}

}  // namespace
}  // namespace shell
