#pragma once
// The Linux side of a Windows test under wine (tests/windows/host): it starts
// and drives the simulators on the test's bus and takes bus locks as a Linux
// host. One request, one answer line.

#include <cstdint>
#include <string>

namespace wine_test {

class LinuxHost {
public:
    // Connects to the host named by VORTELIN_WINE_HOST_PORT.
    LinuxHost();
    ~LinuxHost();
    LinuxHost(const LinuxHost&) = delete;
    LinuxHost& operator=(const LinuxHost&) = delete;

    bool connected() const { return socket_ != kNone; }
    // The answer without its line end: "ok ..." or "error ...".
    std::string request(const std::string& line);

    // A simulator program of the Linux build, ready on the bus. "{bus}" in
    // `arguments` stands for the bus folder's Linux path.
    bool start(const std::string& id, const std::string& program, const std::string& arguments);
    // One line on the simulator's standard input (unplug, plug, profile N...).
    bool send(const std::string& id, const std::string& command);
    bool stop(const std::string& id);
    // The interface's transaction lock, taken and released by a Linux process.
    bool lock(const std::string& interface_name);
    bool unlock(const std::string& interface_name);
    // The connections this program's processes hold through the bus relay
    // (each open device handle is one); -1 when unknown.
    int bus_connections();

private:
    static constexpr std::uintptr_t kNone = ~std::uintptr_t{0};
    std::uintptr_t socket_ = kNone;
    std::string pending_;
};

// The bus folder as this program sees it (VORTELIN_VHID_DIR), and a file in it.
std::string bus_folder();
std::string bus_file(const std::string& name);

}  // namespace wine_test
