// Notifications raised by simulated input on a real (offscreen) window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "kit_test_support.h"

namespace kit {
namespace {

// The controls are set up for the tests below. o2 starts selected, so clicking o1 moves the
// group's selection. edit accepts at most four digits and slider spans 0 to 10. The list shows 60
// pixels of four 30-pixel rows, so it has room to scroll.
const char* kLayout = R"(
<Window size="400,400">
  <VerticalLayout name="root" childpadding="2">
    <HorizontalLayout height="30">
      <Button name="btn" text="Go" width="80"/>
      <Button name="off" text="Off" width="80" enabled="false"/>
      <Option name="o1" group="g" width="60"/>
      <Option name="o2" group="g" width="60" selected="true"/>
      <CheckBox name="chk" width="60"/>
    </HorizontalLayout>
    <HorizontalLayout name="box" height="30">
      <Button name="inner" width="80"/>
    </HorizontalLayout>
    <Edit name="edit" height="28" maxchar="4" numberonly="true"/>
    <Edit name="signed" height="28" signeddigits="true"/>
    <Slider name="slider" height="24" width="220" min="0" max="10" value="0"/>
    <Combo name="combo" height="28" width="150">
      <ListLabelElement text="zero" userdata="z"/>
      <ListLabelElement text="one" userdata="o"/>
    </Combo>
    <List name="list" height="60" itemheight="30">
      <ListLabelElement name="i0" text="a"/>
      <ListLabelElement name="i1" text="b"/>
      <ListLabelElement name="i2" text="c"/>
      <ListLabelElement name="i3" text="d"/>
    </List>
    <TabLayout name="tabs" height="20"><Control/><Control/></TabLayout>
    <Control/>
  </VerticalLayout>
</Window>)";

class Controls : public ::testing::Test {
protected:
    // Each test gets a fresh window built from kLayout and shown. The ASSERT ends the test early
    // when no native handle was made, since all input below goes to that window.
    void SetUp() override {
        window = test::OpenShown(kLayout);
        ASSERT_NE(window->GetHWND(), WindowHandle::None);
    }
    // Sends a press and a release at the centre of the named control, then runs the event loop so
    // the click's notifications reach the recorder before the caller checks it.
    void Click(const char* name, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window->Host(), button, {}, window->CenterOf(name));
        test::ProcessEvents();
    }
    template <typename T>
    T* Get(const char* name) {
        // The cast is unchecked, so the caller must name a control that really is a T.
        return static_cast<T*>(window->Find(name));
    }
    std::unique_ptr<test::TestWindow> window;
};

// Each checkbox click toggles it and notifies, so two clicks leave it unchecked with two
// selectchanged events. An option notifies only when it gains the selection.
TEST_F(Controls, ClicksOnButtonsAndOptionsRaiseTheirNotifications) {
    Click("btn");
    Click("off");  // disabled: nothing
    Click("o1");
    Click("o1");  // already selected in its group: no second selectchanged
    Click("chk");
    Click("chk");
    auto& r = window->recorder;
    EXPECT_EQ(r.Count("click", "btn"), 1);
    EXPECT_EQ(r.Count("click", "off"), 0);
    EXPECT_EQ(r.Count("selectchanged", "o1"), 1);
    EXPECT_EQ(r.Count("selectchanged", "o2"), 0);  // the option that lost the selection stays quiet
    EXPECT_EQ(r.Count("selectchanged", "chk"), 2);
    EXPECT_TRUE(Get<COptionUI>("o1")->IsSelected());
    EXPECT_FALSE(Get<COptionUI>("o2")->IsSelected());
    EXPECT_FALSE(Get<CCheckBoxUI>("chk")->GetCheck());
}

TEST_F(Controls, DisabledContainerBlocksItsChildrenAndRestoresThem) {
    auto* box = Get<CContainerUI>("box");
    // Only the container is disabled; the child's own flag is left untouched.
    box->SetEnabled(false);
    Click("inner");
    EXPECT_EQ(window->recorder.Count("click", "inner"), 0);
    EXPECT_TRUE(Get<CControlUI>("inner")->IsEnabled());  // its own state is kept
    box->SetEnabled(true);
    Click("inner");
    EXPECT_EQ(window->recorder.Count("click", "inner"), 1);
}

