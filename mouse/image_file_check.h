#pragma once
// Whether a configuration image may be written to a mouse of the Quoll kind
// (Quoll, Tarsel, Vimbra) before it is sent: exactly 2048 bytes, with every
// block that each memory layout has (settings, state, key tables 1 and 2)
// sealed by its checksum. The blocks only some layouts have are checked by
// the library, which knows the mouse's layout, when it is asked to check.

#include <cstdint>
#include <span>

namespace mouse {

enum class ImageFileCheck {
    Sound,
    WrongSize,
    Damaged,
};

ImageFileCheck CheckImageFile(std::span<const std::uint8_t> bytes);

}  // namespace mouse
