/*
 * Exercises the layout builder end to end: skin files or strings become control trees attached to
 * a paint manager. The manager's resource root decides where files and includes resolve, and its
 * UpdateLayout gives the positions read back. The tests check sizing, defaults, tag and name case,
 * the factory callback for unknown classes, name suffixes, Include sections and tree views.
 * Malformed, missing and hostile layouts return nullptr with an error naming file and line. A
 * missing image or an optional include source only adds a warning.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "kit_test_support.h"

namespace kit {
namespace {

// Records each class name the builder hands over. Only MousePageQuoll, compared without regard to
// case, becomes a container; any other name gets nullptr, so this callback makes nothing for it.
struct PageFactory : IDialogBuilderCallback {
    std::vector<std::string> offered;
    std::unique_ptr<CControlUI> CreateControl(std::string_view name) override {
        offered.emplace_back(name);
        if (EqualsNoCase(name, "MousePageQuoll")) return std::make_unique<CContainerUI>();
        return nullptr;
    }
};

class Builder : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureApp(); }
    // Points the manager at the test layouts and builds the file, then attaches the root and lays
    // it out so positions are final. Tests read the outcome through pm and builder.
    std::unique_ptr<CControlUI> Build(const std::string& file, IDialogBuilderCallback* cb = nullptr) {
        pm.SetResourceRoot(test::LayoutsDir());
        auto root = builder.Create(file, cb, &pm);
        if (root) {
            pm.AttachDialog(std::move(root));
            pm.UpdateLayout();
        }
        return nullptr;
    }
    // A missing control answers with -1 on every side, which no expected rect holds, so it shows
    // up as a mismatch rather than a crash.
    UiRect Pos(const char* name) {
        CControlUI* c = pm.FindControl(name);
        return c ? c->GetPos() : UiRect{-1, -1, -1, -1};
    }
    CPaintManagerUI pm;
    CDialogBuilder builder;
};

TEST_F(Builder, SizingRulesPlaceFixedSharedPaddedAndFloatingChildren) {
    Build("sizing.xml");
    ASSERT_NE(pm.GetRoot(), nullptr) << builder.GetLastError();
    struct Case {
        const char* name;
        UiRect expected;
    } cases[] = {
        {"root", {0, 0, 400, 300}},
        {"fixed", {10, 10, 390, 60}},
        // 280 inner height - 50 - 40 - 3 x 5 padding = 175 shared: 87 and the last one 88.
        {"share1", {10, 65, 390, 152}},
        {"share2", {10, 157, 390, 245}},
        {"row", {10, 250, 390, 290}},
        {"w100", {16, 250, 116, 290}},
        {"rest", {120, 250, 336, 290}},
        {"w50", {340, 250, 390, 290}},
        {"floating", {20, 30, 70, 60}},
    };
    // The row's children sit with 4 px gaps: w100 spans 16 to 116 and w50 spans 340 to 390, which
    // leaves rest 216 px, from 120 to 336.
    for (const Case& c : cases) EXPECT_EQ(Pos(c.name), c.expected) << c.name;
}

TEST_F(Builder, TagsIgnoreCaseDefaultsYieldToOwnAttributesIncludesAndCallbacksWork) {
    PageFactory factory;
    Build("mixed_case.xml", &factory);
    ASSERT_NE(pm.GetRoot(), nullptr) << builder.GetLastError();
    // Window attributes from the file land on the manager: initial size, caption rect, round
    // corners, and font 3 as bold.
    EXPECT_EQ(pm.GetInitSize(), (UiSize{300, 200}));
    EXPECT_EQ(pm.GetCaptionRect(), (UiRect{0, 0, 0, 30}));
    EXPECT_EQ(pm.GetRoundCorner(), (UiSize{6, 6}));
    ASSERT_NE(pm.GetFontInfo(3), nullptr);
    EXPECT_TRUE(pm.GetFontInfo(3)->bBold);

    auto* b1 = static_cast<CButtonUI*>(pm.FindControl("b1"));
    auto* b2 = static_cast<CButtonUI*>(pm.FindControl("b2"));
    ASSERT_TRUE(b1 && b2);
    EXPECT_EQ(b1->GetFixedHeight(), 33);
    EXPECT_EQ(b1->GetTextColor(), 0xFF445566u);  // own attribute wins over the default
    EXPECT_EQ(b2->GetTextColor(), 0xFF112233u);

    EXPECT_NE(pm.FindControl("inc_btn"), nullptr);
    EXPECT_NE(pm.FindControl("page"), nullptr);
    EXPECT_EQ(pm.FindControl("ghost"), nullptr);
    // Only class names the builder does not know reach the callback, and they arrive in layout
    // order.
    EXPECT_EQ(factory.offered, (std::vector<std::string>{"MousePageQuoll", "NoSuchControl"}));
    // NoSuchControl, which the callback also refused, leaves exactly one warning, and that warning
    // names it.
    ASSERT_EQ(builder.GetWarnings().size(), 1u);
    EXPECT_NE(builder.GetWarnings()[0].find("NoSuchControl"), std::string::npos);

    CControlUI* custom = pm.FindControl("CUSTOM");  // names are found without regard to case
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetUserData(), "7");
    EXPECT_EQ(custom->GetCustomAttribute("FOO"), "bar");

    auto* tabs = static_cast<CTabLayoutUI*>(pm.FindControl("tabs"));
    // Selection 1 of the tab layout shows page t1 and hides t0.
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_FALSE(pm.FindControl("t0")->IsVisible());
    EXPECT_TRUE(pm.FindControl("t1")->IsVisible());
}

TEST_F(Builder, MalformedLayoutBuildsNothingAndSaysWhereAndWhy) {
    pm.SetResourceRoot(test::LayoutsDir());
    EXPECT_EQ(builder.Create("malformed.xml", nullptr, &pm), nullptr);
    const std::string& error = builder.GetLastError();
    EXPECT_NE(error.find("malformed.xml:"), std::string::npos) << error;
    EXPECT_NE(error.find(":6:"), std::string::npos) << error;  // the line the reader stopped at
    // Nothing from the malformed file reaches the manager.
    EXPECT_EQ(pm.FindControl("ok"), nullptr);

    EXPECT_EQ(builder.Create("no_such_file.xml", nullptr, &pm), nullptr);
    // A file that cannot be opened is reported as such, and again nullptr comes back.
    EXPECT_NE(builder.GetLastError().find("cannot open"), std::string::npos);
}

// Layouts a damaged or hostile skin may hold: each is refused quickly, with a
// layout error naming the file, instead of hanging, exhausting memory or
// crashing, and no file outside the skin is opened.
TEST_F(Builder, HostileLayoutsAreRefusedWithALayoutError) {
    // Inputs for the limits: 5 MiB of padding makes big.xml too large, and 100000 nested
    // containers go far past the depth limit.
    const std::string padding(5 * 1024 * 1024, ' ');
    std::string nested;
    for (int i = 0; i < 100000; ++i) nested += "<Container>";
    for (int i = 0; i < 100000; ++i) nested += "</Container>";
    // self.xml includes itself fifty times at every level. folder is the skin root: the written
    // path cut just before /XML/.
    const std::string folder = [] {
        const std::string path = test::WriteTempFile("XML/self.xml",
                                                     R"(<Window><Include source="XML/self.xml" count="50"/>)"
                                                     R"(<Label/></Window>)");
        return path.substr(0, path.rfind("/XML/"));
    }();
    // A chain of includes, each nesting 200 deep: no single file is too deep.
    std::string open200, close200;
    // deep0 includes deep1, and deep1 includes deep2, each inside its 200 levels. The chain
    // therefore reaches 600 levels while each file alone stays at 200.
    for (int i = 0; i < 200; ++i) open200 += "<Container>", close200 += "</Container>";
    for (int i = 0; i < 3; ++i) {
        const std::string next = i < 2 ? "<Include source=\"XML/deep" + std::to_string(i + 1) + ".xml\"/>" : "";
        QFile file(QString::fromStdString(folder + "/XML/deep" + std::to_string(i) + ".xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((open200 + next + close200).c_str());
    }
    {
        QFile big(QString::fromStdString(folder + "/XML/big.xml"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(("<Window>" + padding + "</Window>").c_str());
    }
    struct Case {
        const char* what;
        std::string file;    // built from the skin folder
        std::string xml;     // else built from this text
        std::string error;   // part of the expected error
    } cases[] = {
        {"self include", "XML/self.xml", "", "more than 20000 controls"},
        {"nesting", "", nested, "nested deeper than 256"},
        {"nesting through includes", "", R"(<Window><Include source="XML/deep0.xml"/></Window>)",
         "nested deeper than 256"},
        {"oversized file", "XML/big.xml", "", "larger than"},
        {"include of a device", "", R"(<Window><Include source="/dev/zero"/></Window>)", "outside the skin"},
        {"include climbing out", "", R"(<Window><Include source="../../../../../../../../etc/passwd"/></Window>)",
         "outside the skin"},
        {"image climbing out", "",
         R"(<Window><Label bkimage="../../../../../../../../etc/passwd"/></Window>)", "not a file inside the skin"},
        {"image of a device", "", R"(<Window><Button normalimage="file='/dev/zero' corner='1,1,1,1'"/></Window>)",
         "not a file inside the skin"},
    };
    pm.SetResourceRoot(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases without a file are built from text under the name hostile.xml, so the .xml: part
        // of the error holds either way.
        auto root = c.file.empty() ? builder.CreateFromString(c.xml, nullptr, &pm, "hostile.xml")
                                   : builder.Create(c.file, nullptr, &pm);
        EXPECT_EQ(root, nullptr);
        EXPECT_NE(builder.GetLastError().find(c.error), std::string::npos) << builder.GetLastError();
        EXPECT_NE(builder.GetLastError().find(".xml:"), std::string::npos) << builder.GetLastError();
    }
    // What stays allowed: a missing image draws nothing, a missing include is skipped.
    EXPECT_NE(builder.CreateFromString(R"(<Window><Label bkimage="Image/none.png"/>)"
                                       R"(<Include source="XML/none.xml"/></Window>)",
                                       nullptr, &pm),
              nullptr)
        << builder.GetLastError();
    // The missing image and the missing source include together add only one warning.
    EXPECT_EQ(builder.GetWarnings().size(), 1u);
}

TEST_F(Builder, BackslashPathsAndWrongLetterCaseStillFindSkinFiles) {
    // The file is written as Xml/Main.XML and requested as XML\main.xml, so both the separator and
    // the letter case differ.
    std::string path = test::WriteTempFile("Xml/Main.XML", "<Window size=\"10,10\"><Label name=\"l\"/></Window>");
    std::string folder = path.substr(0, path.rfind("/Xml/"));
    pm.SetResourceRoot(folder);
    EXPECT_NE(builder.Create("XML\\main.xml", nullptr, &pm), nullptr) << builder.GetLastError();
    // A missing file resolves to an empty path.
    EXPECT_EQ(pm.ResolvePath("XML\\no_such.png"), "");
}

TEST_F(Builder, NameSuffixRenamesNamesAndGroupsThatEndInIt) {
    // Names and groups ending in _Quoll get _Tarsel instead: page_Quoll becomes page_Tarsel and
    // group delay_Quoll becomes delay_Tarsel. Text such as keeps _Quoll is left as written.
    builder.SetNameSuffix("_Quoll", "_Tarsel");
    auto root = builder.CreateFromString(R"(
        <VerticalLayout name="page_Quoll">
          <Option name="delay_no_Quoll" group="delay_Quoll" text="keeps _Quoll"/>
          <Label name="Quoll_first"/>
          <Label name="profile_key_Quoll_1"/>
        </VerticalLayout>)",
                                         nullptr, &pm);
    ASSERT_NE(root, nullptr) << builder.GetLastError();
    pm.AttachDialog(std::move(root));
    EXPECT_NE(pm.FindControl("page_Tarsel"), nullptr);
    auto* option = static_cast<COptionUI*>(pm.FindControl("delay_no_Tarsel"));
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->GetGroup(), "delay_Tarsel");
    EXPECT_EQ(option->GetText(), "keeps _Quoll");
    EXPECT_EQ(pm.FindControl("page_Quoll"), nullptr);
    // Only the end of a name is the family's.
    EXPECT_NE(pm.FindControl("Quoll_first"), nullptr);
    EXPECT_NE(pm.FindControl("profile_key_Quoll_1"), nullptr);
}

TEST_F(Builder, IncludeSuffixNamesOneSectionForEachFamilyDownNestedIncludes) {
    pm.SetResourceRoot(test::LayoutsDir());
    // Each Include replaces {suffix} in the section's names and groups, so level{suffix}_1 becomes
    // level_Quoll_1. The third Include repeats the section twice with the same suffix.
    const char* page = R"(<VerticalLayout name="page">
        <Include file="sections/card.xml" suffix="_Quoll"/>
        <Include file="sections/card.xml" suffix="_Corvix_Driver"/>
        <Include source="sections/card.xml" suffix="_Tarsel" count="2"/>
      </VerticalLayout>)";
    auto root = builder.CreateFromString(page, nullptr, &pm, "page.xml");
    ASSERT_NE(root, nullptr) << builder.GetLastError();
    // No include here is missing or broken, so the build gives no warnings.
    EXPECT_TRUE(builder.GetWarnings().empty());
    pm.AttachDialog(std::move(root));
    for (const char* family : {"_Quoll", "_Corvix_Driver", "_Tarsel"}) {
        SCOPED_TRACE(family);
        EXPECT_NE(pm.FindControl(std::string("card") + family), nullptr);
        EXPECT_NE(pm.FindControl(std::string("inner") + family), nullptr);  // a nested include inherits it
        auto* option = static_cast<COptionUI*>(pm.FindControl(std::string("level") + family + "_1"));
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->GetGroup(), std::string("levels") + family);
        EXPECT_EQ(option->GetText(), "{suffix}");  // only names and groups
    }
    EXPECT_NE(pm.FindControl("inner_Own"), nullptr);  // or gives its own
    EXPECT_NE(pm.FindControl("plain_in_card"), nullptr);
    // count copies the section; each copy is named alike.
    EXPECT_EQ(static_cast<CContainerUI*>(pm.GetRoot())->GetCount(), 4);

    // A whole layout's suffix applies to the names the includes made.
    builder.SetNameSuffix("_Quoll", "_Vimbra");
    // The layout's suffix runs on names after the includes have made them. card_Quoll becomes
    // card_Vimbra, but level_Quoll_1 keeps its name because it ends in _1. Its group levels_Quoll
    // ends in _Quoll and so becomes levels_Vimbra.
    root = builder.CreateFromString(page, nullptr, &pm, "page.xml");
    ASSERT_NE(root, nullptr) << builder.GetLastError();
    // This build goes to a second manager, so the lookups below see only it.
    CPaintManagerUI other;
    other.AttachDialog(std::move(root));
    EXPECT_NE(other.FindControl("card_Vimbra"), nullptr);
    EXPECT_EQ(other.FindControl("card_Quoll"), nullptr);
    EXPECT_EQ(static_cast<COptionUI*>(other.FindControl("level_Quoll_1"))->GetGroup(), "levels_Vimbra");
}

TEST_F(Builder, ABadIncludeOrAMissingSuffixIsALayoutErrorThatSaysWhere) {
    pm.SetResourceRoot(test::LayoutsDir());
    struct Case {
        const char* xml;
        const char* error;  // the whole of it
    } cases[] = {
        {R"(<Window><Include file="sections/none.xml"/></Window>)",
         "page.xml:1: cannot open include 'sections/none.xml'"},
        {R"(<Window><Include file="sections/card.xml" sufix="_Quoll"/></Window>)",
         "page.xml:1: Include has no attribute 'sufix'"},
        {R"(<Window><Include count="2"/></Window>)", "page.xml:1: Include names no file"},
        {R"(<Window><Include file=""/></Window>)", "page.xml:1: Include names no file"},
        {R"(<Window><Include file="sections/card.xml" source="part.xml"/></Window>)",
         "page.xml:1: Include names both a file and a source"},
        {R"(<Window><Include file="sections/card.xml" suffix="_Quoll-2"/></Window>)",
         "page.xml:1: Include suffix '_Quoll-2' is not made of letters, digits and underscores"},
        {R"(<Window><Include file="sections/card.xml" suffix=""/></Window>)",
         "page.xml:1: Include suffix '' is not made of letters, digits and underscores"},
        {"<Window>\n<Label name=\"x{suffix}\"/></Window>",
         "page.xml:2: 'x{suffix}' wants a suffix, and no Include gives one"},
        // The error names the included file's own line.
        {R"(<Window><Include file="sections/card.xml"/></Window>)",
         "sections/card.xml:4: 'level{suffix}_1' wants a suffix, and no Include gives one"},
        {R"(<Window><Include file="malformed.xml"/></Window>)", "malformed.xml:6: "},
    };
    // Each expected error must appear whole inside the builder's last error, file name and line
    // number included.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(builder.CreateFromString(c.xml, nullptr, &pm, "page.xml"), nullptr);
        EXPECT_NE(builder.GetLastError().find(c.error), std::string::npos) << builder.GetLastError();
    }
    // Where a source may be missing or broken, a file may not.
    EXPECT_NE(builder.CreateFromString(R"(<Window><Include source="malformed.xml"/><Label/></Window>)", nullptr, &pm),
              nullptr);
    // The broken source leaves one warning, and the rest of the window is still built.
    EXPECT_EQ(builder.GetWarnings().size(), 1u);
}

// A tree view lists its nodes flat and depth first: each parent, then its children.
TEST_F(Builder, TreeNodesNestAndKnowTheirLevels) {
    auto root = builder.CreateFromString(R"(
        <TreeView name="tree">
          <TreeNode name="f1" text="file one">
            <TreeNode name="m1" text="macro one"/>
            <TreeNode name="m2" text="macro two"/>
          </TreeNode>
          <TreeNode name="f2" text="file two" folderattr="width=&quot;22&quot;"/>
        </TreeView>)",
                                         nullptr, &pm);
    ASSERT_NE(root, nullptr) << builder.GetLastError();
    pm.AttachDialog(std::move(root));
    auto* tree = static_cast<CTreeViewUI*>(pm.FindControl("tree"));
    // There are four rows, f1, m1, m2 and f2, because nested nodes count as rows of the view.
    ASSERT_EQ(tree->GetCount(), 4);
    std::vector<std::string> order;
    for (int i = 0; i < tree->GetCount(); ++i) order.push_back(tree->GetNode(i)->GetItemText());
    EXPECT_EQ(order, (std::vector<std::string>{"file one", "macro one", "macro two", "file two"}));
    auto* f1 = static_cast<CTreeNodeUI*>(pm.FindControl("f1"));
    auto* m2 = static_cast<CTreeNodeUI*>(pm.FindControl("m2"));
    EXPECT_EQ(m2->GetTreeLevel(), 1);
    EXPECT_EQ(m2->GetParentNode(), f1);
    EXPECT_EQ(f1->GetChildIndex(m2), 1);
    // folderattr passes attributes to the node's folder button, here a width of 22.
    EXPECT_EQ(static_cast<CTreeNodeUI*>(pm.FindControl("f2"))->GetFolderButton()->GetFixedWidth(), 22);

    f1->SetExpanded(false);
    EXPECT_FALSE(m2->IsVisible());
    // A child added to collapsed f1 takes the row after its last child m2, which is index 3, and
    // pushes f2 down.
    f1->AddChildNode(std::make_unique<CTreeNodeUI>())->SetItemText("macro three");
    EXPECT_EQ(tree->GetNode(3)->GetItemText(), "macro three");
    // Removing f1 takes its three children with it, leaving only f2.
    tree->Remove(f1);
    ASSERT_EQ(tree->GetCount(), 1);
    EXPECT_EQ(tree->GetNode(0)->GetItemText(), "file two");
}

TEST_F(Builder, TreeChildrenOnDemandAreMadeOnceInPlaceAndRowsKeepTheirIndexAndSelection) {
    auto root = builder.CreateFromString(R"(
        <TreeView name="tree">
          <TreeNode name="f1" text="f1"><TreeNode name="m1" text="m1"/></TreeNode>
          <TreeNode name="f2" text="f2"/>
          <TreeNode name="f3" text="f3"><TreeNode name="m3" text="m3"/></TreeNode>
        </TreeView>)",
                                         nullptr, &pm);
    ASSERT_NE(root, nullptr) << builder.GetLastError();
    pm.AttachDialog(std::move(root));
    auto* tree = static_cast<CTreeViewUI*>(pm.FindControl("tree"));
    auto* f2 = static_cast<CTreeNodeUI*>(pm.FindControl("f2"));
    // The rows in order, each checked against the index it believes it has.
    auto rows = [&] {
        std::string out;
        for (int i = 0; i < tree->GetCount(); ++i) {
            // ! marks a row whose own index differs from its place, and * follows the selected
            // row.
            out += tree->GetNode(i)->GetItemText() + (tree->GetNode(i)->GetIndex() == i ? " " : "! ");
            if (i == tree->GetCurSel()) out += "* ";
        }
        return out;
    };
    int made = 0;
    // The callback adds a and b under f2 when children are first needed, and made counts how many
    // times it runs.
    f2->SetChildrenOnDemand([&](CTreeNodeUI& node) {
        ++made;
        for (const char* text : {"a", "b"}) node.AddChildNode(std::make_unique<CTreeNodeUI>())->SetItemText(text);
    });
    // Row 4 is m3, selected before f2 has any children.
    tree->SelectItem(4, false, false);
    // A node with children on demand reports having children before any exist.
    EXPECT_TRUE(f2->IsHasChild());
    EXPECT_FALSE(f2->IsExpanded());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(rows(), "f1 m1 f2 f3 m3 * ");

    f2->SetExpanded(true);
    // a and b land right after f2, so m3 moves from row 4 to row 6 and stays selected. Every row's
    // own index follows the move.
    EXPECT_EQ(rows(), "f1 m1 f2 a b f3 m3 * ");
    EXPECT_TRUE(tree->GetNode(3)->IsVisible());
    f2->SetExpanded(false);
    EXPECT_FALSE(tree->GetNode(3)->IsVisible());
    f2->SetExpanded(true);
    // The second expansion reuses a and b, so the callback has run only once.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(rows(), "f1 m1 f2 a b f3 m3 * ");

    // A subtree in the middle goes as a whole; the selection stays on its row.
    tree->Remove(f2);
    // f2, a and b go together, and m3 moves back to row 3, still selected.
    EXPECT_EQ(rows(), "f1 m1 f3 m3 * ");
    // m1 is selected and then removed along with f1, so no row stays selected.
    tree->SelectItem(1, false, false);
    tree->Remove(pm.FindControl("f1"));
    EXPECT_EQ(rows(), "f3 m3 ");
    EXPECT_EQ(tree->GetCurSel(), -1);
}

}  // namespace
}  // namespace kit
