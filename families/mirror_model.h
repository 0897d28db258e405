#pragma once
// The settings of a Tarsel or a Vimbra mouse as the program keeps them: what
// every mouse page shows (MouseModel) and the little only these families
// have. One program-wide instance per family; only the user-interface thread
// touches it, the worker works on a copy.

#include <array>
#include <cstdint>

#include "mouse/mouse_model.h"
#include "shell/device_family.h"

namespace families {

// A combination the mouse runs when two of its buttons are held: four bytes
// as the library hands them over (Vimbra).
using ComboKey = std::array<std::uint8_t, 4>;
// The library's combo-key slots the page edits.
inline constexpr std::array<int, 2> kComboSlots{2, 4};

struct MirrorModel : mouse::MouseModel {
    explicit MirrorModel(int profiles = mouse::kMaxProfiles) : profiles_(profiles) {}

    // Vimbra only.
    std::array<ComboKey, kComboSlots.size()> comboKeys{};
    int randomTime = 0;  // milliseconds between random effects; 0 = off

    int ProfileCount() const override { return profiles_; }

    // The program-wide instance of the Tarsel (three profiles) or the Vimbra
    // family (two).
    static MirrorModel& Of(shell::DeviceFamily family);

  private:
    int profiles_;
};

}  // namespace families