// Every setter that takes notification flags gets false (SetValue and SetText take none), so the
// recorder must stay empty while the states still change.
TEST_F(Controls, SettersWithoutEventRaiseNothing) {
    Get<COptionUI>("o1")->Selected(true, false);
    Get<CCheckBoxUI>("chk")->SetCheck(true, false);
    Get<CComboUI>("combo")->SelectItem(1, false, false);
    Get<CListUI>("list")->SelectItem(2, false, false);
    Get<CTabLayoutUI>("tabs")->SelectItem(1, false);
    Get<CSliderUI>("slider")->SetValue(7);
    Get<CEditUI>("edit")->SetText("12");
    test::ProcessEvents();
    // The streamed front() is evaluated only when the expectation fails, which happens only when
    // the vector has an entry.
    EXPECT_TRUE(window->recorder.events.empty()) << window->recorder.events.front().type;
    // ... and the states did change, the group included.
    EXPECT_FALSE(Get<COptionUI>("o2")->IsSelected());
    EXPECT_EQ(Get<CComboUI>("combo")->GetText(), "one");
    EXPECT_EQ(Get<CListUI>("list")->GetCurSel(), 2);
    EXPECT_EQ(Get<CSliderUI>("slider")->GetValue(), 7);

    // With default arguments SelectItem does notify. wParam carries the new index 0, and lParam
    // carries the index 1 that was chosen silently above.
    Get<CComboUI>("combo")->SelectItem(0);
    ASSERT_EQ(window->recorder.Count("itemselect", "combo"), 1);
    EXPECT_EQ(window->recorder.events.back().wParam, 0u);
    EXPECT_EQ(window->recorder.events.back().lParam, 1);
}

TEST_F(Controls, EditTypingFiltersTextAndReportsFocusChangesAndReturn) {
    Click("edit");
    auto* line = window->Host()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(Get<CEditUI>("edit")->IsEditing());
    // numberonly refuses the letter and maxchar refuses the 5. That leaves four accepted
    // characters, each raising one textchanged, which gives the count of 4 checked below.
    QTest::keyClicks(line, "12a345");  // the letter is refused, maxchar stops at four
    QTest::keyClick(line, Qt::Key_Return);
    test::ProcessEvents();
    EXPECT_EQ(Get<CEditUI>("edit")->GetText(), "1234");
    EXPECT_EQ(window->recorder.Count("textchanged", "edit"), 4);
    EXPECT_EQ(window->recorder.Count("setfocus", "edit"), 1);
    EXPECT_EQ(window->recorder.Count("return", "edit"), 1);

    Click("btn");  // clicking elsewhere ends the editing
    EXPECT_EQ(window->recorder.Count("killfocus", "edit"), 1);
    EXPECT_FALSE(Get<CEditUI>("edit")->IsEditing());
    EXPECT_EQ(Get<CEditUI>("edit")->GetText(), "1234");

    // Clicking the other edit opens a new line editor, so the pointer is looked up again.
    Click("signed");
    line = window->Host()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // With signeddigits a minus is kept only at the start. The second minus and the x are refused,
    // leaving -123.
    QTest::keyClicks(line, "-1-2x3");
    EXPECT_EQ(Get<CEditUI>("signed")->GetText(), "-123");
}

