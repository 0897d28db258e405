/*
 * Builds, by family name, a rig that joins a simulated device to that family's shared library: the
 * constructor plugs the simulator with a known image, keeps it in start_, opens the library with
 * dlopen, binds its exports by name and then fills paths_. Each path is a name, a write or read
 * kind, an optional staging step, the library call whose result is returned, an optional check on
 * device memory and an optional change to memory made as if by the device meanwhile. The rigs also
 * give access to memory, fault plans, reconnection, opening with or without a read, and each
 * family's checksums.
 */
#include "faults/family_rig.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "HalvaneIT_Quoll.h"
#include "corvix/family_layout.h"
#include "corvix/memory_map.h"
#include "corvix_default_image.h"
#include "family_default_image.h"
#include "image/block_checksum.h"
#include "image_checksums.h"
#include "plenn/plenn_memory_map.h"
#include "plenn_default_image.h"
#include "simulated_corvix.h"
#include "simulated_plenn.h"
#include "simulated_quoll.h"

namespace quoll::test {

namespace {

using namespace std::chrono_literals;

// Passed to every family's init together with the product constant for its kind of device; the
// mirror rigs also pass both to family_default_image.
constexpr int kVid = 0x3151;
constexpr int kMousePid = 0x4010;
constexpr int kCorvixPid = 0x4002;
constexpr int kPlennPid = 0x4001;
// Restarts and unplug faults are over quickly: the table has many of them.
constexpr auto kRestartDelay = 20ms;

// RTLD_NOW resolves every symbol at load, so a library that cannot link fails here with dlerror's
// text; RTLD_LOCAL keeps its symbols private, so same-named exports of different loaded libraries
// stay apart.
void* open_library(const char* file) {
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(::dlerror());
    return handle;
}

// Throws on a missing export, so a rig's constructor fails rather than keep a null pointer for a
// function it needs.
template <typename F>
F* bind_export(void* handle, const std::string& name) {
    auto* f = reinterpret_cast<F*>(::dlsym(handle, name.c_str()));
    if (!f) throw std::runtime_error("missing export " + name);
    return f;
}

// Retries while the device is still coming back from a restart or a fault.
int until_open(const std::function<int()>& open_and_read) {
    // Tries once at once, then every 5 ms until a 0 result or 5 s have passed; the last result is
    // returned, so a device that never comes back gives the failure code of the final attempt.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    int result = open_and_read();
    while (result != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
        result = open_and_read();
    }
    return result;
}

// Byte i is seed + step * i modulo 256: seed 0x30 and step 3 give 0x30, 0x33, 0x36, and seed 0x80
// with step 3 wraps at i = 43 to 0x01.
Bytes pattern(size_t size, uint8_t seed, uint8_t step = 7) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + step * i);
    return bytes;
}

// Precondition: address + bytes.size() lies within memory.
void put(Bytes& memory, size_t address, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), memory.begin() + static_cast<long>(address));
}

// Same rule: address + count must lie within memory.
bool same_at(const Bytes& memory, size_t address, const uint8_t* bytes, size_t count) {
    return std::equal(bytes, bytes + count, memory.begin() + static_cast<long>(address));
}

// --- Quoll, Tarsel, Vimbra ------------------------------------------------------

// The functions of the three libraries of the Quoll protocol, bound by the
// family's suffix with the Quoll library's types.
struct MirrorApi {
    decltype(&::InitMCUDevice_Quoll) init = nullptr;
    // A std::function because Quoll's read takes an int* and the other two families' take nothing;
    // the constructor wraps both as int().
    std::function<int()> read;
    decltype(&::Device_Set_CPI_Color_Quoll) set_cpi_colour = nullptr;
    decltype(&::Device_Get_CPI_Color_Quoll) get_cpi_colour = nullptr;
    decltype(&::Device_Set_CPI_Value_Quoll) set_cpi_value = nullptr;
    decltype(&::Devcie_Set_Macro_Key_Quoll) set_key = nullptr;
    decltype(&::Devcie_Get_Macro_Key_Quoll) get_key = nullptr;
    decltype(&::Device_Set_Macro_Data_Quoll) set_macro = nullptr;
    decltype(&::Device_Set_Fire_Macro_Data_Quoll) set_fire_macro = nullptr;
    decltype(&::Device_Set_Fire_Key_Data_Quoll) set_fire_key = nullptr;
    decltype(&::EEPROM_Write_Configuration_Quoll) write_image = nullptr;
    decltype(&::EEPROM_Save_Configuration_Quoll) save_image = nullptr;
    decltype(&::Devcie_Import_Base_Macro_Quoll) import_base_macro = nullptr;
    // Bound only for Vimbra and null otherwise; only the ExtensionBlock path, added for Vimbra
    // alone, calls it.
    int (*set_combo_key)(int, unsigned char, unsigned char, unsigned char, unsigned char) = nullptr;
};

