#pragma once
// Whether a configuration image may be written to a Corvix mouse in either
// mode before it is sent: the memory's size, with its three checked blocks
// (settings, keys, fire) sealed by their checksums.

#include <cstddef>
#include <cstdint>
#include <span>

namespace families {

bool CorvixImageSound(std::span<const std::uint8_t> bytes, std::size_t memorySize);

}  // namespace families
