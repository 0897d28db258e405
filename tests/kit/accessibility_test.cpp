// What assistive technology sees of a kit window: roles, names, identifiers,
// states and the tree shape; actions, values and events; nothing at all while
// no assistive technology listens.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QTest>

#include "kit/core/accessibility.h"
#include "kit/core/control_accessible.h"
#include "kit_test_support.h"

namespace kit {
namespace {

// The tests find each control by name. The unnamed HorizontalLayout and the two bare Controls
// carry no name and are expected to vanish from the tree, so caption, go, close and off stand
// directly under root. Some controls start in a set state: close's text is a symbol with a
// tooltip, off starts disabled, blue starts selected in the colour group, solo has no group,
// secret is a password edit, fast is the combo's current choice, and pages shows its first page.
const char* kLayout = R"(
<Window size="500,420">
  <VerticalLayout name="root" childpadding="2">
    <HorizontalLayout height="30">
      <Control width="10" bkcolor="#FF4F8CFF"/>
      <Label name="caption" text="Settings"/>
      <Button name="go" text="Go" width="60"/>
      <Button name="close" text="✕" tooltip="Close the window" width="30" flat="true"/>
      <Button name="off" text="Off" width="60" enabled="false"/>
    </HorizontalLayout>
    <VerticalLayout name="choices" height="60">
      <Option name="red" text="Red" group="colour" height="20"/>
      <Option name="blue" text="Blue" group="colour" selected="true" height="20"/>
      <CheckBox name="glow" text="Glow" height="20"/>
    </VerticalLayout>
    <Option name="solo" text="Solo" height="20"/>
    <Slider name="dpi" tooltip="Sensitivity" height="20" min="1" max="10" value="4" step="1"/>
    <Progress name="busy" height="8" value="30"/>
    <Edit name="macro" tooltip="Macro name" text="abc" height="26"/>
    <Edit name="secret" text="pw" password="true" height="26"/>
    <Combo name="speed" height="26">
      <ListLabelElement name="slow" text="Slow"/>
      <ListLabelElement name="fast" text="Fast" selected="true"/>
    </Combo>
    <List name="list" height="60" itemheight="20">
      <ListLabelElement name="row0" text="first"/>
      <ListLabelElement name="row1" text="second"/>
    </List>
    <TreeView name="tree" height="60">
      <TreeNode name="top" text="Top"><TreeNode name="leaf" text="Leaf"/></TreeNode>
    </TreeView>
    <TabLayout name="pages" height="30">
      <HorizontalLayout><Label name="page0label" text="One"/></HorizontalLayout>
      <HorizontalLayout><Label name="page1label" text="Two"/></HorizontalLayout>
    </TabLayout>
    <Control/>
  </VerticalLayout>
</Window>)";

// Each test opens its own shown window from kLayout and drops it in TearDown. State changed by one
// test, including the recorder's counts, therefore never reaches the next.
class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        window = test::OpenShown(kLayout);
        // A window without a handle means the open failed, and stopping here keeps every later
        // lookup from running against it.
        ASSERT_NE(window->GetHWND(), WindowHandle::None);
    }
    void TearDown() override { window.reset(); }
    // Looks up a control by name and returns its interface. A missing name is reported with the
    // name itself and yields nullptr.
    QAccessibleInterface* Of(const char* name) {
        CControlUI* c = window->Find(name);
        EXPECT_NE(c, nullptr) << name;
        return c ? ControlAccessible::For(*c) : nullptr;
    }
    // The host widget's interface is the top of the tree, with role Window. Its focusChild answers
    // which control holds focus.
    QAccessibleInterface* Window() { return QAccessible::queryAccessibleInterface(window->Host()); }
    std::unique_ptr<test::TestWindow> window;
};

// Every object below iface: its name, identifier and role, depth first.
void Walk(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& out) {
    // Pre-order walk: each child is appended before its own children, and iface itself is never
    // added, so out lists every descendant once.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        out.push_back(child);
        Walk(child, out);
    }
}

