// Only what the user can see takes the keyboard: controls of hidden tab pages
// and under hidden parents are skipped by Tab and let go of the focus when
// their part is hidden (an open editor stops drawing); section tabs and
// profile shortcuts are reached by Ctrl+Tab / Ctrl+PgUp/PgDn and Alt+digit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "kit_test_support.h"

namespace kit {
namespace {

const char* kLayout = R"(
<Window size="500,300">
  <VerticalLayout>
    <HorizontalLayout name="row" height="30">
      <Option name="profile1" group="p" shortcut="alt+1" text="P1" width="50" selected="true"/>
      <Option name="profile2" group="p" shortcut="alt+2" text="P2" width="50"/>
      <Button name="macros" sectiontab="true" text="M" width="50"/>
      <Button name="perf" sectiontab="true" text="Perf" width="50"/>
      <Button name="light" sectiontab="true" text="L" width="50"/>
      <Button name="hiddentab" sectiontab="true" text="H" width="50" visible="false"/>
    </HorizontalLayout>
    <TabLayout name="pages" height="60">
      <HorizontalLayout><Button name="first" text="First" width="60"/><Edit name="rate" width="60"/></HorizontalLayout>
      <HorizontalLayout><Button name="second" text="Second" width="60"/></HorizontalLayout>
    </TabLayout>
    <VerticalLayout name="hidden" height="30" visible="false">
      <HorizontalLayout><Button name="deep" text="Deep" width="60"/></HorizontalLayout>
    </VerticalLayout>
    <Button name="last" text="Last" height="30" width="60" enabled="true"/>
    <HorizontalLayout height="30" enabled="false"><Button name="greyed" text="Greyed" width="60"/></HorizontalLayout>
  </VerticalLayout>
</Window>)";

class FocusReach : public ::testing::Test {
protected:
    void SetUp() override {
        window = test::OpenShown(kLayout);
        ASSERT_NE(window->GetHWND(), WindowHandle::None);
    }
    // Keys go where the window system sends them: to the widget with the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window->Host();
        QTest::keyClick(target, key, mods);
        test::ProcessEvents();
    }
    std::string Focused() {
        CControlUI* f = window->GetPaintManager().GetFocus();
        return f ? f->GetName() : std::string();
    }
    // The names Tab visits once round the window.
    std::vector<std::string> TabRound() {
        std::vector<std::string> seen;
        for (int i = 0; i < 20; ++i) {
            Key(Qt::Key_Tab);
            if (!seen.empty() && Focused() == seen.front()) break;
            seen.push_back(Focused());
        }
        return seen;
    }
    std::unique_ptr<test::TestWindow> window;
};

TEST_F(FocusReach, TabVisitsOnlyVisibleEnabledControlsInLayoutOrder) {
    EXPECT_EQ(TabRound(), (std::vector<std::string>{"profile1", "profile2", "macros", "perf", "light", "first",
                                                    "rate", "last"}));
    static_cast<CTabLayoutUI*>(window->Find("pages"))->SelectItem(1);
    window->Find("hidden")->SetVisible(true);
    window->Find("last")->SetFocus();
    EXPECT_EQ(TabRound(), (std::vector<std::string>{"profile1", "profile2", "macros", "perf", "light", "second",
                                                    "deep", "last"}));
    // A part disabled for a moment (a device being read) keeps the user's place.
    window->Find("last")->SetFocus();
    window->Find("row")->GetParent()->SetEnabled(false);
    window->Find("row")->GetParent()->SetEnabled(true);
    EXPECT_EQ(Focused(), "last");
    // Nor may a direct request focus what cannot be seen or used.
    window->Find("last")->SetFocus();
    window->Find("first")->SetFocus();
    window->Find("greyed")->SetFocus();
    EXPECT_EQ(Focused(), "last");
}

TEST_F(FocusReach, HidingThePageOfAnOpenEditorClosesTheEditor) {
    auto* rate = static_cast<CEditUI*>(window->Find("rate"));
    rate->SetFocus();
    test::ProcessEvents();
    ASSERT_TRUE(rate->IsEditing());
    QLineEdit* editor = window->Host()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    static_cast<CTabLayoutUI*>(window->Find("pages"))->SelectItem(1);
    test::ProcessEvents();
    EXPECT_FALSE(rate->IsEditing());
    EXPECT_EQ(Focused(), "");
    for (QLineEdit* line : window->Host()->findChildren<QLineEdit*>()) EXPECT_FALSE(line->isVisible());
}

TEST_F(FocusReach, SectionKeysCycleTheVisibleSectionTabs) {
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* lands;
    };
    const Step steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, "macros"},      {Qt::Key_PageDown, Qt::ControlModifier, "perf"},
        {Qt::Key_PageDown, Qt::ControlModifier, "light"},  {Qt::Key_Tab, Qt::ControlModifier, "macros"},
        {Qt::Key_PageUp, Qt::ControlModifier, "light"},    {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "perf"},
    };
    for (const Step& step : steps) {
        window->recorder.events.clear();
        Key(step.key, step.mods);
        EXPECT_EQ(Focused(), step.lands);
        EXPECT_EQ(window->recorder.Count(DUI_MSGTYPE_CLICK, step.lands), 1) << step.lands;
    }
}

TEST_F(FocusReach, AltDigitChoosesAProfileAndLeavesTheSections) {
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(Focused(), "perf");
    Key(Qt::Key_2, Qt::AltModifier);
    EXPECT_TRUE(static_cast<COptionUI*>(window->Find("profile2"))->IsSelected());
    // From a profile, the next section is the first one again.
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Focused(), "macros");
    // The keys work from inside an open editor too.
    window->Find("rate")->SetFocus();
    test::ProcessEvents();
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    Key(Qt::Key_1, Qt::AltModifier);
    EXPECT_TRUE(static_cast<COptionUI*>(window->Find("profile1"))->IsSelected());
}

}  // namespace
}  // namespace kit
