#pragma once

#include <cstdint>

namespace quoll::sim {

// What a simulated Quoll mouse announces unless told otherwise; the default
// images carry the same IDs, so a host that reads them back sees no change.
constexpr uint16_t kDefaultVendorId = 0x3151;
constexpr uint16_t kDefaultProductId = 0x4010;
constexpr const char* kDefaultProductName = "Quoll Mouse";

}  // namespace quoll::sim
