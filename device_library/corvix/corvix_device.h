#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "context/callback_registry.h"
#include "context/notification_thread.h"
#include "corvix/family_layout.h"
#include "corvix/memory_map.h"
#include "corvix/staged_image.h"
#include "hid/hid_device.h"
#include "protocol/command_protocol.h"
#include "protocol/sleeper.h"
#include "transaction/device_transaction.h"

namespace quoll::corvix {

using BackendFactory = std::function<std::unique_ptr<hid::HidBackend>()>;

// One Corvix controller as the library sees it: setters stage edits apart
// from the device's bytes, getters see the edits over those bytes; a commit
// reads every region with edits fresh, merges the edits in, seals and writes
// the changed bytes with the checksum in one transfer, and reads them back;
// edits the device does not hold afterwards stay for the next commit. A read
// replaces the device's bytes and drops the edits. Thread-safe: calls come
// from the host's threads and the notification thread.
class CorvixDevice {
public:
    CorvixDevice(const FamilyLayout& layout, BackendFactory backends, Sleeper& sleeper);
    ~CorvixDevice();
    CorvixDevice(const CorvixDevice&) = delete;
    CorvixDevice& operator=(const CorvixDevice&) = delete;

    const FamilyLayout& layout() const { return layout_; }

    // Finds the family's controller with these IDs (a controller of the other
    // family with the same IDs is passed over) and opens it.
    HResult open(int vid, int pid);
    void close();
    // The whole memory into both copies. kEUnexpected when a checked block
    // is damaged, confirmed by a second identical read.
    HResult read();
    // Sends every staged edit, or only those of the fire block.
    HResult commit();
    HResult commit_fire();

    HResult get(Field field, int* out) const;
    HResult set(Field field, int value);
    // The LED/DPI word as four bytes, lowest (the current DPI level) first.
    // The host keeps this word: it is staged now and again over the memory
    // the next read brings. A word outside the fields' ranges is refused.
    HResult stage_led_cpi_word(const std::array<uint8_t, 4>& word);
    static bool word_valid(const std::array<uint8_t, 4>& word);
    // Stages the word and sends it at once, alone: the other edits wait for
    // the commit.
    HResult write_led_cpi_word(const std::array<uint8_t, 4>& word);

    HResult get_cpi_value(int level, int* dpi) const;  // level from 0
    HResult set_cpi_value(int level, int dpi);
    HResult get_cpi_colour(int level, int* blue, int* green, int* red) const;  // level from 1
    HResult set_cpi_colour(int level, int blue, int green, int red);
    HResult get_key(int table, int key, uint8_t* b0, uint8_t* b1, uint8_t* b2) const;
    HResult set_key(int table, int key, uint8_t b0, uint8_t b1, uint8_t b2);

    HResult get_fire_macro(int entry, uint8_t* b0, uint8_t* b1, uint8_t* b2) const;
    HResult set_fire_macro(int entry, uint8_t b0, uint8_t b1, uint8_t b2);
    HResult get_fire_y_axis(int entry, int* value) const;
    HResult set_fire_y_axis(int entry, int value);
    HResult get_fire_colour(int entry, int* blue, int* green, int* red) const;
    HResult set_fire_colour(int entry, int blue, int green, int red);
    HResult get_fire_buffer(int entry, uint8_t* data, int length) const;
    HResult set_fire_buffer(int entry, const uint8_t* data, int length);

    // Name: 32 bytes; data: the family's macro data size.
    HResult get_macro(int index, uint8_t* name, uint8_t* data) const;
    HResult set_macro(int index, const uint8_t* name, const uint8_t* data);

    // The four LED switches: B4CPI, LCPI, FireFn, SaveKeyMode.
    HResult get_special_keys(int* k0, int* k1, int* k2, int* k3) const;
    HResult set_special_keys(int k0, int k1, int k2, int k3);

    // The device's whole memory, read now and proven (length at least the
    // memory size).
    HResult read_memory(uint8_t* data, int length);
    // A whole memory image written to the device at once; both copies follow.
    // Refused unless it is exactly the memory size with intact blocks.
    HResult write_memory(const uint8_t* data, int length);
    // One byte read from the device now.
    HResult read_byte(int address, int* out);
    // The key mode and current DPI level as last known, packed: profile in
    // the low byte, level in the next.
    HResult get_change_data(int* out) const;

    void set_change_callback(QuollChangeCallback fn, void* user);

    // The pieces tests look at.
    CommandProtocol& protocol() { return protocol_; }
    // For the benchmarks that measure what verification costs.
    void set_write_policy(WritePolicy policy) { policy_ = policy; }

private:
    // A stretch of memory a commit writes as a whole: a checked block (its
    // checksum sealed from its bytes) or a macro record.
    struct Region {
        ByteRange range;
        bool checked = false;
    };
    std::vector<Region> regions() const;
    ReadRegion read_region(const Region& region, bool trust_checksum) const;
    // The whole memory, each byte proven (a checked block by its checksum
    // too when trust_checksums).
    HResult read_memory_proven(DeviceTransaction& tx, std::vector<uint8_t>& memory,
                               bool trust_checksums);

    bool open_device(int vid, int pid);
    bool identity_matches(const std::shared_ptr<hid::HidDevice>& command);
    HResult commit_range(ByteRange within);
    // One region: read fresh, the edits within `edits` merged in, sealed,
    // written and proven.
    HResult commit_region(DeviceTransaction& tx, const Region& region, ByteRange edits);
    // Writes the bytes where merged differs from fresh, first to last, in
    // one transfer; the device's copy follows on success.
    HResult write_changes(DeviceTransaction& tx, size_t address, std::span<const uint8_t> fresh,
                          std::span<const uint8_t> merged);
    // The notification thread's look at the device after a change report.
    bool read_change(int& profile, int& level);

    // With state_mutex_ held: the staged bytes, once the memory is known.
    template <typename Work>
    HResult staged_call(Work&& work) const;
    template <typename Work>
    HResult staging_call(Work&& work);
    void stage_word_locked(const std::array<uint8_t, 4>& word);

    const FamilyLayout& layout_;
    BackendFactory backends_;
    Sleeper& sleeper_;
    CallbackRegistry callbacks_;
    CommandProtocol protocol_;

    mutable std::mutex state_mutex_;  // taken before the protocol's, never after
    StagedImage image_;
    WritePolicy policy_;
    std::optional<std::array<uint8_t, 4>> host_word_;  // staged again by the next read

    // Declared last: stopped and joined before anything it reads goes.
    NotificationThread notifier_;
};

}  // namespace quoll::corvix
