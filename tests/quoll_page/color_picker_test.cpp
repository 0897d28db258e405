// The colour picker run modally, offscreen, driven by the notifications and
// mouse messages a user's actions produce.

#include "mouse/color_picker.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "shell_test_support.h"

namespace {

// Records where the picker puts the pointer instead of moving a real one.
class RecordingPointer : public platform::PointerPosition {
  public:
    // Returns the last recorded move, or a default point before any move, so the picker reads back
    // the position it set.
    platform::ScreenPoint position() const override { return moves.empty() ? platform::ScreenPoint{} : moves.back(); }
    void moveTo(platform::ScreenPoint point) override { moves.push_back(point); }
    std::vector<platform::ScreenPoint> moves;
};

// What the edits show for a colour of the HSL model.
std::string ChannelsOf(const mouse::HslColour& hsl) {
    // Converts through hslToRgb and formats the result the way the r,g,b edits show it, for
    // comparison with Channels.
    const mouse::RgbColour rgb = mouse::hslToRgb(hsl);
    return std::to_string(rgb.red) + "," + std::to_string(rgb.green) + "," + std::to_string(rgb.blue);
}

// The four ways the tests end the picker's modal loop.
enum class Finish { Ok, Cancel, CloseButton, Escape };

class ColorPickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shell::test::EnsureApp();
        // The picker's skin lies below the program folder.
        kit::CPaintManagerUI::SetInstancePath(VORTELIN_SOURCE_DIR "/");
    }

    // Runs the picker on `colour`; once its modal loop runs, `script` acts
    // on it and `finish` ends it. Returns what Run answered.
    bool RunPicker(kit::ARGB& colour, const std::function<void(ColorPicker&)>& script, Finish finish) {
        // Run blocks in its modal loop, so the script runs from a 5 ms timer that polls until a
        // window named ColorPicker exists.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* picker = dynamic_cast<ColorPicker*>(kit::CWindowWnd::FromHandle(kit::FindWindow("ColorPicker")));
            if (!picker) return;
            // Stopped before the script runs, so each picker is scripted and finished only once.
            poll.stop();
            script(*picker);
            kit::CPaintManagerUI& pm = picker->GetPaintManager();
            switch (finish) {
                case Finish::Ok: pm.SendNotify(pm.FindControl("okbtn"), kit::DUI_MSGTYPE_CLICK); break;
                case Finish::Cancel: pm.SendNotify(pm.FindControl("cancelbtn"), kit::DUI_MSGTYPE_CLICK); break;
                case Finish::CloseButton: pm.SendNotify(pm.FindControl("closebtn"), kit::DUI_MSGTYPE_CLICK); break;
                // Escape arrives as a key message rather than a button notification.
                case Finish::Escape: picker->SendMessage(kit::WM_KEYDOWN, kit::VK_ESCAPE); break;
            }
        });
        poll.start();
        // Run takes the colour by reference; the last test shows it changes only when Run answers
        // true.
        const bool chosen = ColorPicker::Run(kit::WindowHandle::None, colour, pointer_);
        // Whichever way the picker ended, its window must be gone once Run returns.
        EXPECT_EQ(kit::FindWindow("ColorPicker"), kit::WindowHandle::None);
        return chosen;
    }

    static kit::CControlUI& Control(ColorPicker& picker, const char* name) {
        kit::CControlUI* control = picker.GetPaintManager().FindControl(name);
        if (!control) ADD_FAILURE() << name << " missing";
        // A shared blank control stands in for a missing name, so the failure is recorded and the
        // test carries on without a null dereference.
        static kit::CControlUI none;
        return control ? *control : none;
    }
    static std::string Channels(ColorPicker& picker) {
        return Control(picker, "r_edit").GetText() + "," + Control(picker, "g_edit").GetText() + "," +
               Control(picker, "b_edit").GetText();
    }
    static kit::UiPoint MarkerCentre(ColorPicker& picker) {
        const kit::UiRect rc = Control(picker, "color_location_control").GetPos();
        return {rc.left + rc.GetWidth() / 2, rc.top + rc.GetHeight() / 2};
    }
    static int Lightness(ColorPicker& picker) {
        // The lightness control is reached as a slider through GetInterface("Slider").
        return static_cast<kit::CSliderUI*>(Control(picker, "color_lightness_slider").GetInterface("Slider"))
            ->GetValue();
    }
    static void Type(ColorPicker& picker, const char* edit, const char* text) {
        kit::CControlUI& control = Control(picker, edit);
        control.SetText(text);
        // SetText alone does not notify; the TEXTCHANGED notification is what makes the picker act
        // on the typed text.
        picker.GetPaintManager().SendNotify(&control, kit::DUI_MSGTYPE_TEXTCHANGED);
    }
    static void Mouse(ColorPicker& picker, kit::UINT message, kit::UiPoint at) {
        // Button-down and moves carry MK_LBUTTON, as with a held button, while button-up carries
        // 0; lParam packs the client point.
        picker.SendMessage(message, message == kit::WM_LBUTTONUP ? 0 : kit::MK_LBUTTON, kit::MakeLParam(at.x, at.y));
    }

    RecordingPointer pointer_;
};

