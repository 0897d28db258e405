/*
 * Maps each simulated controller family to a fixed traits record, finds a family from its name
 * word, and builds the family's identify answer from the layout's default. The traits live in
 * function-local statics, so each returned reference stays valid for the rest of the program.
 */
#include "sim_family.h"

#include "context/controller_family.h"

namespace quoll::sim {

const FamilyTraits& family_traits(SimFamily family) {
    static const FamilyTraits kQuoll{"quoll", "Quoll Mouse", std::nullopt, 3};
    static const FamilyTraits kTarsel{"tarsel", "Tarsel Mouse", Layout::Classic, 3};
    static const FamilyTraits kVimbra{"vimbra", "Vimbra Mouse", Layout::Strip, 2};
    switch (family) {
        case SimFamily::Tarsel:
            return kTarsel;
        case SimFamily::Vimbra:
            return kVimbra;
        // Any value other than Tarsel or Vimbra, Quoll included, gets the Quoll traits.
        default:
            return kQuoll;
    }
}

std::optional<SimFamily> family_from_name(std::string_view name) {
    for (SimFamily family : {SimFamily::Quoll, SimFamily::Tarsel, SimFamily::Vimbra})
        if (name == family_traits(family).name) return family;
    return std::nullopt;
}

std::array<uint8_t, 3> family_identify_answer(SimFamily family, Layout layout) {
    std::array<uint8_t, 3> answer = default_identify_answer(layout);
    // Only the third byte changes; the first two stay as the layout's default answer gives them.
    if (family == SimFamily::Tarsel) answer[2] = kTarselIdentifyTag;
    if (family == SimFamily::Vimbra) answer[2] = kVimbraIdentifyTag;
    return answer;
}

}  // namespace quoll::sim
