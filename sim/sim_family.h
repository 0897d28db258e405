#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "quoll_firmware.h"

namespace quoll::sim {

// The controller families that speak the Quoll protocol: the same firmware
// model, told apart by their identify answer, layout and defaults.
enum class SimFamily { Quoll, Tarsel, Vimbra };

struct FamilyTraits {
    const char* name;          // the --family word and the sockets' base name
    const char* product_name;  // announced to hosts and stored in the default image
    std::optional<Layout> layout;  // fixed for Tarsel and Vimbra; Quoll has either
    int profiles;              // key tables the profile button steps through
};

const FamilyTraits& family_traits(SimFamily family);
std::optional<SimFamily> family_from_name(std::string_view name);

// The identify answer a controller of this family and layout gives: the
// third byte names Tarsel and Vimbra controllers.
std::array<uint8_t, 3> family_identify_answer(SimFamily family, Layout layout);

}  // namespace quoll::sim