TEST_F(ColorPickerTest, OpensOnTheColourItIsGiven) {
    // The 0x40 alpha must not reach the preview, which is expected to be opaque.
    kit::ARGB colour = 0x40FF0000;  // pure red, mostly transparent
    RunPicker(
        colour,
        [](ColorPicker& picker) {
            const kit::UiRect field = Control(picker, "color_rainbow_control").GetPos();
            ASSERT_FALSE(field.IsEmpty());
            // Hue 0 and full saturation: the field's top left corner.
            EXPECT_EQ(MarkerCentre(picker), (kit::UiPoint{field.left, field.top}));
            EXPECT_TRUE(Control(picker, "color_location_control").IsVisible());
            // Lightness 0.5 of 255 is 127.5, and the slider is expected to show 127.
            EXPECT_EQ(Lightness(picker), 127);
            EXPECT_EQ(Channels(picker), "255,0,0");
            // The preview is opaque; the gradient's middle is the hue at half lightness.
            EXPECT_EQ(Control(picker, "current_color_control").GetBkColor(), 0xFFFF0000u);
            EXPECT_EQ(Control(picker, "color_lightness_control").GetBkColor2(), 0xFFFF0000u);
        },
        Finish::Cancel);

    colour = 0xFF40BFBF;  // hue 180, saturation 0.5, lightness 0.5
    RunPicker(
        colour,
        [](ColorPicker& picker) {
            const kit::UiRect field = Control(picker, "color_rainbow_control").GetPos();
            const kit::UiPoint centre = MarkerCentre(picker);
            // Hue 180 of 360 across and saturation 0.5 down put the marker in the field's middle,
            // within one pixel of rounding.
            EXPECT_NEAR(centre.x, field.left + field.GetWidth() / 2, 1);
            EXPECT_NEAR(centre.y, field.top + field.GetHeight() / 2, 1);
            EXPECT_EQ(Channels(picker), "64,191,191");
        },
        Finish::Cancel);
}

TEST_F(ColorPickerTest, TypedChannelsAreClampedAndMoveTheMarker) {
    kit::ARGB colour = 0xFFFF0000;
    EXPECT_TRUE(RunPicker(
        colour,
        [](ColorPicker& picker) {
            // 300 is clamped to 255, and red with full green is yellow, 0xFFFFFF00.
            Type(picker, "g_edit", "300");
            EXPECT_EQ(Control(picker, "g_edit").GetText(), "255");
            EXPECT_EQ(Control(picker, "current_color_control").GetBkColor(), 0xFFFFFF00u);
            // Yellow is hue 60.
            const kit::UiRect field = Control(picker, "color_rainbow_control").GetPos();
            EXPECT_NEAR(MarkerCentre(picker).x, field.left + field.GetWidth() / 6, 1);
            // Full saturation lies on the field's top edge.
            EXPECT_EQ(MarkerCentre(picker).y, field.top);
            // Text that is no number reads as 0.
            Type(picker, "r_edit", "");
            // With red now 0, only green is left, giving 0xFF00FF00.
            EXPECT_EQ(Control(picker, "current_color_control").GetBkColor(), 0xFF00FF00u);
        },
        Finish::Ok));
    // Ok hands back the last colour shown in the preview.
    EXPECT_EQ(colour, 0xFF00FF00u);
}

