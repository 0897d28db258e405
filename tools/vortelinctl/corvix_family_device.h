#pragma once

#include <memory>

#include "family_device.h"

namespace vortelinctl {

// Corvix mice, in their own mode and in driver mode: setters stage, a write
// commits what was staged.
std::unique_ptr<FamilyDevice> make_corvix_device(const shell::DeviceApi& api,
                                                 const halvaneit::FamilyRow& row);

}  // namespace vortelinctl
