#pragma once
// The vendor and product IDs each family's initialisation entry point is
// given. Plenn and the two Corvix families use fixed IDs; Quoll, Tarsel and
// Vimbra start from the shared defaults and take the main layout's hidden
// vid_/pid_ controls at start.

#include <atomic>

#include "shell/device_family.h"

namespace shell {

struct DeviceIds {
    int vid = 0;
    int pid = 0;
};

class FamilyDeviceIds {
  public:
    static constexpr int kCommonVendorId = 0x3151;
    static constexpr int kPlennProductId = 0x4001;
    static constexpr int kCorvixProductId = 0x4002;
    static constexpr int kSharedProductId = 0x4010;

    // Read by workers, written once on the UI thread before any worker runs.
    static DeviceIds get(DeviceFamily family);
    // Only the configurable families (Quoll, Tarsel, Vimbra) take new IDs.
    static void setVendorId(DeviceFamily family, int vid);
    static void setProductId(DeviceFamily family, int pid);
    static void resetToDefaults();
};

}  // namespace shell
