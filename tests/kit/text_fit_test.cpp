// The kit tells which texts do not fit where they are drawn: cut by their
// control (too long, or too many wrapped lines), cut by a parent's edge, or
// shortened with an ellipsis. Texts that fit are never reported.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit_test_support.h"

namespace kit {
namespace {

const char* kLayout = R"(
<Window size="400,300">
  <Font id="0" name="DejaVu Sans" size="13" default="true"/>
  <VerticalLayout>
    <Label name="fits" text="Short" height="24" width="200"/>
    <Label name="long" text="A label much too long for its place" height="24" width="60"/>
    <Label name="padded" text="Rate" height="24" width="60" textpadding="30,0,20,0"/>
    <Label name="dots" text="A file name far too long to show" height="24" width="80" endellipsis="true"/>
    <Text name="wrapped" text="Several words that wrap onto more lines than fit" height="18" width="120"/>
    <Text name="wraps" text="Two short lines" height="40" width="70"/>
    <HorizontalLayout height="24" width="100">
      <Label name="wide" text="Wide enough itself" width="200"/>
    </HorizontalLayout>
    <Button name="button" text="Apply to keyboard" height="30" width="50"/>
  </VerticalLayout>
</Window>)";

TEST(TextFit, OnlyTextsThatDoNotFitAreReportedWithHowTheyWereCut) {
    auto window = test::OpenShown(kLayout);
    CPaintManagerUI& pm = window->GetPaintManager();
    const std::string shot = test::WriteTempFile("fit.png", "");
    ASSERT_TRUE(pm.SaveSnapshot(shot));
    EXPECT_TRUE(pm.TakeClippedTexts().empty()) << "nothing is reported while the check is off";

    pm.SetTextFitCheck(true);
    ASSERT_TRUE(pm.SaveSnapshot(shot));
    std::vector<std::pair<std::string, bool>> reported;
    for (const auto& r : pm.TakeClippedTexts()) reported.emplace_back(r.control, r.ellipsised);
    std::sort(reported.begin(), reported.end());
    const std::vector<std::pair<std::string, bool>> expected = {
        {"button", false}, {"dots", true}, {"long", false}, {"padded", false}, {"wide", false}, {"wrapped", false}};
    EXPECT_EQ(reported, expected);
    EXPECT_TRUE(pm.TakeClippedTexts().empty());
}

}  // namespace
}  // namespace kit