// Drives Quoll, Tarsel and Vimbra: one simulated mouse and one library bound with the family's
// suffix.
class MirrorRig final : public FamilyRig {
public:
    MirrorRig(const std::string& dir, sim::SimFamily family, sim::Layout layout,
              const char* library_file, const char* suffix)
        : family_(family), layout_(layout), suffix_(suffix) {
        const sim::FamilyTraits& traits = sim::family_traits(family);
        sim::SimulatedQuollOptions options;
        options.dir = dir;
        options.name = traits.name;
        options.product_name = traits.product_name;
        options.layout = layout;
        options.identify = sim::family_identify_answer(family, layout);
        // Built once: it is the simulator's starting memory and, after a successful plug, the
        // rig's start_.
        const auto image = sim::family_default_image(family, layout, 1, kVid, kMousePid);
        options.image = image;
        options.keep_logs = false;
        options.restart_delay = kRestartDelay;
        mouse_ = std::make_unique<sim::SimulatedQuoll>(options);
        // A rig never exists with an unplugged device; the constructor throws instead.
        if (!mouse_->plug()) throw std::runtime_error("cannot plug the simulated mouse");
        start_.assign(image.begin(), image.end());

        void* lib = library_ = open_library(library_file);
        // e.g. "_Vimbra", appended to each base name below.
        const std::string s = std::string("_") + suffix;
        api_.init = bind_export<int(int, int, int)>(lib, "InitMCUDevice" + s);
        if (family == sim::SimFamily::Quoll) {
            // Quoll's read has a fixed name and an int* argument; the lambda passes a local preset
            // to -1 and discards whatever the call stores there, so only the return code counts.
            auto read = bind_export<int(int*)>(lib, "ReadDeviceData_Quoll");
            api_.read = [read] {
                int layout = -1;
                return read(&layout);
            };
        } else {
            auto read = bind_export<int()>(lib, "ReadDeviceData" + s);
            api_.read = [read] { return read(); };
        }
        // Every family is bound with the Quoll library's types, so the three libraries must share
        // these signatures.
        api_.set_cpi_colour = bind_export<decltype(::Device_Set_CPI_Color_Quoll)>(lib, "Device_Set_CPI_Color" + s);
        api_.get_cpi_colour = bind_export<decltype(::Device_Get_CPI_Color_Quoll)>(lib, "Device_Get_CPI_Color" + s);
        api_.set_cpi_value = bind_export<decltype(::Device_Set_CPI_Value_Quoll)>(lib, "Device_Set_CPI_Value" + s);
        api_.set_key = bind_export<decltype(::Devcie_Set_Macro_Key_Quoll)>(lib, "Devcie_Set_Macro_Key" + s);
        api_.get_key = bind_export<decltype(::Devcie_Get_Macro_Key_Quoll)>(lib, "Devcie_Get_Macro_Key" + s);
        api_.set_macro = bind_export<decltype(::Device_Set_Macro_Data_Quoll)>(lib, "Device_Set_Macro_Data" + s);
        api_.set_fire_macro =
            bind_export<decltype(::Device_Set_Fire_Macro_Data_Quoll)>(lib, "Device_Set_Fire_Macro_Data" + s);
        api_.set_fire_key = bind_export<decltype(::Device_Set_Fire_Key_Data_Quoll)>(lib, "Device_Set_Fire_Key_Data" + s);
        api_.write_image =
            bind_export<decltype(::EEPROM_Write_Configuration_Quoll)>(lib, "EEPROM_Write_Configuration" + s);
        api_.save_image =
            bind_export<decltype(::EEPROM_Save_Configuration_Quoll)>(lib, "EEPROM_Save_Configuration" + s);
        api_.import_base_macro =
            bind_export<decltype(::Devcie_Import_Base_Macro_Quoll)>(lib, "Devcie_Import_Base_Macro" + s);
        // Vimbra alone exports this, under its own full name.
        if (family == sim::SimFamily::Vimbra)
            api_.set_combo_key = bind_export<int(int, unsigned char, unsigned char, unsigned char,
                                          unsigned char)>(lib, "Devcie_Set_Combo_Key_Vimbra");
        // Last, since the path lambdas call through api_ and so need every export bound.
        add_paths();
    }

