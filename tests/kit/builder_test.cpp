#include <gtest/gtest.h>

#include "kit_test_support.h"

namespace kit {
namespace {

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
    std::unique_ptr<CControlUI> Build(const std::string& file, IDialogBuilderCallback* cb = nullptr) {
        pm.SetResourceRoot(test::LayoutsDir());
        auto root = builder.Create(file, cb, &pm);
        if (root) {
            pm.AttachDialog(std::move(root));
            pm.UpdateLayout();
        }
        return nullptr;
    }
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
    for (const Case& c : cases) EXPECT_EQ(Pos(c.name), c.expected) << c.name;
}

TEST_F(Builder, TagsIgnoreCaseDefaultsYieldToOwnAttributesIncludesAndCallbacksWork) {
    PageFactory factory;
    Build("mixed_case.xml", &factory);
    ASSERT_NE(pm.GetRoot(), nullptr) << builder.GetLastError();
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
    EXPECT_EQ(factory.offered, (std::vector<std::string>{"MousePageQuoll", "NoSuchControl"}));
    ASSERT_EQ(builder.GetWarnings().size(), 1u);
    EXPECT_NE(builder.GetWarnings()[0].find("NoSuchControl"), std::string::npos);

    CControlUI* custom = pm.FindControl("CUSTOM");  // names are found without regard to case
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetUserData(), "7");
    EXPECT_EQ(custom->GetCustomAttribute("FOO"), "bar");

    auto* tabs = static_cast<CTabLayoutUI*>(pm.FindControl("tabs"));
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
    EXPECT_EQ(pm.FindControl("ok"), nullptr);

    EXPECT_EQ(builder.Create("no_such_file.xml", nullptr, &pm), nullptr);
    EXPECT_NE(builder.GetLastError().find("cannot open"), std::string::npos);
}

TEST_F(Builder, BackslashPathsAndWrongLetterCaseStillFindSkinFiles) {
    std::string path = test::WriteTempFile("Xml/Main.XML", "<Window size=\"10,10\"><Label name=\"l\"/></Window>");
    std::string folder = path.substr(0, path.rfind("/Xml/"));
    pm.SetResourceRoot(folder);
    EXPECT_NE(builder.Create("XML\\main.xml", nullptr, &pm), nullptr) << builder.GetLastError();
    EXPECT_EQ(pm.ResolvePath("XML\\no_such.png"), "");
}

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
    ASSERT_EQ(tree->GetCount(), 4);
    std::vector<std::string> order;
    for (int i = 0; i < tree->GetCount(); ++i) order.push_back(tree->GetNode(i)->GetItemText());
    EXPECT_EQ(order, (std::vector<std::string>{"file one", "macro one", "macro two", "file two"}));
    auto* f1 = static_cast<CTreeNodeUI*>(pm.FindControl("f1"));
    auto* m2 = static_cast<CTreeNodeUI*>(pm.FindControl("m2"));
    EXPECT_EQ(m2->GetTreeLevel(), 1);
    EXPECT_EQ(m2->GetParentNode(), f1);
    EXPECT_EQ(f1->GetChildIndex(m2), 1);
    EXPECT_EQ(static_cast<CTreeNodeUI*>(pm.FindControl("f2"))->GetFolderButton()->GetFixedWidth(), 22);

    f1->SetExpanded(false);
    EXPECT_FALSE(m2->IsVisible());
    f1->AddChildNode(std::make_unique<CTreeNodeUI>())->SetItemText("macro three");
    EXPECT_EQ(tree->GetNode(3)->GetItemText(), "macro three");
    tree->Remove(f1);
    ASSERT_EQ(tree->GetCount(), 1);
    EXPECT_EQ(tree->GetNode(0)->GetItemText(), "file two");
}

}  // namespace
}  // namespace kit
