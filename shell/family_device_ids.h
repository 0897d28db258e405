#pragma once
// The vendor and product IDs each family's initialisation entry point is
// given: the family table's, except that the families with configurable IDs
// (Quoll, Tarsel, Vimbra) take the main layout's hidden vid_/pid_ controls at
// start.

#include <atomic>

#include "shell/device_family.h"

namespace shell {

struct DeviceIds {
    int vid = 0;
    int pid = 0;
};

class FamilyDeviceIds {
  public:
    // Read by workers, written once on the UI thread before any worker runs.
    static DeviceIds get(DeviceFamily family);
    // Only the families with configurable IDs take new ones.
    static void setVendorId(DeviceFamily family, int vid);
    static void setProductId(DeviceFamily family, int pid);
    static void resetToDefaults();
};

}  // namespace shell