    std::string name() const override { return suffix_; }
    Bytes memory() const override {
        const auto m = mouse_->firmware().memory();
        return Bytes(m.begin(), m.end());
    }
    // Only the first m.size() bytes are taken, so memory must hold at least that many; the
    // simulator's memory is replaced as a whole.
    void set_memory(const Bytes& memory) override {
        sim::ConfigMemory m{};
        std::copy_n(memory.begin(), m.size(), m.begin());
        mouse_->firmware().set_memory(m);
    }
    void set_faults(const sim::FaultPlan& plan) override { mouse_->firmware().set_faults(plan); }
    sim::FaultInjector::Counts counts() const override { return mouse_->firmware().fault_counts(); }
    bool bring_back() override { return mouse_->plug(); }
    // Retries init followed by read as one attempt until both give 0; a failed init becomes -1
    // whatever code it returned.
    int open_and_read() override {
        return until_open([this] {
            if (api_.init(kVid, kMousePid, 0) != 0) return -1;
            return api_.read();
        });
    }
    // A single init with no retry; the read export is not called.
    int open_only() override { return api_.init(kVid, kMousePid, 0); }
    // An image passes when the layout's checksums hold and, for Vimbra only, the block checksum of
    // the 24 bytes from 896 also holds.
    bool healthy(const Bytes& memory) const override {
        sim::ConfigMemory m{};
        std::copy_n(memory.begin(), m.size(), m.begin());
        if (!sim::image_checksums_valid(m, layout_)) return false;
        return !vimbra() ||
               block_checksum_ok(std::span(memory).subspan(kExtension, kExtensionSize));
    }
    // Seals through a ConfigMemory copy, writes that back, then seals Vimbra's extension block in
    // memory.
    void reseal(Bytes& memory) const override {
        sim::ConfigMemory m{};
        std::copy_n(memory.begin(), m.size(), m.begin());
        sim::seal_image(m, layout_);
        std::copy(m.begin(), m.end(), memory.begin());
        if (vimbra()) seal_block(std::span(memory).subspan(kExtension, kExtensionSize));
    }

private:
    // Vimbra's extension block: bytes 896 to 919 of memory.
    static constexpr size_t kExtension = 896;
    static constexpr size_t kExtensionSize = 24;

    bool vimbra() const { return family_ == sim::SimFamily::Vimbra; }
    bool classic() const { return layout_ == sim::Layout::Classic; }

    // Reads each key and CPI colour through the library and compares it with memory: tables 1 to 3
    // on the classic layout or 1 to 2 otherwise, keys 1 to 12, 4 bytes each at 192 + 49*(t-1) +
    // 4*(k-1), e.g. table 2 key 7 at 265; then CPI levels 0 to 7, 3 bytes each at 87 + 3*level. A
    // failed getter counts as a mismatch.
    bool keys_match(const Bytes& memory) const {
        const int tables = classic() ? 3 : 2;
        for (int t = 1; t <= tables; ++t)
            for (int k = 1; k <= 12; ++k) {
                uint8_t b[4];
                if (api_.get_key(t, k, &b[0], &b[1], &b[2], &b[3]) != 0) return false;
                if (!same_at(memory, 192 + 49 * (t - 1) + 4 * (k - 1), b, 4)) return false;
            }
        for (int level = 0; level < 8; ++level) {
            uint8_t c[3];
            if (api_.get_cpi_colour(level, &c[0], &c[1], &c[2]) != 0) return false;
            if (!same_at(memory, 87 + 3 * level, c, 3)) return false;
        }
        return true;
    }

