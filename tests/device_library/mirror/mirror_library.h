#pragma once
// The Tarsel and Vimbra libraries as the program loads them, each against a
// simulated mouse of its family in another process on the virtual bus, and
// that mouse's configuration memory as its image file holds it.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "test_support.h"

namespace quoll::test {

using vortelin::test::ChildProcess;

enum class Family { Tarsel, Vimbra };

struct MirrorFamily {
    const char* suffix;       // of the exported names, e.g. "Tarsel"
    const char* sim_family;   // vhid-quoll --family
    const char* library_file;
    const char* exports_file;
    bool classic;             // three key tables, ten fire macros; else the strip layout
    const char* product;      // the default image's product string
};
const MirrorFamily& family_of(Family family);
std::string family_name(const ::testing::TestParamInfo<Family>& info);

using Image = std::array<uint8_t, 2048>;

// The names the shared library's dynamic symbol table defines as functions.
std::set<std::string> exported_functions(const std::string& library_file);
std::vector<std::string> read_lines(const std::string& file);

// Waits, without a fixed sleep, until the condition holds or the time is up.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

uint8_t checksum(const uint8_t* bytes, size_t count);
std::vector<uint8_t> bytes_at(const Image& image, size_t address, size_t count);

// A loaded family library and its mouse. Exports are bound by base name and
// the family's suffix.
class MirrorLibraryTest : public ::testing::TestWithParam<Family> {
protected:
    static constexpr int kVid = 0x3151;
    static constexpr int kPid = 0x4010;

    void SetUp() override;
    void TearDown() override;

    const MirrorFamily& family() const { return family_of(GetParam()); }
    // Starts (or restarts) the family's mouse; an existing image file is kept.
    void start_mouse(const std::vector<std::string>& extra = {});
    // Starts a mouse of another family on the same bus, with the same IDs.
    std::unique_ptr<ChildProcess> start_other(const std::string& sim_family,
                                              const std::string& name);
    std::string image_file() const { return dir.path() + "/image.bin"; }
    // The mouse's configuration memory, as it saved it after the last change.
    Image device_image() const;
    void write_image_file(const Image& image) const;

    void* symbol(const std::string& name) const;
    template <typename F>
    F* fn(const std::string& base) const {
        return reinterpret_cast<F*>(symbol(base + "_" + family().suffix));
    }
    // Init and the whole-device read, whatever their signatures in the family.
    int init() const;
    int read() const;
    // Unloads the library and loads it afresh: a new device context.
    bool reload();
    // Opens the device again once a restart has brought it back.
    bool reconnect() const;
    // After an export that restarts the mouse: waits for it to go (its
    // socket disappears) and come back, then opens and reads it.
    bool reconnect_after_restart() const;

    platform::test::TempFolder dir;
    std::unique_ptr<ChildProcess> mouse;
    void* handle = nullptr;
};

// The same with the device opened and read.
class OpenedMirrorLibraryTest : public MirrorLibraryTest {
protected:
    void SetUp() override;
};

}  // namespace quoll::test
