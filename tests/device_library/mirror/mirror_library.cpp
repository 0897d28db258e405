/*
 * Provides the shared helpers and fixture methods for tests of the Tarsel and Vimbra libraries.
 * These include family constants, a list of exported functions taken from nm, polling with a
 * deadline, and the image checksum. MirrorLibraryTest runs a simulated mouse of the family as a
 * child process, keeps its image in a file the test can read and rewrite, and loads the family's
 * library. OpenedMirrorLibraryTest adds an initialised and read device on top of that setup.
 */
#include "mirror/mirror_library.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "HalvaneIT_Quoll.h"

namespace quoll::test {

const MirrorFamily& family_of(Family family) {
    static const MirrorFamily kTarsel{"Tarsel", "tarsel", TARSEL_LIBRARY_FILE, TARSEL_EXPORTS_FILE,
                                    true, "Tarsel Mouse"};
    static const MirrorFamily kVimbra{"Vimbra", "vimbra", VIMBRA_LIBRARY_FILE, VIMBRA_EXPORTS_FILE,
                                    false, "Vimbra Mouse"};
    // Any value other than Tarsel selects Vimbra; both constants are built once on first use.
    return family == Family::Tarsel ? kTarsel : kVimbra;
}

std::string family_name(const ::testing::TestParamInfo<Family>& info) {
    return family_of(info.param).suffix;
}

std::set<std::string> exported_functions(const std::string& library_file) {
    std::set<std::string> names;
    // The library path is quoted and --defined-only limits the list to symbols defined in the
    // library. A failed popen gives an empty set.
    const std::string command = "nm -D --defined-only '" + library_file + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream in(line);
        std::string address, type, name;
        // Only lines with three fields whose type is T or W, meaning text or weak symbols, are
        // kept.
        if (in >> address >> type >> name && (type == "T" || type == "W")) names.insert(name);
    }
    ::pclose(pipe);
    return names;
}

std::vector<std::string> read_lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        // The condition is checked every 10 ms, and false is returned only once the deadline has
        // passed with the condition still false.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Same as the end-to-end test's checksum: the byte sum modulo 256, XORed with 0x5A.
uint8_t checksum(const uint8_t* bytes, size_t count) {
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum ^ 0x5A;
}

std::vector<uint8_t> bytes_at(const Image& image, size_t address, size_t count) {
    return {image.begin() + address, image.begin() + address + count};
}

// The environment variable and the mouse are both set up before the library is loaded.
void MirrorLibraryTest::SetUp() {
    ::setenv("VORTELIN_VHID_DIR", dir.path().c_str(), 1);
    start_mouse();
    handle = ::dlopen(family().library_file, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
}

void MirrorLibraryTest::TearDown() {
    if (handle) ::dlclose(handle);  // joins the notification thread
    mouse.reset();
    ::unsetenv("VORTELIN_VHID_DIR");
}

void MirrorLibraryTest::start_mouse(const std::vector<std::string>& extra) {
    // Any running mouse is stopped first, so only one mouse of this family runs. Extra arguments
    // go after the fixed ones.
    mouse.reset();
    std::vector<std::string> args{"--family", family().sim_family, "--dir",         dir.path(),
                                  "--image",  image_file(),        "--restart-delay", "100"};
    args.insert(args.end(), extra.begin(), extra.end());
    mouse = std::make_unique<ChildProcess>(VHID_QUOLL_PROGRAM, args);
    ASSERT_TRUE(mouse->wait_for_line("ready"));
}

std::unique_ptr<ChildProcess> MirrorLibraryTest::start_other(const std::string& sim_family,
                                                             const std::string& name) {
    auto other = std::make_unique<ChildProcess>(
        VHID_QUOLL_PROGRAM,
        std::vector<std::string>{"--family", sim_family, "--name", name, "--dir", dir.path()});
    // EXPECT is used rather than ASSERT because gtest's ASSERT can only be used in a function
    // returning void.
    EXPECT_TRUE(other->wait_for_line("ready"));
    return other;
}

Image MirrorLibraryTest::device_image() const {
    Image image{};
    std::ifstream in(image_file(), std::ios::binary);
    // A missing or short file leaves the rest of the image zero.
    in.read(reinterpret_cast<char*>(image.data()), image.size());
    return image;
}

void MirrorLibraryTest::write_image_file(const Image& image) const {
    std::ofstream out(image_file(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), image.size());
}

void* MirrorLibraryTest::symbol(const std::string& name) const {
    void* address = ::dlsym(handle, name.c_str());
    // A missing symbol records a test failure but still returns null.
    EXPECT_NE(address, nullptr) << name;
    return address;
}

bool MirrorLibraryTest::reload() {
    ::dlclose(handle);
    handle = ::dlopen(family().library_file, RTLD_NOW | RTLD_LOCAL);
    return handle != nullptr;
}

int MirrorLibraryTest::init() const {
    return fn<decltype(::InitMCUDevice_Quoll)>("InitMCUDevice")(kVid, kPid, 0);
}

int MirrorLibraryTest::read() const { return fn<int()>("ReadDeviceData")(); }

bool MirrorLibraryTest::reconnect() const {
    return eventually([&] { return init() == 0; });
}

bool MirrorLibraryTest::reconnect_after_restart() const {
    // A restart that came and went before we looked is no harm: the device
    // is back then.
    const std::string socket = dir.path() + "/" + family().sim_family + ".1.sock";
    // The first wait looks for the socket to disappear, and its result is ignored. The second wait
    // polls until both Init and read succeed.
    eventually([&] { return ::access(socket.c_str(), F_OK) != 0; }, std::chrono::seconds(2));
    return eventually([&] { return init() == 0 && read() == 0; });
}

void OpenedMirrorLibraryTest::SetUp() {
    MirrorLibraryTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so the check here stops
    // before Init is tried.
    if (HasFatalFailure()) return;
    ASSERT_EQ(init(), 0);
    ASSERT_EQ(read(), 0);
}

}  // namespace quoll::test
