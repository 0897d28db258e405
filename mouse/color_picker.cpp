/*
 * Runs a modal colour picker built from a hue-saturation field, a lightness slider and red, green
 * and blue edits. current_ holds the RGB result, and hsl_ holds the same colour as hue, saturation
 * and lightness. Dragging on the field or moving the slider changes hsl_ and recomputes current_.
 * Typing a channel changes current_ and recomputes hsl_, then moves the marker and the slider to
 * match. The preview and the gradient's end colour follow each change, and the result keeps the
 * alpha of the starting colour.
 */
#include "mouse/color_picker.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

#include "platform/app_folders.h"

using mouse::HslColour;
using mouse::RgbColour;

namespace {

constexpr kit::ARGB kOpaque = 0xFF000000u;
constexpr int kLightnessSteps = 255;
constexpr int kMaxChannel = 255;
// Where a button-up comes from when the window lost the focus mid-drag.
constexpr kit::UiPoint kNoPointer{-1, -1};

// Packs the channels as 0xFFRRGGBB.
kit::ARGB opaque(RgbColour c) {
    return kOpaque | (kit::ARGB(c.red) << 16) | (kit::ARGB(c.green) << 8) | c.blue;
}

RgbColour channelsOf(kit::ARGB colour) {
    return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour)};
}

// Leading decimal digits, as typed; anything else reads as 0 and a number
// too long for an int as the largest channel.
int typedNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) return kMaxChannel;
    return error == std::errc() ? value : 0;
}

}  // namespace

// Uses the system pointer, so a drag can hold the pointer on the field.
bool ColorPicker::Run(kit::WindowHandle owner, kit::ARGB& colour) {
    return Run(owner, colour, platform::systemPointerPosition());
}

bool ColorPicker::Run(kit::WindowHandle owner, kit::ARGB& colour, platform::PointerPosition& pointer) {
    // The kit leaves the object alone once the window is gone, so it can
    // outlive the modal loop and hand over its result.
    auto picker = std::make_unique<ColorPicker>(colour, pointer);
    // On failure the unique_ptr still owns the object and frees it. A layout error, when there is
    // one, is printed to stderr.
    if (picker->Create(owner, "colorpicker", kit::WS_POPUP, kit::WS_EX_TOOLWINDOW) ==
        kit::WindowHandle::None) {
        if (!picker->GetLayoutError().empty())
            std::fprintf(stderr, "vortelin: no colour picker: %s\n", picker->GetLayoutError().c_str());
        return false;
    }
    picker->CenterWindow();
    // Only OK changes colour. A cancel, a close or Escape leaves it as it was.
    if (picker->ShowModal() != kit::IDOK) return false;
    colour = picker->Result();
    return true;
}

ColorPicker::ColorPicker(kit::ARGB colour, platform::PointerPosition& pointer)
    : initial_(colour), pointer_(pointer), current_(channelsOf(colour)) {}

// Keeps the alpha of the starting colour: initial 0x80112233 with red 255, green 0 and blue 0
// gives 0x80FF0000.
kit::ARGB ColorPicker::Result() const { return (initial_ & kOpaque) | (opaque(current_) & ~kOpaque); }

std::string ColorPicker::GetSkinFolder() { return std::string(platform::AppFolders::kVortelinSkinSubfolder); }

void ColorPicker::InitWindow() {
    field_ = m_pm.FindControl("color_rainbow_control");
    marker_ = m_pm.FindControl("color_location_control");
    gradient_ = m_pm.FindControl("color_lightness_control");
    // The slider is taken through GetInterface, so a control that is no slider leaves slider_
    // null. Any control looked up here may be null, and each use checks it.
    if (kit::CControlUI* slider = m_pm.FindControl("color_lightness_slider"))
        slider_ = static_cast<kit::CSliderUI*>(slider->GetInterface("Slider"));
    preview_ = m_pm.FindControl("current_color_control");
    redEdit_ = m_pm.FindControl("r_edit");
    greenEdit_ = m_pm.FindControl("g_edit");
    blueEdit_ = m_pm.FindControl("b_edit");
    if (field_) field_->OnEvent += [this](kit::TEventUI& event) { return OnFieldEvent(event); };

    ShowChannels();
    hsl_ = mouse::rgbToHsl(current_);
    // The marker goes where the field lies, so the layout must be done.
    m_pm.UpdateLayout();
    PlaceHsl();
    if (preview_) preview_->SetBkColor(opaque(current_));
}

void ColorPicker::Notify(kit::TNotifyUI& msg) {
    if (msg.IsType(kit::DUI_MSGTYPE_VALUECHANGED) && msg.IsSender("color_lightness_slider")) {
        OnLightnessChanged();
    } else if (msg.IsType(kit::DUI_MSGTYPE_TEXTCHANGED) &&
               (msg.IsSender("r_edit") || msg.IsSender("g_edit") || msg.IsSender("b_edit"))) {
        OnChannelTyped(msg.pSender);
    } else if (msg.IsType(kit::DUI_MSGTYPE_CLICK) && msg.IsSender("okbtn")) {
        Close(kit::IDOK);
        return;
    } else if (msg.IsType(kit::DUI_MSGTYPE_CLICK) && msg.IsSender("cancelbtn")) {
        Close(kit::IDCANCEL);
        return;
    }
    // "closebtn" and Escape cancel there.
    WindowImplBase::Notify(msg);
}

