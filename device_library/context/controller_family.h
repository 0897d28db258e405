#pragma once

#include <cstdint>
#include <optional>

#include "image/memory_map.h"

namespace quoll {

// What tells the controller families this library code serves apart: they
// share the command protocol and the memory map, and differ in which
// controllers they take, their layout and the extension block.
struct ControllerFamily {
    // Third byte of the identify answer, by which a controller names its
    // family. Without one any controller that answers is taken, as the Quoll
    // library has always done.
    std::optional<uint8_t> identify_tag;
    // The one layout the family's controllers have; without one, either.
    std::optional<Layout> layout;
    // Keeps the extension block (memory_map.h) and checks it on every read.
    bool extension_block = false;

    bool accepts(uint8_t tag, Layout answered) const {
        return (!identify_tag || *identify_tag == tag) && (!layout || *layout == answered);
    }
    // Only a family that names itself must look past another family's
    // controller with the same IDs.
    bool checks_identity() const { return identify_tag.has_value(); }
};

constexpr uint8_t kTarselIdentifyTag = 0x54;
constexpr uint8_t kVimbraIdentifyTag = 0x56;

// Any controller, either layout.
inline constexpr ControllerFamily kQuollFamily{};
// Three profiles, ten fire macros, the 512-byte macro area.
inline constexpr ControllerFamily kTarselFamily{kTarselIdentifyTag, Layout::Classic, false};
// Two profiles, seven fire macros, the 424-byte macro area, the extension block.
inline constexpr ControllerFamily kVimbraFamily{kVimbraIdentifyTag, Layout::Strip, true};

}  // namespace quoll