    void add_paths() {
        auto& p = paths_;
        // Writes level 1's colour; the last lambda is the change made to memory meanwhile, here to
        // byte 43.
        p.push_back({"CpiColour", PathKind::Write, {},
                     [this] { return api_.set_cpi_colour(1, 0x12, 0x34, 0x56); }, {},
                     [](Bytes& m) { m[43] = 2; }});
        p.push_back({"CpiStep", PathKind::Write, {},
                     [this] { return api_.set_cpi_value(2, 9); }, {},
                     // The mouse's own DPI button moved the level meanwhile.
                     [](Bytes& m) { m[166] = 3; }});
        // The write goes to table 1 key 5, at 208 by keys_match's layout; the change goes to 241 +
        // 4*6 = 265, table 2 key 7, so the two touch different keys.
        p.push_back({"Key", PathKind::Write, {},
                     [this] { return api_.set_key(1, 5, 0x02, 0x00, 0x04, 0x00); }, {},
                     [](Bytes& m) { put(m, 241 + 4 * 6, {0x01, 0x02, 0x00, 0x00}); }});
        // Index -1 with a 16-byte header 'A', 'B', ... and 8 data bytes, with no staging, check or
        // change.
        p.push_back({"Macro", PathKind::Write, {}, [this] {
                         const Bytes header = pattern(16, 'A', 1);
                         const Bytes data{0x01, 0x04, 0x81, 0x04, 0xFE, 0x00, 0x20, 0x00};
                         return api_.set_macro(-1, header.data(), data.data(),
                                               static_cast<int>(data.size()));
                     }});
        // A 24-byte record 0x30, 0x33, 0x36, ... for fire macro 2.
        p.push_back({"FireMacro", PathKind::Write, {}, [this] {
                         const Bytes record = pattern(24, 0x30, 3);
                         return api_.set_fire_macro(2, record.data(), 3, 4, 0x11, 0x22, 0x33);
                     }, {},
                     // The mouse's own profile button.
                     [](Bytes& m) { m[164] = static_cast<uint8_t>((m[164] & 0xF0) | 1); }});
        // The change writes 9 at 486 on the classic layout (Quoll, Tarsel) or at 460 on Vimbra's.
        p.push_back({"FireKey", PathKind::Write, {},
                     [this] { return api_.set_fire_key(1, 5, 300); }, {},
                     [this](Bytes& m) { m[(classic() ? 484 : 458) + 2] = 9; }});
        // Image built with 2 as its third argument where start_ used 1; write_image gets 0 as its
        // second argument.
        p.push_back({"WholeImage", PathKind::Write, {}, [this] {
                         const auto image = sim::family_default_image(family_, layout_, 2, kVid,
                                                                      kMousePid);
                         return api_.write_image(image.data(), 0);
                     }});
        // A 512-byte area 0x10, 0x15, 0x1A, ...
        p.push_back({"ImportBaseMacro", PathKind::Write, {}, [this] {
                         const Bytes area = pattern(512, 0x10, 5);
                         return api_.import_base_macro(area.data());
                     }});
        // The change sets byte 896 + 16 = 912, inside the extension block that healthy and reseal
        // cover.
        if (vimbra())
            p.push_back({"ExtensionBlock", PathKind::Write, {},
                         [this] { return api_.set_combo_key(2, 0x01, 0x02, 0x03, 0x04); }, {},
                         [](Bytes& m) { m[kExtension + 16] = 0x12; }});
        // Read paths pair the library call with a check on device memory; here a whole read
        // followed by keys_match.
        p.push_back({"WholeRead", PathKind::Read, {}, [this] { return api_.read(); },
                     [this](const Bytes& m) { return keys_match(m); }});
        p.push_back({"SaveImage", PathKind::Read, {},
                     [this] {
                         // Prefilled with 0xEE over 2048 bytes, so any byte the library leaves
                         // unwritten stays 0xEE, and the equality check also needs memory to be
                         // exactly 2048 bytes.
                         saved_.assign(2048, 0xEE);
                         return api_.save_image(saved_.data());
                     },
                     [this](const Bytes& m) { return saved_ == m; }});
    }

    // family_ selects the Vimbra-only steps; layout_ selects the checksums, key-table count and
    // fire-key address.
    sim::SimFamily family_;
    sim::Layout layout_;
    std::string suffix_;
    std::unique_ptr<sim::SimulatedQuoll> mouse_;
    MirrorApi api_;
    // Shared by SaveImage's call and its check.
    Bytes saved_;
};

// --- Corvix and Corvix driver -------------------------------------------------------

struct CorvixApi {
    // Exactly one of init and init_driver is bound, chosen by layout.
    int (*init)(int, int) = nullptr;
    int (*init_driver)(int, int, unsigned char, unsigned char, unsigned char, unsigned char) =
        nullptr;
    int (*read)() = nullptr;
    int (*commit)() = nullptr;
    // commit_fire, set_fire_rgb, set_fire_buffer and set_led_mode are bound only for Corvix;
    // write_word only for the driver family.
    int (*commit_fire)() = nullptr;
    int (*set_cpi_value)(int, int) = nullptr;
    int (*set_key)(int, int, unsigned char, unsigned char, unsigned char) = nullptr;
    int (*get_key)(int, int, unsigned char*, unsigned char*, unsigned char*) = nullptr;
    int (*set_macro)(int, const unsigned char*, const unsigned char*) = nullptr;
    int (*get_macro)(int, unsigned char*, unsigned char*) = nullptr;
    int (*set_fire_rgb)(int, int, int, int) = nullptr;
    int (*set_fire_buffer)(int, const unsigned char*, int) = nullptr;
    int (*set_led_mode)(int) = nullptr;
    int (*write_word)(unsigned char, unsigned char, unsigned char, unsigned char) = nullptr;
    int (*get_image)(unsigned char*, int) = nullptr;
    int (*set_image)(const unsigned char*, int, int) = nullptr;
};

