/*
 * Links one family's lighting controls to the shared MouseModel. Bind finds each control by its
 * stem plus the suffix. AddRoutes hooks their notifications to handlers that change the model,
 * mark the one edited field and request a lighting write. Refresh copies freshly read model values
 * back into the controls without raising those notifications. A mode number is an index into
 * modeStems_, which selects both the option and its preview picture.
 */
#include "mouse/lighting_panel.h"

#include "mouse/edited_fields.h"
#include "mouse/quoll_write_kind.h"

namespace mouse {
namespace {

// Mode number -> option, in the mouse's order.
std::vector<std::string> QuollModeStems() {
    // Each index here is the mode number that the model stores.
    return {"result_LED_mode_DPI_color_breath_",
            "result_LED_mode_Colorful_light_",
            "result_LED_mode_rainbow_",
            "result_LED_mode_flow_light_",
            "result_LED_mode_waltz_",
            "result_LED_mode_4_seasons_",
            "result_LED_mode_off_"};
}

// What each effect looks like, by its option's name: the families name
// their effects differently, the pictures are shared.
struct EffectPicture {
    std::string_view stem;
    std::string_view file;
};
// This is searched in order, and several stems share one picture.
constexpr EffectPicture kPictures[] = {
    {"result_LED_mode_DPI_color_breath_", "led_preview_breathing.gif"},
    {"result_LED_mode_Colorful_light_", "led_preview_random.gif"},
    {"result_LED_mode_rainbow_", "led_preview.gif"},
    {"result_LED_mode_flow_light_", "led_preview_flow.gif"},
    {"result_LED_mode_waltz_", "led_preview_waltz.gif"},
    {"result_LED_mode_4_seasons_", "led_preview_seasons.gif"},
    {"result_LED_mode_off_", "led_preview_off.gif"},
    {"result_LED_mode_Random_", "led_preview_random.gif"},
    {"result_LED_mode_Breath_in_turn_", "led_preview_seasons.gif"},
    {"result_LED_mode_Fixed_Color_", "led_preview_steady.gif"},
    {"result_LED_mode_Mixed_Color_", "led_preview_waltz.gif"},
    {"result_LED_mode_DPI_Color_", "led_preview_steady.gif"},
};

}  // namespace

std::string LightingPanel::PreviewOf(std::string_view modeStem) {
    for (const EffectPicture& picture : kPictures)
        if (picture.stem == modeStem) return "Image/Quoll/" + std::string(picture.file);
    // An unknown stem gives an empty name, which ShowPreview treats as having no picture.
    return {};
}

LightingPanel::LightingPanel(MousePageContext& context, std::string suffix)
    : LightingPanel(context, std::move(suffix), QuollModeStems()) {}

// modes_ is sized from modeStems_. This works because modeStems_ is declared first and already
// holds the moved stems. Every slot stays nullptr until Bind fills it.
LightingPanel::LightingPanel(MousePageContext& context, std::string suffix,
                             std::vector<std::string> modeStems)
    : context_(context),
      suffix_(std::move(suffix)),
      modeStems_(std::move(modeStems)),
      modes_(modeStems_.size(), nullptr) {}

void LightingPanel::Bind(shell::ControlLookup& lookup) {
    for (std::size_t mode = 0; mode < modeStems_.size(); ++mode)
        modes_[mode] = lookup.Find<kit::COptionUI>(Name(modeStems_[mode]), "Option");
    all_ = lookup.Find<kit::COptionUI>(Name("result_LED_light_all_"), "Option");
    half_ = lookup.Find<kit::COptionUI>(Name("result_LED_light_half_"), "Option");
    speed_ = lookup.Find<kit::CSliderUI>(Name("result_mode_speed_"), "Slider");
    preview_ = lookup.Find<kit::CGifAnimUI>(Name("mouse_led_gif_"), "GifAnim");
}

void LightingPanel::AddRoutes(shell::NotifyRouter& router) {
    using kit::TNotifyUI;
    // Each lambda captures its own mode index by value.
    for (std::size_t mode = 0; mode < modeStems_.size(); ++mode)
        router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, Name(modeStems_[mode]),
                   [this, mode](TNotifyUI&, int) { OnModeSelected(static_cast<int>(mode)); });
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, Name("result_LED_light_all_"),
               [this](TNotifyUI&, int) { OnExtentSelected(true); });
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, Name("result_LED_light_half_"),
               [this](TNotifyUI&, int) { OnExtentSelected(false); });
    router.Add(kit::DUI_MSGTYPE_VALUECHANGED, Name("result_mode_speed_"), [this](TNotifyUI&, int) {
        if (!speed_) return;
        context_.model.lightingSpeed = speed_->GetValue();
        // The field is assigned, not combined, so the write that follows reports only the speed as
        // edited.
        context_.state.editedFields = edited::kLightingSpeed;
        context_.requestWrite(WRITE_LIGHTING);
    });
    router.Add(kit::DUI_MSGTYPE_MOUSEENTER, Name("mouse_led_gif_button_"), [this](TNotifyUI&, int) {
        if (preview_) preview_->PlayGif();
    });
    router.Add(kit::DUI_MSGTYPE_MOUSELEAVE, Name("mouse_led_gif_button_"), [this](TNotifyUI&, int) {
        if (preview_) preview_->StopGif();
    });
}

void LightingPanel::Refresh() {
    const MouseModel& model = context_.model;
    // Shown without raising events: what was just read needs no write back.
    if (kit::COptionUI* extent = model.lightingAllOrHalf == 1 ? all_ : half_)
        extent->Selected(true, false);
    // A mode outside the known range selects no option, and ShowPreview then returns early as
    // well.
    if (model.lightingMode >= 0 && model.lightingMode < static_cast<int>(modes_.size()))
        if (kit::COptionUI* mode = modes_[static_cast<std::size_t>(model.lightingMode)])
            mode->Selected(true, false);
    if (speed_) speed_->SetValue(model.lightingSpeed);
    ShowPreview(model.lightingMode);
}

void LightingPanel::ShowPreview(int mode) {
    if (!preview_ || mode < 0 || mode >= static_cast<int>(modeStems_.size())) return;
    const std::string file = PreviewOf(modeStems_[static_cast<std::size_t>(mode)]);
    if (file.empty()) return;
    const std::string image = "file='" + file + "'";
    // Setting the picture stops the animation; the same one keeps playing.
    if (preview_->GetBkImage() != image) preview_->SetAttribute("bkimage", image);
}

void LightingPanel::OnModeSelected(int mode) {
    kit::COptionUI* option = modes_[static_cast<std::size_t>(mode)];
    // A notification for an option that is not selected is ignored. Only the option being chosen
    // updates the model and requests a write.
    if (option && !option->IsSelected()) return;
    context_.model.lightingMode = mode;
    ShowPreview(mode);
    context_.state.editedFields = edited::kLightingMode;
    context_.requestWrite(WRITE_LIGHTING);
}

void LightingPanel::OnExtentSelected(bool all) {
    kit::COptionUI* option = all ? all_ : half_;
    if (option && !option->IsSelected()) return;
    // All is stored as 1 and half as 0, the same encoding that Refresh reads.
    context_.model.lightingAllOrHalf = all ? 1 : 0;
    context_.state.editedFields = edited::kLightingExtent;
    context_.requestWrite(WRITE_LIGHTING);
}

}  // namespace mouse