TEST_F(Controls, SliderDragReportsChangingThenOneChangedOnRelease) {
    CSliderUI* slider = Get<CSliderUI>("slider");
    UiRect thumb = slider->GetThumbRect();
    // Pressing on the thumb's centre starts a drag. Ten 20-pixel moves carry it 200 pixels right
    // on a 220-pixel slider, so the value ends at the maximum, 10.
    QPoint start((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    QTest::mousePress(window->Host(), Qt::LeftButton, {}, start);
    for (int dx = 20; dx <= 200; dx += 20) QTest::mouseMove(window->Host(), start + QPoint(dx, 0));
    QTest::mouseRelease(window->Host(), Qt::LeftButton, {}, start + QPoint(200, 0));
    test::ProcessEvents();
    auto& r = window->recorder;
    EXPECT_EQ(slider->GetValue(), 10);
    // Not every move need change the value, so only a lower bound is checked. valuechanged comes
    // once, on release, and is the last event.
    EXPECT_GE(r.Count("valuechanging", "slider"), 5);
    EXPECT_EQ(r.Count("valuechanged", "slider"), 1);
    EXPECT_EQ(r.Types().back(), "valuechanged");
}

TEST_F(Controls, ListSelectsOnClickOpensMenuOnRightClickAndScrollsOnWheel) {
    CListUI* list = Get<CListUI>("list");
    Click("i1");
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(window->recorder.Count("itemselect", "list"), 1);
    // A right-click also selects the row under it before raising menu.
    Click("i0", Qt::RightButton);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(window->recorder.Count("menu", "list"), 1);

    // Four 30-pixel rows in a 60-pixel list leave a range to scroll; without it the wheel could
    // not move anything.
    ASSERT_GT(list->GetScrollRange().cy, 0);
    QPoint at = window->CenterOf("list");
    // A vertical delta of -120 is one wheel notch toward the user, which should increase the
    // vertical scroll position.
    QWheelEvent wheel(at, window->Host()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window->Host(), &wheel);
    test::ProcessEvents(400);  // the smooth scroll runs on a timer
    EXPECT_GT(list->GetScrollPos().cy, 0);
}

TEST_F(Controls, ComboDropsDownAndReportsTheChosenItem) {
    CComboUI* combo = Get<CComboUI>("combo");
    Click("combo");
    ASSERT_TRUE(combo->IsDropped());
    // The drop-down opens as a separate popup HostWidget, so it is found through Qt's active popup
    // and not inside the main window.
    auto* popup = dynamic_cast<HostWidget*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    // Rows start below a 4-pixel inset; the second row's middle:
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(20, 4 + 30 + 15));
    test::ProcessEvents(20);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), "one");
    // The userdata given in kLayout stays attached to its item.
    EXPECT_EQ(combo->GetItemAt(1)->GetUserData(), "o");
    ASSERT_EQ(window->recorder.Count("itemselect", "combo"), 1);
}

TEST_F(Controls, MouseEnterAndLeaveFollowThePointer) {
    QTest::mouseMove(window->Host(), window->CenterOf("btn"));
    // Moving from btn onto o1 leaves btn, so btn gets one enter and one leave, and o1 gets one
    // enter.
    QTest::mouseMove(window->Host(), window->CenterOf("o1"));
    test::ProcessEvents();
    EXPECT_EQ(window->recorder.Count("mouseenter", "btn"), 1);
    EXPECT_EQ(window->recorder.Count("mouseleave", "btn"), 1);
    EXPECT_EQ(window->recorder.Count("mouseenter", "o1"), 1);
}

TEST_F(Controls, KeysMoveFocusAndDriveTheFocusedControl) {
    CSliderUI* slider = Get<CSliderUI>("slider");
    slider->SetFocus();
    // Each arrow key moves the focused slider one step and raises valuechanged directly, taking
    // the value from 0 to 2.
    QTest::keyClick(window->Host(), Qt::Key_Right);
    QTest::keyClick(window->Host(), Qt::Key_Right);
    EXPECT_EQ(slider->GetValue(), 2);
    EXPECT_EQ(window->recorder.Count("valuechanged", "slider"), 2);
    Get<CButtonUI>("btn")->SetFocus();
    // Space on the focused button counts as a click.
    QTest::keyClick(window->Host(), Qt::Key_Space);
    EXPECT_EQ(window->recorder.Count("click", "btn"), 1);
}

TEST_F(Controls, AsyncNotificationsArriveInOrderAfterTheCurrentHandler) {
    CPaintManagerUI& pm = window->GetPaintManager();
    // The last argument chooses between queued delivery (true) and immediate delivery. A null
    // sender is accepted.
    pm.SendNotify(nullptr, "first", 1, 0, true);
    pm.SendNotify(nullptr, "second", 2, 0, true);
    pm.SendNotify(nullptr, "now", 0, 0, false);
    // The immediate notification arrives during its own call. The two queued ones wait for the
    // event loop and then come in the order they were sent.
    EXPECT_EQ(window->recorder.Types(), (std::vector<std::string>{"now"}));
    test::ProcessEvents();
    EXPECT_EQ(window->recorder.Types(), (std::vector<std::string>{"now", "first", "second"}));

    // A queued notification whose sender is destroyed meanwhile is dropped.
    CControlUI* inner = Get<CControlUI>("inner");
    pm.SendNotify(inner, "late", 0, 0, true);
    Get<CContainerUI>("box")->Remove(inner);
    test::ProcessEvents();
    // The one-argument Count matches on type alone, so any late notification at all would be
    // counted.
    EXPECT_EQ(window->recorder.Count("late"), 0);
}

}  // namespace
}  // namespace kit