// Drives both Corvix layouts; the layout passed in chooses which, and with it the export suffix
// "_Corvix" or "_Corvix_Driver".
class CorvixRig final : public FamilyRig {
public:
    CorvixRig(const std::string& dir, const corvix::FamilyLayout& layout, const char* file)
        : layout_(layout) {
        sim::SimulatedCorvixOptions options;
        options.dir = dir;
        options.layout = &layout;
        options.name = driver() ? "corvix-driver" : "corvix";
        options.restart_delay = kRestartDelay;
        mouse_ = std::make_unique<sim::SimulatedCorvix>(options);
        if (!mouse_->plug()) throw std::runtime_error("cannot plug the simulated mouse");
        // Unlike the mirror rig, start_ is read back from the simulator after plugging.
        start_ = mouse_->firmware().memory();

        void* lib = library_ = open_library(file);
        const std::string s = driver() ? "_Corvix_Driver" : "_Corvix";
        if (driver())
            api_.init_driver = bind_export<int(int, int, unsigned char, unsigned char, unsigned char,
                                        unsigned char)>(lib, "InitMCUDevice" + s);
        else
            api_.init = bind_export<int(int, int)>(lib, "InitMCUDevice" + s);
        api_.read = bind_export<int()>(lib, "ReadMCUDevice" + s);
        api_.commit = bind_export<int()>(lib, "WriteMCUDevice" + s);
        api_.set_cpi_value = bind_export<int(int, int)>(lib, "Device_Set_CPI_Value" + s);
        api_.set_key = bind_export<int(int, int, unsigned char, unsigned char, unsigned char)>(
            lib, "Device_Set_Pro_File_Data" + s);
        api_.get_key = bind_export<int(int, int, unsigned char*, unsigned char*, unsigned char*)>(
            lib, "Device_Get_Pro_File_Data" + s);
        api_.set_macro = bind_export<int(int, const unsigned char*, const unsigned char*)>(
            lib, "Device_Set_Marco_Buffer" + s);
        api_.get_macro =
            bind_export<int(int, unsigned char*, unsigned char*)>(lib, "Device_Get_Marco_Buffer" + s);
        api_.get_image = bind_export<int(unsigned char*, int)>(lib, "Device_Get_Device_Data" + s);
        api_.set_image = bind_export<int(const unsigned char*, int, int)>(lib, "Device_Set_Device_Data" + s);
        if (driver()) {
            api_.write_word = bind_export<int(unsigned char, unsigned char, unsigned char, unsigned char)>(
                lib, "Device_WriteLedCPIData_Corvix_Driver");
        } else {
            api_.commit_fire = bind_export<int()>(lib, "WriteFireData_Corvix");
            api_.set_fire_rgb = bind_export<int(int, int, int, int)>(lib, "Device_Set_Fire_RGB_Corvix");
            api_.set_fire_buffer =
                bind_export<int(int, const unsigned char*, int)>(lib, "Device_Set_Fire_Buffer_Corvix");
            api_.set_led_mode = bind_export<int(int)>(lib, "Device_Set_MCULED_Current_Mode_Corvix");
        }
        add_paths();
    }

    std::string name() const override { return driver() ? "CorvixDriver" : "Corvix"; }
    Bytes memory() const override { return mouse_->firmware().memory(); }
    void set_memory(const Bytes& memory) override { mouse_->firmware().set_memory(memory); }
    void set_faults(const sim::FaultPlan& plan) override { mouse_->firmware().set_faults(plan); }
    sim::FaultInjector::Counts counts() const override { return mouse_->firmware().fault_counts(); }
    bool bring_back() override { return mouse_->plug(); }
    int open_and_read() override {
        return until_open([this] {
            // The driver family's host hands over the LED/DPI word it keeps:
            // the device's own, so that opening changes nothing.
            const Bytes m = memory();
            const int opened = driver() ? api_.init_driver(kVid, kCorvixPid, m[0xA0], m[0xA1],
                                                           m[0xA2], m[0xA3])
                                        : api_.init(kVid, kCorvixPid);
            if (opened != 0) return -1;
            return api_.read();
        });
    }
    // Same init as open_and_read, once, without the read or a retry.
    int open_only() override {
        const Bytes m = memory();
        return driver() ? api_.init_driver(kVid, kCorvixPid, m[0xA0], m[0xA1], m[0xA2], m[0xA3])
                        : api_.init(kVid, kCorvixPid);
    }
    // Every checked block of the Corvix map must pass its block checksum; reseal seals the same
    // blocks.
    bool healthy(const Bytes& memory) const override {
        for (const corvix::CheckedBlock& block : corvix::map::kCheckedBlocks)
            if (!block_checksum_ok(std::span(memory).subspan(block.address, block.size)))
                return false;
        return true;
    }
    void reseal(Bytes& memory) const override {
        for (const corvix::CheckedBlock& block : corvix::map::kCheckedBlocks)
            seal_block(std::span(memory).subspan(block.address, block.size));
    }

private:
    // The driver family is recognised by its layout's family_code.
    bool driver() const { return layout_.family_code == corvix::kCorvixDriverLayout.family_code; }
    size_t macro_at(int index) const { return layout_.macro_address(index); }

