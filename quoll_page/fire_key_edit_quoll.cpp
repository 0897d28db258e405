/*
 * Connects the shared fire-macro editor to the Quoll model's fireMacros. The store adapter answers
 * the editor's questions about presets, records and flags from the model. It writes each accepted
 * segment into the model and then straight to the mouse through the library. The constructor makes
 * this editor the global instance, and the destructor clears that only if it still points here.
 */
#include "quoll_page/fire_key_edit_quoll.h"

#include "shell/device_api.h"

using namespace mouse;

namespace {

// Set by each constructor, so a later editor replaces an earlier one; cleared only by the
// destructor of the editor it points to.
FireKeyEdit_Quoll* g_instance = nullptr;

// The Quoll model's records; an accepted edit goes to the library at once.
class QuollFireStore : public FireMacroStore {
  public:
    explicit QuollFireStore(QuollModel& model) : model_(model) {}

    int PresetCount() const override { return FireKeyEdit_Quoll::kPresets; }
    std::vector<int> RecordsOf(int preset) const override {
        return FireKeyEdit_Quoll::RecordsOf(preset, model_.layout);
    }
    bool FirstSegmentOnly() const override { return model_.sevenPresets; }
    std::optional<FireMacro> Record(int index) const override {
        // Fewer records than the index can exist, e.g. only 7 after a strip-layout read, so index
        // 9 yields nullopt.
        if (index < 0 || index >= static_cast<int>(model_.fireMacros.size())) return std::nullopt;
        return model_.fireMacros[static_cast<std::size_t>(index)];
    }
    void Accept(const std::vector<int>& indices, const std::vector<FireMacro>& records) override {
        const shell::QuollEntryPoints& api = shell::DeviceApi::Instance().quoll();
        // Segments pair indices with records one to one and stop at the shorter list.
        for (std::size_t segment = 0; segment < indices.size() && segment < records.size();
             ++segment) {
            const int index = indices[segment];
            // An out-of-range index ends the accept here: segments before it are already in the
            // model and on the mouse, later ones are not.
            if (index < 0 || index >= static_cast<int>(model_.fireMacros.size())) return;
            FireMacro& fire = model_.fireMacros[static_cast<std::size_t>(index)];
            fire = records[segment];
            shell::callEntry(api.Device_Set_Fire_Macro_Data_Quoll, index, fire.record.data(),
                             static_cast<int>(fire.p1), static_cast<int>(fire.p2), fire.c0, fire.c1,
                             fire.c2);
        }
    }
    // Points into the model so the editor changes the flag in place.
    bool* KeepLeft() override { return &model_.keepLeft; }

  private:
    QuollModel& model_;
};

}  // namespace

FireKeyEdit_Quoll::FireKeyEdit_Quoll(QuollPageContext& context)
    : FireMacroEditor("Quoll", std::make_unique<QuollFireStore>(context.model),
                      [&context](kit::ARGB& colour) {
                          // An empty chooseColour counts as a cancelled pick.
                          return context.chooseColour && context.chooseColour(colour);
                      }) {
    g_instance = this;
}

FireKeyEdit_Quoll::~FireKeyEdit_Quoll() {
    if (g_instance == this) g_instance = nullptr;
}

FireKeyEdit_Quoll* FireKeyEdit_Quoll::Instance() {
    return g_instance;
}

// E.g. preset 3 gives {3}; on the strip layout preset 6 gives {6}; on the classic layout preset 5
// gives {5, 6} and preset 6 gives {7, 8, 9}; preset 7 or -1 gives {}.
std::vector<int> FireKeyEdit_Quoll::RecordsOf(int preset, int layout) {
    if (preset < 0 || preset >= kPresets) return {};
    if (layout == kLayoutStrip || preset < 5) return {preset};
    if (preset == 5) return {5, 6};
    return {7, 8, 9};
}
