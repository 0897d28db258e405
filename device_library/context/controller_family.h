#pragma once

#include <cstdint>
#include <optional>

#include "image/memory_map.h"

namespace quoll {

constexpr uint8_t kTarselIdentifyTag = 0x54;
constexpr uint8_t kVimbraIdentifyTag = 0x56;
// A keyboard on the same controller (the Plenn library's own check).
constexpr uint8_t kKeyboardIdentifyTag = 0x4B;

// True when the tag names a family other than the Quoll mice, whose
// controllers answer 0x80 (classic) or 0xC0 (strip) there.
constexpr bool names_other_family(uint8_t tag) {
    return tag == kTarselIdentifyTag || tag == kVimbraIdentifyTag || tag == kKeyboardIdentifyTag;
}

// What tells the controller families this library code serves apart: they
// share the command protocol and the memory map, and differ in which
// controllers they take, their layout and the extension block.
struct ControllerFamily {
    // Third byte of the identify answer, by which a controller names its
    // family. Without one any controller that answers is taken unless it
    // names another family: the same IDs may belong to a Tarsel or Vimbra
    // mouse, which a Quoll configuration would overwrite.
    std::optional<uint8_t> identify_tag;
    // The one layout the family's controllers have; without one, either.
    std::optional<Layout> layout;
    // Keeps the extension block (memory_map.h) and checks it on every read.
    bool extension_block = false;

    bool accepts(uint8_t tag, Layout answered) const {
        const bool ours = identify_tag ? *identify_tag == tag : !names_other_family(tag);
        return ours && (!layout || *layout == answered);
    }
    // Only a family that names itself must identify a controller to take
    // it; the others take the first that does not name another family,
    // answering or not.
    bool checks_identity() const { return identify_tag.has_value(); }
};

// Any controller that names no other family, either layout.
inline constexpr ControllerFamily kQuollFamily{};
// Three profiles, ten fire macros, the 512-byte macro area.
inline constexpr ControllerFamily kTarselFamily{kTarselIdentifyTag, Layout::Classic, false};
// Two profiles, seven fire macros, the 424-byte macro area, the extension block.
inline constexpr ControllerFamily kVimbraFamily{kVimbraIdentifyTag, Layout::Strip, true};

}  // namespace quoll