    // Two tables of 32 keys, 3 bytes each at 0x100 + 3*(32t + k), e.g. table 1 key 8 at 0x178;
    // then each macro's 32-byte name at macro_at(i) with its data right after. A failed getter
    // counts as a mismatch.
    bool keys_and_macros_match(const Bytes& memory) const {
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 32; ++k) {
                uint8_t b[3];
                if (api_.get_key(t, k, &b[0], &b[1], &b[2]) != 0) return false;
                if (!same_at(memory, 0x100 + 3 * (32 * t + k), b, 3)) return false;
            }
        Bytes name(32), data(layout_.macro_data_size);
        for (int i = 0; i < layout_.macro_count; ++i) {
            if (api_.get_macro(i, name.data(), data.data()) != 0) return false;
            if (!same_at(memory, macro_at(i), name.data(), 32) ||
                !same_at(memory, macro_at(i) + 32, data.data(), data.size()))
                return false;
        }
        return true;
    }

    // Staging only: the result of set_macro is not looked at.
    void stage_macro(int index, uint8_t seed) {
        const Bytes name = pattern(32, seed, 3);
        const Bytes data = pattern(layout_.macro_data_size, seed, 11);
        api_.set_macro(index, name.data(), data.data());
    }

    void add_paths() {
        auto& p = paths_;
        // The action shared by the staged paths: their staging steps return nothing, and the
        // commit's result is what the path reports.
        auto commit = [this] { return api_.commit(); };
        // The mouse's own profile button (the driver family does not report it).
        auto profile_button = [](Bytes& m) { m[0x00] = m[0x00] ? 0 : 1; };
        // Staging sets the CPI value; the profile button toggles byte 0 between 0 and 1 meanwhile.
        p.push_back({"DpiValue", PathKind::Write, [this] { api_.set_cpi_value(1234, 2); }, commit,
                     {}, profile_button});
        // The staged key, table 0 key 3, sits at 0x109; the change writes table 1 key 8 at 0x178.
        p.push_back({"Key", PathKind::Write, [this] { api_.set_key(0, 3, 0x01, 0x10, 0x00); },
                     commit, {}, [](Bytes& m) { put(m, 0x100 + 3 * 40, {0x07, 0x02, 0x00}); }});
        // Stages macro 1; the change flips bits of the first byte of macro 2, a different slot.
        p.push_back({"Macro", PathKind::Write, [this] { stage_macro(1, 0x21); }, commit, {},
                     [this](Bytes& m) { m[macro_at(2)] ^= 0x5A; }});
        // Several staged changes in one commit; set_led_mode is called only where it is bound,
        // that is on Corvix.
        p.push_back({"StagedCommit", PathKind::Write,
                     [this] {
                         api_.set_cpi_value(3000, 5);
                         api_.set_key(1, 0, 0x01, 0x02, 0x00);
                         stage_macro(0, 0x44);
                         if (api_.set_led_mode) api_.set_led_mode(3);
                     },
                     commit, {}, profile_button});
        if (driver()) {
            // The driver family writes its LED/DPI word directly, with no staging.
            p.push_back({"LedDpiWord", PathKind::Write, {},
                         [this] { return api_.write_word(2, 1, 3, 4); }, {}, profile_button});
        } else {
            // Colour and buffer for fire slot 3 are staged, then sent by commit_fire rather than
            // commit.
            p.push_back({"FireMacro", PathKind::Write,
                         [this] {
                             const Bytes buffer = pattern(24, 0x61, 5);
                             api_.set_fire_rgb(0x10, 0x20, 0x30, 3);
                             api_.set_fire_buffer(3, buffer.data(), 24);
                         },
                         [this] { return api_.commit_fire(); }, {},
                         [](Bytes& m) { m[0x340] = 7; }});
        }
        // Built with 2 as its second argument; the image's own size is passed.
        p.push_back({"WholeImage", PathKind::Write, {}, [this] {
                         const Bytes image = sim::default_corvix_image(layout_, 2);
                         return api_.set_image(image.data(), static_cast<int>(image.size()), 0);
                     }});
        p.push_back({"WholeRead", PathKind::Read, {}, [this] { return api_.read(); },
                     [this](const Bytes& m) { return keys_and_macros_match(m); }});
        p.push_back({"SaveImage", PathKind::Read, {},
                     [this] {
                         // Sized to the layout's memory and prefilled with 0xEE, so unwritten
                         // bytes fail the comparison.
                         saved_.assign(layout_.memory_size, 0xEE);
                         return api_.get_image(saved_.data(), static_cast<int>(saved_.size()));
                     },
                     [this](const Bytes& m) { return saved_ == m; }});
    }

    const corvix::FamilyLayout& layout_;
    std::unique_ptr<sim::SimulatedCorvix> mouse_;
    CorvixApi api_;
    Bytes saved_;
};