TEST_F(Accessibility, EachClassMapsToItsRoleNameIdentifierAndStates) {
    struct Case {
        const char* name;
        QAccessible::Role role;
        QString accessibleName;
    };
    // Description carries the control's name attribute. Name is what a listener reads aloud: the
    // text, or else the tooltip where the text is a symbol or absent. For a combo it is the
    // current choice (speed reads Fast), and it is empty for the progress bar and the list, tree,
    // tab and group containers.
    const Case cases[] = {
        {"caption", QAccessible::StaticText, "Settings"},
        {"go", QAccessible::PushButton, "Go"},
        {"close", QAccessible::PushButton, "Close the window"},  // a symbol is no name: the tooltip is
        {"red", QAccessible::RadioButton, "Red"},
        {"glow", QAccessible::CheckBox, "Glow"},
        {"solo", QAccessible::CheckBox, "Solo"},  // an option without a group toggles
        {"dpi", QAccessible::Slider, "Sensitivity"},
        {"busy", QAccessible::ProgressBar, ""},
        {"macro", QAccessible::EditableText, "Macro name"},  // an edit's text is its value
        {"speed", QAccessible::ComboBox, "Fast"},
        {"slow", QAccessible::ListItem, "Slow"},
        {"list", QAccessible::List, ""},
        {"row1", QAccessible::ListItem, "second"},
        {"tree", QAccessible::Tree, ""},
        {"top", QAccessible::TreeItem, "Top"},
        {"pages", QAccessible::PageTabList, ""},
        {"choices", QAccessible::Grouping, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* iface = Of(c.name);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_EQ(iface->text(QAccessible::Name), c.accessibleName);
        EXPECT_EQ(iface->text(QAccessible::Description), QString::fromLatin1(c.name));
    }

    // Buttons take focus and static text does not. The remaining checks read states that come
    // straight from the layout: off is disabled, blue is chosen, fast is the combo's choice and
    // top is expanded.
    EXPECT_TRUE(Of("go")->state().focusable);
    EXPECT_FALSE(Of("caption")->state().focusable);
    EXPECT_TRUE(Of("off")->state().disabled);
    EXPECT_TRUE(Of("blue")->state().checked);
    EXPECT_FALSE(Of("red")->state().checked);
    EXPECT_TRUE(Of("fast")->state().selected);
    EXPECT_TRUE(Of("top")->state().expanded);
    EXPECT_TRUE(Of("secret")->state().passwordEdit);
    // A password edit hands out one U+2022 bullet per character, so the two letters of pw read as
    // two bullets, while the plain edit macro gives its real text abc.
    EXPECT_EQ(Of("secret")->textInterface()->text(0, -1), QString(2, QChar(0x2022)));
    EXPECT_EQ(Of("macro")->textInterface()->text(0, -1), "abc");
    EXPECT_TRUE(Of("page1label")->state().invisible);  // on the hidden tab page
    EXPECT_FALSE(Of("page0label")->state().invisible);

    // These checks compare interfaces as pointers, which needs Of to hand out the same interface
    // object for a control on every call.
    window->Find("go")->SetFocus();
    EXPECT_TRUE(Of("go")->state().focused);
    EXPECT_EQ(Window()->focusChild(), Of("go"));
}

TEST_F(Accessibility, TreeFollowsTheLayoutWithoutLayoutOnlyContainersAndNavigatesBothWays) {
    QAccessibleInterface* win = Window();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->role(), QAccessible::Window);
    // Unnamed layouts and decorations vanish; the named root stands alone.
    ASSERT_EQ(win->childCount(), 1);
    QAccessibleInterface* root = win->child(0);
    EXPECT_EQ(root->text(QAccessible::Description), "root");
    std::vector<QString> top;
    // Collects the Descriptions of root's direct children in order. The four controls of the
    // unnamed first row are lifted into root, and neither bare Control appears. Named containers
    // such as choices stay as one object holding their own children.
    for (int i = 0; i < root->childCount(); ++i) top.push_back(root->child(i)->text(QAccessible::Description));
    const std::vector<QString> expected{"caption", "go",   "close", "off",  "choices", "solo", "dpi",
                                        "busy",    "macro", "secret", "speed", "list",   "tree", "pages"};
    EXPECT_EQ(top, expected);
    // choices holds red, blue and glow, and speed's two children are its list items.
    EXPECT_EQ(Of("choices")->childCount(), 3);
    EXPECT_EQ(Of("speed")->childCount(), 2);
    EXPECT_EQ(Of("top")->childCount(), 0);  // a node's folder button and text are the node
    // The second child of pages is its second page, exposed as a tab.
    EXPECT_EQ(Of("pages")->child(1)->role(), QAccessible::PageTab);

    std::vector<QAccessibleInterface*> all;
    Walk(win, all);
    // Each object's parent must hold it at the index it reports, so navigation down and back up
    // agrees across the whole tree.
    for (QAccessibleInterface* iface : all) {
        QAccessibleInterface* parent = iface->parent();
        ASSERT_NE(parent, nullptr) << iface->text(QAccessible::Description).toStdString();
        EXPECT_EQ(parent->child(parent->indexOfChild(iface)), iface);
    }
    // Hit testing goes one level at a time: the window answers with root, the child that contains
    // the point, and only root answers with go.
    const QRect r = Of("go")->rect();
    EXPECT_EQ(win->childAt(r.center().x(), r.center().y()), root);
    EXPECT_EQ(root->childAt(r.center().x(), r.center().y()), Of("go"));
}

