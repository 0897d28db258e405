#include "block_checksum.h"

namespace quoll {

uint8_t block_checksum(std::span<const uint8_t> bytes) {
    uint8_t sum = 0;
    for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
    return static_cast<uint8_t>(sum ^ 0x5A);
}

}  // namespace quoll
