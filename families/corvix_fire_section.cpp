#include "families/corvix_fire_section.h"

#include <algorithm>

#include "mouse/fire_macro_editor.h"

namespace families {

namespace {

using mouse::FireMacro;

constexpr std::string_view kClassName = "FireMacroSettingPage_Corvix";

// How a Corvix fire entry shows in the fire-macro editor. Its 24-byte buffer
// holds the same events as a Quoll fire record and is edited the same way;
// the entry's colour is the segment's colour. The entry has no X or Y
// adjustment: its three fire-macro bytes stay as the mouse gave them (the
// library never takes them back), and its Y axis follows the Y movement of
// the buffer as a byte, the way the mouse stores it.
class CorvixFireStore : public mouse::FireMacroStore {
  public:
    explicit CorvixFireStore(CorvixFireHooks hooks) : hooks_(std::move(hooks)) {}

    int PresetCount() const override { return kCorvixFireEntries; }
    // Staged: the page's write button sends it.
    const char* SendingNote() const override { return "*943"; }
    std::vector<int> RecordsOf(int preset) const override {
        if (preset < 0 || preset >= kCorvixFireEntries) return {};
        return {preset};
    }
    std::optional<FireMacro> Record(int index) const override {
        if (index < 0 || index >= kCorvixFireEntries) return std::nullopt;
        const CorvixFireEntry& entry = hooks_.model->fire[static_cast<std::size_t>(index)];
        FireMacro fire;
        fire.c0 = entry.colour.red;
        fire.c1 = entry.colour.green;
        fire.c2 = entry.colour.blue;
        std::copy(entry.buffer.begin(), entry.buffer.end(), fire.record.begin());
        return fire;
    }
    void Accept(const std::vector<int>& indices, const std::vector<FireMacro>& records) override {
        bool changed = false;
        for (std::size_t n = 0; n < indices.size() && n < records.size(); ++n) {
            if (indices[n] < 0 || indices[n] >= kCorvixFireEntries) continue;
            CorvixFireEntry& entry = hooks_.model->fire[static_cast<std::size_t>(indices[n])];
            const FireMacro& fire = records[n];
            entry.colour = CorvixColour{fire.c0 & 0xFF, fire.c1 & 0xFF, fire.c2 & 0xFF};
            std::copy(fire.record.begin(), fire.record.end(), entry.buffer.begin());
            const mouse::FireRecordFields fields = mouse::ParseFireRecord(fire.record);
            if (fields.yAt >= 0) entry.yAxis = fire.record[static_cast<std::size_t>(fields.yAt)];
            changed = true;
        }
        if (changed && hooks_.stage) hooks_.stage();
    }
    bool HasAdjustments() const override { return false; }

  private:
    CorvixFireHooks hooks_;
};

class CorvixFireEditorSection : public CorvixFireSection {
  public:
    explicit CorvixFireEditorSection(CorvixFireHooks hooks) {
        std::function<bool(kit::ARGB&)> chooseColour = hooks.chooseColour;
        auto editor = std::make_unique<mouse::FireMacroEditor>(
            "Corvix", std::make_unique<CorvixFireStore>(std::move(hooks)), std::move(chooseColour));
        editor_ = editor.get();
        Add(std::move(editor));
    }

    std::string_view GetClass() const override { return kClassName; }
    void FirstShow() override { editor_->FirstShow(); }
    void ForgetEntries() override { editor_->ForgetPreset(); }

  private:
    mouse::FireMacroEditor* editor_ = nullptr;
};

}  // namespace

std::unique_ptr<CorvixFireSection> CreateCorvixFireSection(std::string_view className,
                                                           CorvixFireHooks hooks) {
    if (!hooks.model || !kit::EqualsNoCase(className, kClassName)) return nullptr;
    return std::make_unique<CorvixFireEditorSection>(std::move(hooks));
}

}  // namespace families