TEST_F(Accessibility, ActionsAndValuesOperateControlsAsTheUserWould) {
    auto act = [&](const char* name, const QString& action) {
        Of(name)->actionInterface()->doAction(action);
        test::ProcessEvents(10);  // actions run after the caller had its answer
    };
    act("go", QAccessibleActionInterface::pressAction());
    act("red", QAccessibleActionInterface::pressAction());
    act("glow", QAccessibleActionInterface::toggleAction());
    // slow is an item inside the speed combo, so pressing it selects in the combo and records an
    // itemselect for speed, not for slow.
    act("slow", QAccessibleActionInterface::pressAction());
    act("row1", QAccessibleActionInterface::pressAction());
    // top starts expanded, so toggling collapses it.
    act("top", QAccessibleActionInterface::toggleAction());
    // dpi has step 1 and value 4, so one increase makes it 5.
    act("dpi", QAccessibleActionInterface::increaseAction());
    auto& r = window->recorder;
    EXPECT_EQ(r.Count("click", "go"), 1);
    EXPECT_TRUE(static_cast<COptionUI*>(window->Find("red"))->IsSelected());
    EXPECT_TRUE(static_cast<CCheckBoxUI*>(window->Find("glow"))->GetCheck());
    EXPECT_EQ(r.Count("itemselect", "speed"), 1);
    EXPECT_EQ(r.Count("itemselect", "list"), 1);
    EXPECT_FALSE(static_cast<CTreeNodeUI*>(window->Find("top"))->IsExpanded());
    EXPECT_EQ(Of("dpi")->valueInterface()->currentValue().toInt(), 5);

    // The set goes through to the slider itself, as GetValue on the control then reads 9.
    Of("dpi")->valueInterface()->setCurrentValue(9);
    EXPECT_EQ(static_cast<CSliderUI*>(window->Find("dpi"))->GetValue(), 9);
    Of("dpi")->valueInterface()->setCurrentValue(99);  // clamped like a drag past the end
    EXPECT_EQ(Of("dpi")->valueInterface()->currentValue().toInt(), 10);
    // There are three changes in all: the increase from 4 to 5, the set to 9, and the set to 99
    // that lands on 10.
    EXPECT_EQ(r.Count("valuechanged", "dpi"), 3);
    Of("busy")->valueInterface()->setCurrentValue(80);  // a progress bar only shows
    EXPECT_EQ(Of("busy")->valueInterface()->currentValue().toInt(), 30);

    // A disabled control offers nothing and does nothing.
    EXPECT_TRUE(Of("off")->actionInterface()->actionNames().isEmpty());
    // Even when press is asked for directly, the disabled button records no click.
    act("off", QAccessibleActionInterface::pressAction());
    EXPECT_EQ(r.Count("click", "off"), 0);
}

TEST_F(Accessibility, ComboDropDownIsAWindowOfItsChoicesThatPressChooses) {
    // Pressing the combo opens its drop-down as a popup widget, and queued events must run before
    // that popup exists.
    Of("speed")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    test::ProcessEvents(20);
    // dynamic_cast yields nullptr when the active popup is not a host widget, and the ASSERT turns
    // that into a failure instead of a crash.
    auto* popup = dynamic_cast<HostWidget*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    QAccessibleInterface* drop = QAccessible::queryAccessibleInterface(popup);
    // The drop-down window lists the two items itself, and each item's parent is the drop-down,
    // not the combo.
    ASSERT_EQ(drop->childCount(), 2);
    EXPECT_EQ(drop->child(0)->role(), QAccessible::ListItem);
    EXPECT_EQ(drop->child(0)->text(QAccessible::Name), "Slow");
    EXPECT_EQ(drop->child(0)->parent(), drop);
    EXPECT_TRUE(drop->child(1)->state().focused);  // the keyboard starts on the current choice
    // Pressing Slow in the drop-down picks index 0 and records exactly one itemselect for speed.
    drop->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    test::ProcessEvents(20);
    EXPECT_EQ(static_cast<CComboUI*>(window->Find("speed"))->GetCurSel(), 0);
    EXPECT_EQ(window->recorder.Count("itemselect", "speed"), 1);
}

// One event as the sink saw it: its type and the Description of its object, which is the control's
// name.
struct Recorded {
    QAccessible::Event type;
    QString id;
};
// The sink is a plain function with no captures, so it reaches the vector it fills through this
// global, which the test that uses it sets and clears.
std::vector<Recorded>* g_events = nullptr;
void RecordEvent(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    // Events that arrive while no vector is set, or that come without an interface, are dropped.
    if (g_events && iface) g_events->push_back({event->type(), iface->text(QAccessible::Description)});
}

