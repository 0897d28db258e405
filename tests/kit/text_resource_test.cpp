/*
 * Exercises the single shared text table of CResourceManager. Language files loaded from strings
 * or paths add entries, and later files override earlier ones. Unknown ids look up as themselves,
 * failed loads change nothing, and resourcetext controls show looked-up texts. The fixture clears
 * the table around each test and drops any query interface first, since the table outlives every
 * test.
 */
#include <gtest/gtest.h>

#include "kit_test_support.h"

namespace kit {
namespace {

class TextTable : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureApp();
        table.ResetTextMap();
        table.SetTextQueryInterface(nullptr);
    }
    void TearDown() override { table.ResetTextMap(); }
    CResourceManager& table = CResourceManager::GetInstance();
};

TEST_F(TextTable, LanguageFilesMergeAndMissingKeysShowThemselves) {
    // Element and attribute names match without regard to case and the root name is not checked;
    // only Text elements that carry a value define anything.
    ASSERT_TRUE(table.LoadLanguageFromString(R"(<Language>
        <Text id="*088" value="Vortelin"/><Text id="*054" value="Left"/><Ignored id="*001" value="x"/></Language>)"));
    ASSERT_TRUE(table.LoadLanguageFromString(R"(<anything>
        <TEXT VALUE="Gauche" ID="*054"/><Text id="*055"/><text id="*056" value="Milieu"/></anything>)"));
    EXPECT_EQ(table.GetText("*088"), "Vortelin");  // kept from the first file
    EXPECT_EQ(table.GetText("*054"), "Gauche");
    EXPECT_EQ(table.GetText("*056"), "Milieu");
    EXPECT_EQ(table.GetText("*055"), "*055");  // a Text without value defines nothing
    EXPECT_EQ(table.GetText("*001"), "*001");
    EXPECT_EQ(table.GetText(""), "");
}

TEST_F(TextTable, MalformedOrMissingFileChangesNothing) {
    table.AddText("*088", "Title");
    std::string error;
    EXPECT_FALSE(table.LoadLanguageFromString(R"(<L><Text id="*088" value="New"/><Text id=></L>)", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(table.LoadLanguage("/no/such/English.xml"));
    EXPECT_EQ(table.GetText("*088"), "Title");

    // A device would be read forever, an oversized file kept whole in memory.
    const std::string big = test::WriteTempFile("Big.xml", "<L>" + std::string(5 * 1024 * 1024, ' ') + "</L>");
    // A device and a file above five megabytes are both refused, and each error starts with the
    // path followed by a colon.
    for (const std::string& path : {std::string("/dev/zero"), big}) {
        EXPECT_FALSE(table.LoadLanguage(path, &error)) << path;
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    }
    EXPECT_EQ(table.GetText("*088"), "Title");
}

TEST_F(TextTable, ResourceTextControlsShowTheLookedUpTextAndTooltip) {
    struct Query : IQueryControlText {
        // Answers only *777, returning an empty string for any other key.
        std::string QueryControlText(std::string_view key, std::string_view) override {
            return key == "*777" ? "asked" : "";
        }
    } query;
    table.AddText("*042", "Macro");
    table.AddText("*043", "Stop");
    table.SetTextQueryInterface(&query);
    CPaintManagerUI pm;
    CDialogBuilder builder;
    auto root = builder.CreateFromString(R"(<VerticalLayout>
        <Label name="l" text="*042" tooltip="*043" resourcetext="true"/>
        <Label name="q" resourcetext="true" text="*777"/>
        <Label name="plain" text="*042"/></VerticalLayout>)",
                                         nullptr, &pm);
    ASSERT_NE(root, nullptr);
    pm.AttachDialog(std::move(root));
    EXPECT_EQ(pm.FindControl("l")->GetText(), "Macro");
    EXPECT_EQ(pm.FindControl("l")->GetToolTip(), "Stop");
    EXPECT_EQ(pm.FindControl("q")->GetText(), "asked");
    EXPECT_EQ(pm.FindControl("plain")->GetText(), "*042");
    // An entry changed after the layout is attached shows up in the label's next GetText.
    table.AddText("*042", "Makro");  // a language switch shows at once
    EXPECT_EQ(pm.FindControl("l")->GetText(), "Makro");
    // Cleared before query goes out of scope, because the table would otherwise keep a pointer to
    // it.
    table.SetTextQueryInterface(nullptr);
}

}  // namespace
}  // namespace kit