// --- Plenn ------------------------------------------------------------------------

struct PlennApi {
    int (*init)(int, int) = nullptr;
    int (*get_table)(int, unsigned char*) = nullptr;
    int (*write_table)(int, const unsigned char*) = nullptr;
    int (*get_macro)(int, unsigned char*, unsigned char*) = nullptr;
    int (*write_macro)(int, const unsigned char*, const unsigned char*) = nullptr;
    int (*write_index)(int) = nullptr;
    int (*read_memory)(unsigned char*) = nullptr;
    int (*write_memory)(const unsigned char*) = nullptr;
    int (*write_led)(int, unsigned char, unsigned char, unsigned char, unsigned char) = nullptr;
};

// Drives the Plenn keyboard; its exports have no suffix.
class PlennRig final : public FamilyRig {
public:
    explicit PlennRig(const std::string& dir) {
        plenn::sim::SimulatedPlennOptions options;
        options.dir = dir;
        options.restart_delay = kRestartDelay;
        // Something in every macro slot, so that a lost report shows.
        plenn::sim::Memory memory = plenn::sim::build_image(plenn::sim::plenn_defaults());
        // Slot s gets pattern(seed s*9 + 1, step 7): slot 0 starts 1, 8, 15 and slot 2 starts 19,
        // so neighbouring slots differ.
        for (int slot = 0; slot < plenn::map::kMacroSlotCount; ++slot) {
            const Bytes bytes = pattern(plenn::map::kMacroSlotSize, static_cast<uint8_t>(slot * 9 + 1));
            std::copy(bytes.begin(), bytes.end(), memory.begin() + plenn::map::macro_slot(slot));
        }
        options.image = memory;
        keyboard_ = std::make_unique<plenn::sim::SimulatedPlenn>(options);
        if (!keyboard_->plug()) throw std::runtime_error("cannot plug the simulated keyboard");
        // start_ is the image handed to the simulator, not read back.
        start_.assign(memory.begin(), memory.end());

        void* lib = library_ = open_library(PLENN_LIBRARY_FILE);
        api_.init = bind_export<int(int, int)>(lib, "InitMCUDevice");
        api_.get_table = bind_export<int(int, unsigned char*)>(lib, "Device_GetProFileData");
        api_.write_table = bind_export<int(int, const unsigned char*)>(lib, "Device_WriteProFileData");
        api_.get_macro = bind_export<int(int, unsigned char*, unsigned char*)>(lib, "Device_GetMarcoData");
        api_.write_macro =
            bind_export<int(int, const unsigned char*, const unsigned char*)>(lib, "Device_WriteMarcoData");
        api_.write_index = bind_export<int(int)>(lib, "Device_WriteProFileIndex");
        api_.read_memory = bind_export<int(unsigned char*)>(lib, "Device_ReadEEPromData");
        api_.write_memory = bind_export<int(const unsigned char*)>(lib, "Device_WriteEEpromData");
        api_.write_led = bind_export<int(int, unsigned char, unsigned char, unsigned char, unsigned char)>(
            lib, "Device_WriteLedData");
        add_paths();
    }