bool ColorPicker::OnFieldEvent(kit::TEventUI& event) {
    switch (event.Type) {
        case kit::UIEVENT_BUTTONDOWN:
            // The marker hides during a drag and reappears at button-up.
            if (marker_) marker_->SetVisible(false);
            dragging_ = true;
            Pick(event.ptMouse);
            break;
        case kit::UIEVENT_MOUSEMOVE:
            if (dragging_) Pick(event.ptMouse);
            break;
        case kit::UIEVENT_BUTTONUP:
            if (!dragging_) break;
            dragging_ = false;
            // Losing the focus ends a drag without a pointer position: the
            // marker returns to the colour picked last.
            if (event.ptMouse == kNoPointer) {
                PlaceHsl();
            } else {
                // The pointer is where the pick left it, on the field.
                MoveMarkerCentreTo(Pick(event.ptMouse));
            }
            if (marker_) marker_->SetVisible(true);
            break;
        default:
            break;
    }
    return true;
}

kit::UiPoint ColorPicker::Pick(kit::UiPoint point) {
    if (!field_ || field_->GetPos().IsEmpty()) return point;
    const kit::UiRect field = field_->GetPos();
    // The clamp includes the right and bottom edges, so the right edge gives hue 360.
    const kit::UiPoint clamped{std::clamp(point.x, field.left, field.right),
                               std::clamp(point.y, field.top, field.bottom)};
    // The pointer stays on the field while the button is held.
    if (clamped != point) {
        const kit::UiPoint screen = ClientToScreen(clamped);
        pointer_.moveTo({screen.x, screen.y});
    }
    // Example: on a field 200 wide and 100 high, a point 50 from the left and 25 from the top
    // gives hue 90 and saturation 0.75. Lightness stays as the slider set it.
    hsl_.hue = float(clamped.x - field.left) / float(field.GetWidth()) * 360.0f;
    hsl_.saturation = float(field.GetHeight() - (clamped.y - field.top)) / float(field.GetHeight());
    ShowColour(mouse::hslToRgb(hsl_));
    // The gradient's end shows the picked hue and saturation at lightness 0.5, whatever the slider
    // holds.
    if (gradient_) gradient_->SetBkColor2(opaque(mouse::hslToRgb({hsl_.hue, hsl_.saturation, 0.5f})));
    // Returns where the pick landed, so button-up centres the marker on the clamped point.
    return clamped;
}

void ColorPicker::OnLightnessChanged() {
    if (!slider_) return;
    // Example: slider value 128 gives lightness 128/255, about 0.5.
    hsl_.lightness = float(slider_->GetValue()) / kLightnessSteps;
    ShowColour(mouse::hslToRgb(hsl_));
}

void ColorPicker::OnChannelTyped(kit::CControlUI* edit) {
    // Only a value above 255 is written back into the edit, and the other edits keep their text.
    int number = typedNumber(edit->GetText());
    if (number > kMaxChannel) {
        number = kMaxChannel;
        edit->SetText(std::to_string(number));
    }
    const auto channel = static_cast<std::uint8_t>(number);
    if (edit == redEdit_) current_.red = channel;
    if (edit == greenEdit_) current_.green = channel;
    if (edit == blueEdit_) current_.blue = channel;
    hsl_ = mouse::rgbToHsl(current_);
    PlaceHsl();
    if (preview_) preview_->SetBkColor(opaque(current_));
}

void ColorPicker::PlaceHsl() {
    // The reverse of Pick's mapping. The slider value is lightness times 255, truncated.
    if (slider_) slider_->SetValue(static_cast<int>(hsl_.lightness * kLightnessSteps));
    if (gradient_) gradient_->SetBkColor2(opaque(mouse::hslToRgb({hsl_.hue, hsl_.saturation, 0.5f})));
    if (!field_) return;
    const kit::UiRect field = field_->GetPos();
    MoveMarkerCentreTo({field.left + static_cast<int>(field.GetWidth() * hsl_.hue / 360.0f),
                        field.top + static_cast<int>(field.GetHeight() * (1.0f - hsl_.saturation))});
}

void ColorPicker::MoveMarkerCentreTo(kit::UiPoint point) {
    if (!marker_ || !marker_->GetParent()) return;
    const kit::UiRect parent = marker_->GetParent()->GetPos();
    const int width = marker_->GetFixedWidth();
    const int height = marker_->GetFixedHeight();
    // The float position is relative to the parent. A 10 by 10 marker centred on (150, 80) in a
    // parent at (100, 50) floats at (45, 25, 55, 35) and is placed at (145, 75, 155, 85).
    const int left = point.x - parent.left - width / 2;
    const int top = point.y - parent.top - height / 2;
    marker_->SetFloatPos({left, top, left + width, top + height});
    // Place it now as well, so that it is right before the next layout pass.
    marker_->SetPos({point.x - width / 2, point.y - height / 2, point.x - width / 2 + width,
                     point.y - height / 2 + height});
}

void ColorPicker::ShowColour(RgbColour colour) {
    // hsl_ is left unchanged, since the callers computed colour from it.
    current_ = colour;
    if (preview_) preview_->SetBkColor(opaque(colour));
    ShowChannels();
}

void ColorPicker::ShowChannels() {
    if (redEdit_) redEdit_->SetText(std::to_string(current_.red));
    if (greenEdit_) greenEdit_->SetText(std::to_string(current_.green));
    if (blueEdit_) blueEdit_->SetText(std::to_string(current_.blue));
}
