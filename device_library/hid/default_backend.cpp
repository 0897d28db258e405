#include <cstdlib>

#include "hid_device.h"

#if defined(_WIN32)
#include "windows_hid_backend.h"
#else
#include "virtual_hid_backend.h"
#if defined(VORTELIN_HAVE_HIDRAW)
#include "hidraw_backend.h"
#endif
#endif

namespace quoll::hid {

namespace {
// A bus with nothing on it, for builds without an operating-system backend.
class EmptyBackend final : public HidBackend {
public:
    std::vector<std::string> enumerate() override { return {}; }
    std::unique_ptr<HidDevice> open(const std::string&) override { return nullptr; }
};
}  // namespace

std::unique_ptr<HidBackend> make_default_backend() {
#if defined(_WIN32)
    return std::make_unique<WindowsHidBackend>();
#else
    // Read at every enumeration: a test or a demo may point us at a bus later.
    const char* dir = std::getenv("VORTELIN_VHID_DIR");
    if (dir && *dir) return std::make_unique<VirtualHidBackend>(dir);
#if defined(VORTELIN_HAVE_HIDRAW)
    return std::make_unique<HidrawBackend>();
#else
    return std::make_unique<EmptyBackend>();
#endif
#endif
}

}  // namespace quoll::hid
