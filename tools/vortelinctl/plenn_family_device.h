#pragma once

#include <memory>

#include "family_device.h"

namespace vortelinctl {

// The Plenn keyboard: two key profiles and two lighting groups.
std::unique_ptr<FamilyDevice> make_plenn_device(const shell::DeviceApi& api,
                                                const halvaneit::FamilyRow& row);

}  // namespace vortelinctl
