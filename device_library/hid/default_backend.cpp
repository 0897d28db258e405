#include <cstdlib>
#include <string>

#include "hid_device.h"

#if defined(_WIN32)
#include <windows.h>

#include "windows_hid_backend.h"
#if defined(VORTELIN_HAVE_VIRTUAL_BUS)
#include "virtual_hid_backend.h"
#endif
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

#if defined(_WIN32) && defined(VORTELIN_HAVE_VIRTUAL_BUS)
namespace {
// The bus folder in UTF-8, as the backend names paths; empty when unset.
std::string virtual_bus_directory() {
    wchar_t wide[4096];
    const DWORD length = GetEnvironmentVariableW(L"VORTELIN_VHID_DIR", wide, 4096);
    if (length == 0 || length >= 4096) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), out.data(), size, nullptr, nullptr);
    return out;
}
}  // namespace
#endif

std::unique_ptr<HidBackend> make_default_backend() {
#if defined(_WIN32)
#if defined(VORTELIN_HAVE_VIRTUAL_BUS)
    // Read at every enumeration, as on Linux.
    if (std::string dir = virtual_bus_directory(); !dir.empty())
        return std::make_unique<VirtualHidBackend>(std::move(dir));
#endif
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
