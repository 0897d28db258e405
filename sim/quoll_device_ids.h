#pragma once

#include <cstdint>

#include "halvaneit_families.h"

namespace quoll::sim {

// What a simulated Quoll mouse announces unless told otherwise; the default
// images carry the same IDs, so a host that reads them back sees no change.
constexpr uint16_t kDefaultVendorId = halvaneit::family::Quoll.vendorId;
constexpr uint16_t kDefaultProductId = halvaneit::family::Quoll.productId;
constexpr const char* kDefaultProductName = "Quoll Mouse";

}  // namespace quoll::sim