TEST_F(Accessibility, ChangesReachTheListenerAndRemovedControlsTakeTheirInterfacesAlong) {
    std::vector<Recorded> events;
    g_events = &events;
    accessibility::SetEventSink(RecordEvent);
    // seen reports whether any recorded event matches both type and name. Neither order nor count
    // is checked.
    auto seen = [&](QAccessible::Event type, const char* id) {
        for (auto& e : events)
            if (e.type == type && e.id == id) return true;
        return false;
    };
    // Interfaces for these controls exist before anything changes. go and blue are not among them,
    // yet their events are expected below.
    for (const char* name : {"caption", "dpi", "red", "blue", "off", "speed", "choices", "row0"}) Of(name);

    window->Find("go")->SetFocus();
    window->Find("caption")->SetText("Other");
    static_cast<CSliderUI*>(window->Find("dpi"))->SetValue(7);
    static_cast<COptionUI*>(window->Find("red"))->Selected(true);
    window->Find("off")->SetEnabled(true);
    static_cast<CComboUI*>(window->Find("speed"))->SelectItem(0);
    static_cast<CListUI*>(window->Find("list"))->SelectItem(0);
    auto* choices = static_cast<CContainerUI*>(window->Find("choices"));
    auto added = std::make_unique<CButtonUI>();
    added->SetName("added");
    // Adding a named button under choices must announce it and raise choices from three children
    // to four.
    choices->Add(std::move(added));

    EXPECT_TRUE(seen(QAccessible::Focus, "go"));
    EXPECT_TRUE(seen(QAccessible::NameChanged, "caption"));
    EXPECT_TRUE(seen(QAccessible::ValueChanged, "dpi"));
    EXPECT_TRUE(seen(QAccessible::StateChanged, "red"));
    EXPECT_TRUE(seen(QAccessible::StateChanged, "blue"));  // the option that lost the choice
    EXPECT_TRUE(seen(QAccessible::StateChanged, "off"));
    EXPECT_TRUE(seen(QAccessible::ValueChanged, "speed"));
    EXPECT_TRUE(seen(QAccessible::SelectionAdd, "row0"));
    EXPECT_TRUE(seen(QAccessible::ObjectCreated, "added"));
    EXPECT_EQ(Of("choices")->childCount(), 4);

    // A language loaded: every text looked up in the table may read otherwise.
    window->Find("caption")->SetResourceText(true);
    // Clearing the events here means the NameChanged looked for next can only come from the
    // language load.
    events.clear();
    ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguageFromString(
        R"(<Language><Text id="Other" value="Autre"/></Language>)"));
    EXPECT_TRUE(seen(QAccessible::NameChanged, "caption"));
    EXPECT_EQ(Of("caption")->text(QAccessible::Name), "Autre");

    // red's id finds an interface while red lives. After red is removed, the same id finds
    // nothing, and choices drops from four children back to three.
    const unsigned id = window->Find("red")->GetAccessibleId();
    ASSERT_NE(QAccessible::accessibleInterface(id), nullptr);
    choices->Remove(window->Find("red"));
    EXPECT_TRUE(seen(QAccessible::ObjectDestroyed, "red"));
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(Of("choices")->childCount(), 3);

    // Resetting the sink and the global keeps later events from writing into this test's vector
    // once it is gone.
    accessibility::SetEventSink(nullptr);
    g_events = nullptr;
}

// With no active listener, tabbing and changes to value, choice, text and children must leave
// every control with accessible id 0, which means no interface was made for it.
TEST_F(Accessibility, NothingIsCreatedWhileNoAssistiveTechnologyListens) {
    ASSERT_FALSE(QAccessible::isActive());
    QTest::keyClick(window->Host(), Qt::Key_Tab);
    QTest::keyClick(window->Host(), Qt::Key_Tab);
    static_cast<CSliderUI*>(window->Find("dpi"))->SetValue(8);
    static_cast<COptionUI*>(window->Find("red"))->Selected(true);
    static_cast<CComboUI*>(window->Find("speed"))->SelectItem(0);
    window->Find("caption")->SetText("Else");
    static_cast<CContainerUI*>(window->Find("choices"))->Add(std::make_unique<CButtonUI>());
    // ForEach visits every control under the root, including the button added just above.
    window->GetPaintManager().GetRoot()->ForEach(
        [](CControlUI& c) { EXPECT_EQ(c.GetAccessibleId(), 0u) << c.GetName(); });
}

}  // namespace
}  // namespace kit