TEST_F(ColorPickerTest, DraggingBeyondTheFieldKeepsThePointerOnItsBorder) {
    kit::ARGB colour = 0xFF808080;
    constexpr float kGrey = 128 / 255.0f;  // the lightness the picker opens with
    std::vector<platform::ScreenPoint> expectedMoves;
    EXPECT_TRUE(RunPicker(
        colour,
        [&](ColorPicker& picker) {
            const kit::UiRect field = Control(picker, "color_rainbow_control").GetPos();
            // A press a third of the way across and half way down the field; while the button is
            // held, the marker is hidden.
            Mouse(picker, kit::WM_LBUTTONDOWN, {field.left + field.GetWidth() / 3, field.top + field.GetHeight() / 2});
            EXPECT_FALSE(Control(picker, "color_location_control").IsVisible());
            EXPECT_TRUE(pointer_.moves.empty()) << "a press inside the field leaves the pointer alone";
            // A third of the way across is hue 120, half way down saturation 0.5.
            EXPECT_EQ(Channels(picker), ChannelsOf({120, 0.5f, kGrey}));

            // Up and to the right of the field: hue 360, full saturation.
            Mouse(picker, kit::WM_MOUSEMOVE, {field.right + 40, field.top - 30});
            // A point outside the field is clamped to the nearest border point, here the top-right
            // corner, and the pointer is moved there in screen coordinates.
            const kit::UiPoint corner = picker.ClientToScreen({field.right, field.top});
            expectedMoves.push_back({corner.x, corner.y});
            EXPECT_EQ(pointer_.moves, expectedMoves);
            EXPECT_EQ(Channels(picker), ChannelsOf({360, 1, kGrey}));

            // Below the field on its left: hue 0, no saturation.
            Mouse(picker, kit::WM_MOUSEMOVE, {field.left - 10, field.bottom + 60});
            const kit::UiPoint bottomLeft = picker.ClientToScreen({field.left, field.bottom});
            expectedMoves.push_back({bottomLeft.x, bottomLeft.y});
            EXPECT_EQ(pointer_.moves, expectedMoves);
            const std::string grey = ChannelsOf({0, 0, kGrey});
            EXPECT_EQ(Channels(picker), grey);

            Mouse(picker, kit::WM_LBUTTONUP, {field.left - 10, field.bottom + 60});
            // The release outside the field moves the pointer once more to the same border point,
            // so the move is recorded again.
            expectedMoves.push_back(expectedMoves.back());
            EXPECT_EQ(pointer_.moves, expectedMoves);
            EXPECT_TRUE(Control(picker, "color_location_control").IsVisible());
            // After the release the marker shows again, at the clamped bottom-left point.
            EXPECT_EQ(MarkerCentre(picker), (kit::UiPoint{field.left, field.bottom}));

            // Moving without the button picks nothing.
            Mouse(picker, kit::WM_MOUSEMOVE, {field.left + 5, field.top + 5});
            // Without MK_LBUTTON, a move changes neither the channels nor the marker.
            EXPECT_EQ(Channels(picker), grey);
        },
        Finish::Ok));
    const mouse::RgbColour grey = mouse::hslToRgb({0, 0, kGrey});
    // The result keeps red, green and blue in bits 16, 8 and 0 under an alpha of 0xFF.
    EXPECT_EQ(colour, 0xFF000000u | grey.red << 16 | grey.green << 8 | grey.blue);
}

TEST_F(ColorPickerTest, LightnessSliderChangesTheColour) {
    kit::ARGB colour = 0xFFFF0000;
    EXPECT_TRUE(RunPicker(
        colour,
        [](ColorPicker& picker) {
            auto* slider = static_cast<kit::CSliderUI*>(Control(picker, "color_lightness_slider").GetInterface("Slider"));
            // Full lightness gives white whatever the hue.
            slider->SetValue(255);
            picker.GetPaintManager().SendNotify(slider, kit::DUI_MSGTYPE_VALUECHANGED);
            EXPECT_EQ(Channels(picker), "255,255,255");
            slider->SetValue(64);
            picker.GetPaintManager().SendNotify(slider, kit::DUI_MSGTYPE_VALUECHANGED);
            EXPECT_EQ(Channels(picker), ChannelsOf({0, 1, 64 / 255.0f}));
            // The gradient keeps the hue at half lightness.
            EXPECT_EQ(Control(picker, "color_lightness_control").GetBkColor2(), 0xFFFF0000u);
        },
        Finish::Ok));
    // At hue 0, full saturation and lightness below one half, green and blue are zero, so only the
    // red byte is set.
    EXPECT_EQ(colour, 0xFF000000u | mouse::hslToRgb({0, 1, 64 / 255.0f}).red << 16);
}

TEST_F(ColorPickerTest, OkKeepsTheAlphaAndEveryOtherWayOutKeepsTheColour) {
    kit::ARGB colour = 0x8000FF00;
    // 10 is 0x0A, so Ok gives 0x800AFF00 with the 0x80 alpha kept.
    EXPECT_TRUE(RunPicker(colour, [](ColorPicker& picker) { Type(picker, "r_edit", "10"); }, Finish::Ok));
    EXPECT_EQ(colour, 0x800AFF00u);

    for (const Finish finish : {Finish::Cancel, Finish::CloseButton, Finish::Escape}) {
        colour = 0x8000FF00;
        // Each other way out answers false and leaves the colour as given, even after an edit.
        EXPECT_FALSE(RunPicker(colour, [](ColorPicker& picker) { Type(picker, "r_edit", "10"); }, finish));
        EXPECT_EQ(colour, 0x8000FF00u) << static_cast<int>(finish);
    }
}

}  // namespace