    std::string name() const override { return "Plenn"; }
    Bytes memory() const override {
        const auto m = keyboard_->memory();
        return Bytes(m.begin(), m.end());
    }
    void set_memory(const Bytes& memory) override {
        // Writes the whole of memory from address 0.
        keyboard_->firmware().store(0, memory);
    }
    void set_faults(const sim::FaultPlan& plan) override { keyboard_->firmware().set_faults(plan); }
    sim::FaultInjector::Counts counts() const override {
        return keyboard_->firmware().fault_counts();
    }
    bool bring_back() override { return keyboard_->plug(); }
    int open_and_read() override {
        // Plenn has no read step: opening is init alone, retried.
        return until_open([this] { return api_.init(kVid, kPlennPid); });
    }
    int open_only() override { return api_.init(kVid, kPlennPid); }
    // No checksums: every image counts as healthy and resealing changes nothing.
    bool healthy(const Bytes&) const override { return true; }
    void reseal(Bytes&) const override {}

private:
    void add_paths() {
        namespace map = plenn::map;
        auto& p = paths_;
        p.push_back({"LedGroup", PathKind::Write, {},
                     [this] { return api_.write_led(0, 2, 3, 1, 1); }});
        p.push_back({"KeyTable", PathKind::Write, {}, [this] {
                         const Bytes table = pattern(map::kProfileTableSize, 0x04, 1);
                         return api_.write_table(1, table.data());
                     }});
        p.push_back({"Macro", PathKind::Write, {}, [this] {
                         const Bytes name = pattern(map::kMacroNameSize, 0x30, 1);
                         const Bytes data = pattern(map::kMacroDataSize, 0x80, 3);
                         return api_.write_macro(2, name.data(), data.data());
                     }});
        // Writes whichever of 0 and 1 differs from the starting image's index byte: 1 when it is
        // 0, else 0.
        p.push_back({"ProfileIndex", PathKind::Write, {},
                     [this] { return api_.write_index(start_[map::kProfileIndex] ? 0 : 1); }});
        // The starting image with profile table 0 and macro slot 5 replaced, so the whole write
        // changes just those areas.
        p.push_back({"WholeImage", PathKind::Write, {}, [this] {
                         Bytes image = start_;
                         put(image, map::profile_table(0), pattern(map::kProfileTableSize, 9, 1));
                         put(image, map::macro_slot(5), pattern(map::kMacroSlotSize, 0x70, 13));
                         return api_.write_memory(image.data());
                     }});
        p.push_back({"WholeRead", PathKind::Read, {},
                     [this] {
                         // 0xEE prefill over the map's memory size, so an unwritten byte fails the
                         // comparison.
                         saved_.assign(map::kMemorySize, 0xEE);
                         return api_.read_memory(saved_.data());
                     },
                     [this](const Bytes& m) { return saved_ == m; }});
        p.push_back({"TableRead", PathKind::Read, {},
                     [this] {
                         saved_.assign(map::kProfileTableSize, 0xEE);
                         // Table 1 only, compared at its own place in memory.
                         return api_.get_table(1, saved_.data());
                     },
                     [this](const Bytes& m) {
                         return same_at(m, map::profile_table(1), saved_.data(), saved_.size());
                     }});
        p.push_back({"MacroRead", PathKind::Read, {},
                     [this] {
                         saved_.assign(map::kMacroSlotSize, 0xEE);
                         // The name goes into the first kMacroNameSize bytes and the data after
                         // them, and the check compares the buffer as one slot.
                         return api_.get_macro(4, saved_.data(), saved_.data() + map::kMacroNameSize);
                     },
                     [this](const Bytes& m) {
                         return same_at(m, map::macro_slot(4), saved_.data(), saved_.size());
                     }});
    }

    std::unique_ptr<plenn::sim::SimulatedPlenn> keyboard_;
    PlennApi api_;
    Bytes saved_;
};

}  // namespace

// The six names make_family_rig accepts, built on first call and kept.
const std::vector<std::string>& family_rig_names() {
    static const std::vector<std::string> names{"Plenn",  "Corvix", "CorvixDriver",
                                                "Quoll",  "Tarsel", "Vimbra"};
    return names;
}

// Sets an environment variable to dir, overwriting any earlier value, before the rig is built; an
// unknown family gives null.
std::unique_ptr<FamilyRig> make_family_rig(const std::string& dir, const std::string& family) {
    ::setenv("VORTELIN_VHID_DIR", dir.c_str(), 1);
    if (family == "Plenn") return std::make_unique<PlennRig>(dir);
    if (family == "Corvix")
        return std::make_unique<CorvixRig>(dir, corvix::kCorvixLayout, CORVIX_LIBRARY_FILE);
    if (family == "CorvixDriver")
        return std::make_unique<CorvixRig>(dir, corvix::kCorvixDriverLayout,
                                           CORVIX_DRIVER_LIBRARY_FILE);
    if (family == "Quoll")
        return std::make_unique<MirrorRig>(dir, sim::SimFamily::Quoll, sim::Layout::Classic,
                                           QUOLL_LIBRARY_FILE, "Quoll");
    if (family == "Tarsel")
        return std::make_unique<MirrorRig>(dir, sim::SimFamily::Tarsel, sim::Layout::Classic,
                                           TARSEL_LIBRARY_FILE, "Tarsel");
    if (family == "Vimbra")
        return std::make_unique<MirrorRig>(dir, sim::SimFamily::Vimbra, sim::Layout::Strip,
                                           VIMBRA_LIBRARY_FILE, "Vimbra");
    return nullptr;
}

// The library file each family's rig opens; an unknown name gives an empty string.
std::string family_library_file(const std::string& family) {
    if (family == "Plenn") return PLENN_LIBRARY_FILE;
    if (family == "Corvix") return CORVIX_LIBRARY_FILE;
    if (family == "CorvixDriver") return CORVIX_DRIVER_LIBRARY_FILE;
    if (family == "Quoll") return QUOLL_LIBRARY_FILE;
    if (family == "Tarsel") return TARSEL_LIBRARY_FILE;
    if (family == "Vimbra") return VIMBRA_LIBRARY_FILE;
    return {};
}

// Checks before waiting, so a true condition returns at once even with a zero timeout; otherwise
// polls every 2 ms and gives false only after a failed check past the deadline.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

}  // namespace quoll::test
