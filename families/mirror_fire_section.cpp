/*
 * Adapts the family model's fire-macro list to the shared fire-macro editor. Each preset maps to
 * the one record with the same index, and reads and writes go straight to
 * context->model.fireMacros. An accepted edit passes the indices to the hooks' send.
 * CreateMirrorFireSection returns an editor only when the context is set and the class name
 * matches the suffix.
 */
#include "families/mirror_fire_section.h"

#include <algorithm>

namespace families {

namespace {

using mouse::FireMacro;

class MirrorFireStore : public mouse::FireMacroStore {
  public:
    explicit MirrorFireStore(MirrorFireHooks hooks) : hooks_(std::move(hooks)) {}

    int PresetCount() const override {
        // A negative or oversized preset count from the hooks is held to 0..kMaxPresets.
        return std::clamp(hooks_.presets, 0, mouse::FireMacroEditor::kMaxPresets);
    }
    std::vector<int> RecordsOf(int preset) const override {
        if (preset < 0 || preset >= PresetCount()) return {};
        return {preset};
    }
    std::optional<FireMacro> Record(int index) const override {
        const std::vector<FireMacro>& fires = hooks_.context->model.fireMacros;
        if (index < 0 || index >= static_cast<int>(fires.size())) return std::nullopt;
        return fires[static_cast<std::size_t>(index)];
    }
    void Accept(const std::vector<int>& indices, const std::vector<FireMacro>& records) override {
        std::vector<FireMacro>& fires = hooks_.context->model.fireMacros;
        for (std::size_t n = 0; n < indices.size() && n < records.size(); ++n) {
            // An out-of-range index stops the copy at that point and skips send, but records
            // copied before it stay written.
            if (indices[n] < 0 || indices[n] >= static_cast<int>(fires.size())) return;
            fires[static_cast<std::size_t>(indices[n])] = records[n];
        }
        if (hooks_.send) hooks_.send(indices);
    }

  private:
    MirrorFireHooks hooks_;
};

}  // namespace

std::unique_ptr<mouse::FireMacroEditor> CreateMirrorFireSection(std::string_view className,
                                                                     MirrorFireHooks hooks) {
    if (!hooks.context || !kit::EqualsNoCase(className, "FireMacroSettingPage_" + hooks.suffix))
        return nullptr;
    mouse::MousePageContext& context = *hooks.context;
    std::string suffix = hooks.suffix;
    return std::make_unique<mouse::FireMacroEditor>(
        std::move(suffix), std::make_unique<MirrorFireStore>(std::move(hooks)),
        [&context](kit::ARGB& colour) {
            return context.chooseColour && context.chooseColour(colour);
        });
}

}  // namespace families
