// Everything the mouse operates is reachable and operable from the keyboard,
// and the focused control shows a ring in the default look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "kit_test_support.h"

namespace kit {
namespace {

// The flat button comes first so that one Tab from the freshly shown window focuses it. The
// scroller's 200-pixel spacer leaves far below the 40-pixel view, so focusing far needs a scroll.
const char* kLayout = R"(
<Window size="400,300">
  <VerticalLayout name="root">
    <HorizontalLayout height="30">
      <Button name="flat" text="Flat" width="80" flat="true"/>
      <Combo name="combo" width="150">
        <ListLabelElement text="zero"/><ListLabelElement text="one"/><ListLabelElement text="two"/>
      </Combo>
    </HorizontalLayout>
    <List name="list" height="60" itemheight="20">
      <ListLabelElement name="a" text="a"/><ListLabelElement name="b" text="b"/>
      <ListLabelElement name="c" text="c"/>
    </List>
    <TreeView name="tree" height="60">
      <TreeNode name="top" text="Top"><TreeNode name="leaf" text="Leaf"/></TreeNode>
    </TreeView>
    <VerticalLayout name="scroller" height="40" vscrollbar="true">
      <Control height="200"/>
      <Button name="far" text="Far" height="30"/>
    </VerticalLayout>
  </VerticalLayout>
</Window>)";

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        window = test::OpenShown(kLayout);
        ASSERT_NE(window->GetHWND(), WindowHandle::None);
    }
    // Keys go to the host widget unless a target is given, because the combo's open list is a
    // separate popup that takes the keys. Events are processed after each click so the next check
    // sees its effect.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}, QWidget* target = nullptr) {
        QTest::keyClick(target ? target : window->Host(), key, mods);
        test::ProcessEvents();
    }
    std::unique_ptr<test::TestWindow> window;
};

// Counts the pixels in rc exactly equal to colour, excluding the right and bottom edges; callers
// convert snapshots to ARGB32 first so pixel() values compare directly.
int CountColour(const QImage& img, const UiRect& rc, QRgb colour) {
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) n += img.pixel(x, y) == colour;
    return n;
}

TEST_F(Keyboard, FocusedFlatButtonShowsTheRingOnTheDarkTheme) {
    const std::string shot = test::WriteTempFile("ring.png", "");
    const UiRect rc = window->Find("flat")->GetPos();
    ASSERT_TRUE(window->GetPaintManager().SaveSnapshot(shot));
    QImage before = QImage(QString::fromStdString(shot)).convertToFormat(QImage::Format_ARGB32);
    Key(Qt::Key_Tab);
    ASSERT_TRUE(window->Find("flat")->IsFocused());
    ASSERT_TRUE(window->GetPaintManager().SaveSnapshot(shot));
    QImage after = QImage(QString::fromStdString(shot)).convertToFormat(QImage::Format_ARGB32);
    // The ring colour is absent before focus and afterwards covers more than two button widths of
    // pixels, which for the 80-pixel button means more than 160.
    EXPECT_EQ(CountColour(before, rc, 0xFFA9C7FFu), 0);
    EXPECT_GT(CountColour(after, rc, 0xFFA9C7FFu), 2 * rc.GetWidth());
}

TEST_F(Keyboard, ComboDropDownIsChosenFromWithArrowsAndEnter) {
    auto* combo = static_cast<CComboUI*>(window->Find("combo"));
    combo->SetFocus();
    Key(Qt::Key_Space);
    ASSERT_TRUE(combo->IsDropped());
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // Two Downs and Return in the popup must leave index 2 ("two") chosen and close the list, with
    // exactly one itemselect from the combo.
    Key(Qt::Key_Down, {}, popup);
    Key(Qt::Key_Down, {}, popup);
    Key(Qt::Key_Return, {}, popup);
    test::ProcessEvents(20);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(window->recorder.Count("itemselect", "combo"), 1);
}

TEST_F(Keyboard, ListsAndTreesTakeEndEnterArrowsAndTheMenuKey) {
    auto* list = static_cast<CListUI*>(window->Find("list"));
    list->SetFocus();
    Key(Qt::Key_End);
    EXPECT_EQ(list->GetCurSel(), 2);
    Key(Qt::Key_Return);
    EXPECT_EQ(window->recorder.Count("itemactivate", "c"), 1);
    // The Menu key and Shift+F10 each raise one menu notification from the list.
    Key(Qt::Key_Menu);
    Key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(window->recorder.Count("menu", "list"), 2);

    auto* tree = static_cast<CTreeViewUI*>(window->Find("tree"));
    auto* top = static_cast<CTreeNodeUI*>(window->Find("top"));
    // Selecting the leaf first lets Left go up to the parent; a second Left then collapses the
    // expanded parent, and Right opens it again.
    tree->SelectItem(tree->GetItemIndex(window->Find("leaf")), true);
    Key(Qt::Key_Left);  // a leaf: up to its parent
    EXPECT_EQ(tree->GetCurSel(), tree->GetItemIndex(top));
    Key(Qt::Key_Left);
    EXPECT_FALSE(top->IsExpanded());
    Key(Qt::Key_Right);
    EXPECT_TRUE(top->IsExpanded());
}

TEST_F(Keyboard, TabScrollsAControlOutOfViewIntoIt) {
    auto* scroller = static_cast<CContainerUI*>(window->Find("scroller"));
    ASSERT_EQ(scroller->GetScrollPos().cy, 0);
    window->Find("tree")->SetFocus();
    // Sends up to ten Tabs and stops once far has focus, so the check does not depend on how many
    // stops lie between the tree and far.
    for (int i = 0; i < 10 && !window->Find("far")->IsFocused(); ++i) Key(Qt::Key_Tab);
    ASSERT_TRUE(window->Find("far")->IsFocused());
    EXPECT_GT(scroller->GetScrollPos().cy, 0);
}

}  // namespace
}  // namespace kit
