#pragma once

#include <memory>

#include "family_device.h"

namespace vortelinctl {

// Quoll, Tarsel and Vimbra: the same protocol and the same exports under
// each family's suffix.
std::unique_ptr<FamilyDevice> make_mirror_device(const shell::DeviceApi& api,
                                                 const halvaneit::FamilyRow& row);

}  // namespace vortelinctl
