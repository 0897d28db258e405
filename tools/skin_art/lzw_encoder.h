#pragma once
// The variable-width LZW compression of GIF image data: codes of 3 to 12
// bits, least significant bit first, with a clear code when the table fills.

#include <cstdint>
#include <span>
#include <vector>

namespace skin_art {

// Compresses palette indexes (each below 2^minCodeSize) into the raw code
// stream, before it is cut into GIF sub-blocks.
std::vector<std::uint8_t> LzwCompress(std::span<const std::uint8_t> indexes, int minCodeSize);

}  // namespace skin_art
