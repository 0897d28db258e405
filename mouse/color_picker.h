#pragma once
// ColorPicker: the modal dialog in which the user chooses a colour for a DPI
// level, a fire-macro segment or a light-strip effect: a hue-and-saturation
// field, a lightness slider, a preview and decimal red, green and blue edits,
// all kept in step.

#include <string>

#include "kit/ui_lib.h"
#include "mouse/hsl_colour.h"
#include "platform/pointer_position.h"

class ColorPicker : public kit::WindowImplBase {
  public:
    // Runs the picker modally, centred on `owner`. True when it was closed
    // with OK: `colour` then holds the choice with its own alpha kept;
    // otherwise it is left as it was.
    static bool Run(kit::WindowHandle owner, kit::ARGB& colour);
    // The same, keeping the pointer on the field through `pointer`.
    static bool Run(kit::WindowHandle owner, kit::ARGB& colour, platform::PointerPosition& pointer);

    ColorPicker(kit::ARGB colour, platform::PointerPosition& pointer);

    // The initial colour's alpha with the current red, green and blue.
    kit::ARGB Result() const;

  protected:
    std::string GetWindowClassName() const override { return "ColorPicker"; }
    std::string GetSkinFolder() override;
    std::string GetSkinFile() override { return "XML\\ColorPicker.xml"; }
    void InitWindow() override;
    void Notify(kit::TNotifyUI& msg) override;

  private:
    bool OnFieldEvent(kit::TEventUI& event);
    // Takes the colour under `point`, kept on the field; returns the point used.
    kit::UiPoint Pick(kit::UiPoint point);
    void OnLightnessChanged();
    void OnChannelTyped(kit::CControlUI* edit);
    // Slider, gradient and marker from hue, saturation and lightness.
    void PlaceHsl();
    void MoveMarkerCentreTo(kit::UiPoint point);
    void ShowColour(mouse::RgbColour colour);
    void ShowChannels();

    kit::ARGB initial_;
    platform::PointerPosition& pointer_;
    mouse::RgbColour current_;
    mouse::HslColour hsl_;
    bool dragging_ = false;

    kit::CControlUI* field_ = nullptr;
    kit::CControlUI* marker_ = nullptr;
    kit::CControlUI* gradient_ = nullptr;
    kit::CSliderUI* slider_ = nullptr;
    kit::CControlUI* preview_ = nullptr;
    kit::CControlUI* redEdit_ = nullptr;
    kit::CControlUI* greenEdit_ = nullptr;
    kit::CControlUI* blueEdit_ = nullptr;
};
