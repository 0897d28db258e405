#include "corvix_device.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hid/hid_device_finder.h"
#include "image/block_checksum.h"

namespace quoll::corvix {

namespace {

bool in_range(int value, int min, int max) { return value >= min && value <= max; }
uint8_t byte_of(int value) { return static_cast<uint8_t>(value & 0xFF); }

// Valid colour components and bytes passed widened to 32 bits.
bool is_byte(int value) { return in_range(value, 0, 255); }

}  // namespace

CorvixDevice::CorvixDevice(const FamilyLayout& layout, BackendFactory backends, Sleeper& sleeper)
    : layout_(layout),
      backends_(std::move(backends)),
      sleeper_(sleeper),
      image_(layout.memory_size),
      notifier_(protocol_, sleeper_, callbacks_,
                [this](int& profile, int& level) { return read_change(profile, level); }) {}

CorvixDevice::~CorvixDevice() = default;

template <typename Work>
HResult CorvixDevice::staged_call(Work&& work) const {
    std::lock_guard lock(state_mutex_);
    if (!image_.loaded()) return kEHandle;
    return work(image_.staged());
}

template <typename Work>
HResult CorvixDevice::staging_call(Work&& work) {
    std::lock_guard lock(state_mutex_);
    if (!image_.loaded()) return kEHandle;
    return work(image_.staged());
}

bool CorvixDevice::identity_matches(const std::shared_ptr<hid::HidDevice>& command) {
    CommandProtocol probe;
    probe.attach(command);
    std::array<uint8_t, map::kIdentitySize> answer{};
    const BlockReadResult read = probe.block_read(map::kIdentityAddress, answer);
    probe.detach();
    return !failed(read.result) && read.refused_chunks == 0 &&
           answer == identity_answer(layout_);
}

bool CorvixDevice::open_device(int vid, int pid) {
    protocol_.detach();
    std::unique_ptr<hid::HidBackend> backend = backends_ ? backends_() : nullptr;
    std::optional<hid::OpenedInterface> opened =
        backend ? hid::open_matching_interface(
                      *backend, vid, pid,
                      [this](const std::shared_ptr<hid::HidDevice>& command) {
                          return identity_matches(command);
                      })
                : std::nullopt;
    if (!opened) {
        notifier_.stop();
        notifier_.detach();
        return false;
    }
    protocol_.attach(std::move(opened->command));
    if (layout_.change_reports && opened->notification) {
        // Listening starts before the first read, so no button press is lost.
        opened->notification->listen();
        notifier_.attach(std::move(opened->notification), opened->input_report_length);
    } else {
        notifier_.detach();
    }
    return true;
}

HResult CorvixDevice::open(int vid, int pid) { return open_device(vid, pid) ? kOk : kEFail; }

void CorvixDevice::close() {
    notifier_.stop();
    notifier_.detach();
    protocol_.detach();
}

HResult CorvixDevice::read_whole(std::vector<uint8_t>& memory) {
    memory.assign(layout_.memory_size, 0);
    const BlockReadResult read = protocol_.block_read(0, memory);
    if (failed(read.result)) return read.result;
    return read.refused_chunks ? kEFail : kOk;
}

HResult CorvixDevice::read() {
    std::lock_guard lock(state_mutex_);
    CommandProtocol::Hold hold(protocol_);
    if (!protocol_.is_open()) return kEHandle;
    if (!hold.held()) return kEFail;
    std::vector<uint8_t> memory;
    if (HResult hr = read_whole(memory); failed(hr)) return hr;
    // The host answers a damaged memory by writing its defaults over it, so
    // damage is only believed when a second read shows the very same bytes.
    if (first_bad_block(memory) >= 0) {
        std::vector<uint8_t> again;
        if (HResult hr = read_whole(again); failed(hr)) return hr;
        if (again != memory) return kEFail;
        return kEUnexpected;
    }
    image_.load(memory);
    if (host_word_) stage_word_locked(*host_word_);
    host_word_.reset();
    if (layout_.change_reports) notifier_.start();
    return kOk;
}

HResult CorvixDevice::commit_range(ByteRange within) {
    std::lock_guard lock(state_mutex_);
    if (!image_.loaded()) return kEHandle;
    if (!protocol_.is_open()) return kEHandle;
    image_.seal();
    const std::optional<ByteRange> range = image_.pending(within);
    if (!range) return kOk;
    const HResult hr = protocol_.block_write(static_cast<uint16_t>(range->begin),
                                             image_.staged().subspan(range->begin, range->size()));
    if (failed(hr)) {
        image_.lost(*range);
        return hr;
    }
    image_.committed(*range);
    return kOk;
}

HResult CorvixDevice::commit() { return commit_range({0, layout_.memory_size}); }

HResult CorvixDevice::commit_fire() {
    return commit_range({map::kFireBlock.address,
                         static_cast<size_t>(map::kFireBlock.address + map::kFireBlock.size)});
}

HResult CorvixDevice::get(Field field, int* out) const {
    if (!out) return kEFail;
    const FieldSpec where = field_spec(field);
    return staged_call([&](std::span<const uint8_t> m) {
        int value = m[where.address];
        if (where.width == 2) value |= m[where.address + 1] << 8;
        *out = value;
        return kOk;
    });
}

HResult CorvixDevice::set(Field field, int value) {
    const FieldSpec where = field_spec(field);
    if (!in_range(value, 0, where.max)) return kEFail;
    return staging_call([&](std::span<uint8_t> m) {
        m[where.address] = byte_of(value);
        if (where.width == 2) m[where.address + 1] = byte_of(value >> 8);
        return kOk;
    });
}

void CorvixDevice::stage_word_locked(const std::array<uint8_t, 4>& word) {
    if (image_.loaded())
        std::copy(word.begin(), word.end(), image_.staged().begin() + map::kLedCpiWord);
}

HResult CorvixDevice::stage_led_cpi_word(const std::array<uint8_t, 4>& word) {
    std::lock_guard lock(state_mutex_);
    // Kept for the read that follows an open, which would otherwise replace
    // the host's word with the device's.
    host_word_ = word;
    stage_word_locked(word);
    return kOk;
}

HResult CorvixDevice::write_led_cpi_word(const std::array<uint8_t, 4>& word) {
    std::lock_guard lock(state_mutex_);
    // Sent now: the device has the host's latest word from here on.
    host_word_.reset();
    stage_word_locked(word);
    if (!image_.loaded() || !protocol_.is_open()) return kEHandle;
    // Only the word goes out, with the checksum its block has on the device
    // once the word is in: the other staged settings wait for the commit.
    std::vector<uint8_t> block(image_.device().begin(),
                               image_.device().begin() + map::kSettingsBlock.size);
    std::copy(word.begin(), word.end(), block.begin() + map::kLedCpiWord);
    seal_block(block);
    const uint16_t checksum_address = map::kSettingsBlock.address + map::kSettingsBlock.size - 1;
    CommandProtocol::Hold hold(protocol_);
    if (!hold.held()) return kEFail;
    HResult hr = protocol_.block_write(map::kLedCpiWord, word);
    if (!failed(hr)) hr = protocol_.block_write(checksum_address, std::span(block).last(1));
    if (failed(hr)) {
        image_.lost({map::kLedCpiWord, map::kLedCpiWord + word.size()});
        image_.lost({checksum_address, checksum_address + 1u});
        return hr;
    }
    for (size_t i = 0; i < word.size(); ++i) image_.device_changed(map::kLedCpiWord + i, word[i]);
    image_.device_changed(checksum_address, block.back());
    return kOk;
}

HResult CorvixDevice::get_cpi_value(int level, int* dpi) const {
    if (!dpi || !in_range(level, 0, map::kCpiLevels - 1)) return kEFail;
    return staged_call([&](std::span<const uint8_t> m) {
        const size_t at = map::kCpiValues + 2 * static_cast<size_t>(level);
        *dpi = m[at] | (m[at + 1] << 8);
        return kOk;
    });
}

HResult CorvixDevice::set_cpi_value(int level, int dpi) {
    if (!in_range(level, 0, map::kCpiLevels - 1) || !in_range(dpi, 0, 0xFFFF)) return kEFail;
    return staging_call([&](std::span<uint8_t> m) {
        const size_t at = map::kCpiValues + 2 * static_cast<size_t>(level);
        m[at] = byte_of(dpi);
        m[at + 1] = byte_of(dpi >> 8);
        return kOk;
    });
}

HResult CorvixDevice::get_cpi_colour(int level, int* blue, int* green, int* red) const {
    if (!blue || !green || !red || !in_range(level, 1, map::kCpiLevels)) return kEFail;
    return staged_call([&](std::span<const uint8_t> m) {
        const size_t at = map::kCpiColours + 3 * static_cast<size_t>(level - 1);
        *red = m[at];
        *green = m[at + 1];
        *blue = m[at + 2];
        return kOk;
    });
}

HResult CorvixDevice::set_cpi_colour(int level, int blue, int green, int red) {
    if (!in_range(level, 1, map::kCpiLevels) || !is_byte(blue) || !is_byte(green) || !is_byte(red))
        return kEFail;
    return staging_call([&](std::span<uint8_t> m) {
        const size_t at = map::kCpiColours + 3 * static_cast<size_t>(level - 1);
        m[at] = byte_of(red);
        m[at + 1] = byte_of(green);
        m[at + 2] = byte_of(blue);
        return kOk;
    });
}

namespace {
bool valid_key(int table, int key) {
    return in_range(table, 0, map::kKeyTableCount - 1) && in_range(key, 0, map::kKeysPerTable - 1);
}
size_t key_address(int table, int key) {
    return map::kKeyTables +
           static_cast<size_t>(table * map::kKeysPerTable + key) * map::kKeyEntrySize;
}
}  // namespace

HResult CorvixDevice::get_key(int table, int key, uint8_t* b0, uint8_t* b1, uint8_t* b2) const {
    if (!b0 || !b1 || !b2 || !valid_key(table, key)) return kEFail;
    return staged_call([&](std::span<const uint8_t> m) {
        const size_t at = key_address(table, key);
        *b0 = m[at];
        *b1 = m[at + 1];
        *b2 = m[at + 2];
        return kOk;
    });
}

HResult CorvixDevice::set_key(int table, int key, uint8_t b0, uint8_t b1, uint8_t b2) {
    if (!valid_key(table, key)) return kEFail;
    return staging_call([&](std::span<uint8_t> m) {
        const size_t at = key_address(table, key);
        m[at] = b0;
        m[at + 1] = b1;
        m[at + 2] = b2;
        return kOk;
    });
}

namespace {
size_t fire_address(int entry, int offset) {
    return map::kFireEntries + static_cast<size_t>(entry) * map::kFireEntrySize +
           static_cast<size_t>(offset);
}
}  // namespace

HResult CorvixDevice::get_fire_macro(int entry, uint8_t* b0, uint8_t* b1, uint8_t* b2) const {
    if (!b0 || !b1 || !b2 || !in_range(entry, 0, layout_.fire_entries - 1)) return kEFail;
    return staged_call([&](std::span<const uint8_t> m) {
        const size_t at = fire_address(entry, 0);
        *b0 = m[at];
        *b1 = m[at + 1];
        *b2 = m[at + 2];
        return kOk;
    });
}

HResult CorvixDevice::set_fire_macro(int entry, uint8_t b0, uint8_t b1, uint8_t b2) {
    if (!in_range(entry, 0, layout_.fire_entries - 1)) return kEFail;
    return staging_call([&](std::span<uint8_t> m) {
        const size_t at = fire_address(entry, 0);
        m[at] = b0;
        m[at + 1] = b1;
        m[at + 2] = b2;
        return kOk;
    });
}

HResult CorvixDevice::get_fire_y_axis(int entry, int* value) const {
    if (!value || !in_range(entry, 0, layout_.fire_entries - 1)) return kEFail;
    return staged_call([&](std::span<const uint8_t> m) {
        const size_t at = fire_address(entry, map::kFireEntryYAxis);
        *value = m[at] | (m[at + 1] << 8);
        return kOk;
    });
}

HResult CorvixDevice::set_fire_y_axis(int entry, int value) {
    if (!in_range(entry, 0, layout_.fire_entries - 1) || !in_range(value, 0, 0xFFFF))
        return kEFail;
    return staging_call([&](std::span<uint8_t> m) {
        const size_t at = fire_address(entry, map::kFireEntryYAxis);
        m[at] = byte_of(value);
        m[at + 1] = byte_of(value >> 8);
        return kOk;
    });
}

HResult CorvixDevice::get_fire_colour(int entry, int* blue, int* green, int* red) const {
    if (!blue || !green || !red || !in_range(entry, 0, layout_.fire_entries - 1)) return kEFail;
    return staged_call([&](std::span<const uint8_t> m) {
        const size_t at = fire_address(entry, map::kFireEntryColour);
        *red = m[at];
        *green = m[at + 1];
        *blue = m[at + 2];
        return kOk;
    });
}

HResult CorvixDevice::set_fire_colour(int entry, int blue, int green, int red) {
    if (!in_range(entry, 0, layout_.fire_entries - 1) || !is_byte(blue) || !is_byte(green) ||
        !is_byte(red))
        return kEFail;
    return staging_call([&](std::span<uint8_t> m) {
        const size_t at = fire_address(entry, map::kFireEntryColour);
        m[at] = byte_of(red);
        m[at + 1] = byte_of(green);
        m[at + 2] = byte_of(blue);
        return kOk;
    });
}

// A caller may pass less than the whole buffer; never more.
HResult CorvixDevice::get_fire_buffer(int entry, uint8_t* data, int length) const {
    if (!data || !in_range(entry, 0, layout_.fire_entries - 1) ||
        !in_range(length, 1, map::kFireBufferSize))
        return kEFail;
    return staged_call([&](std::span<const uint8_t> m) {
        std::memcpy(data, &m[fire_address(entry, map::kFireEntryBuffer)],
                    static_cast<size_t>(length));
        return kOk;
    });
}

HResult CorvixDevice::set_fire_buffer(int entry, const uint8_t* data, int length) {
    if (!data || !in_range(entry, 0, layout_.fire_entries - 1) ||
        !in_range(length, 1, map::kFireBufferSize))
        return kEFail;
    return staging_call([&](std::span<uint8_t> m) {
        std::memcpy(&m[fire_address(entry, map::kFireEntryBuffer)], data,
                    static_cast<size_t>(length));
        return kOk;
    });
}

HResult CorvixDevice::get_macro(int index, uint8_t* name, uint8_t* data) const {
    if (!name || !data || !in_range(index, 0, layout_.macro_count - 1)) return kEFail;
    return staged_call([&](std::span<const uint8_t> m) {
        const size_t at = layout_.macro_address(index);
        std::memcpy(name, &m[at], map::kMacroNameSize);
        std::memcpy(data, &m[at + map::kMacroNameSize], layout_.macro_data_size);
        return kOk;
    });
}

HResult CorvixDevice::set_macro(int index, const uint8_t* name, const uint8_t* data) {
    if (!name || !data || !in_range(index, 0, layout_.macro_count - 1)) return kEFail;
    return staging_call([&](std::span<uint8_t> m) {
        const size_t at = layout_.macro_address(index);
        std::memcpy(&m[at], name, map::kMacroNameSize);
        std::memcpy(&m[at + map::kMacroNameSize], data, layout_.macro_data_size);
        return kOk;
    });
}

HResult CorvixDevice::get_special_keys(int* k0, int* k1, int* k2, int* k3) const {
    if (!k0 || !k1 || !k2 || !k3) return kEFail;
    std::lock_guard lock(state_mutex_);
    if (!image_.loaded()) return kEHandle;
    const auto m = image_.staged();
    *k0 = m[field_spec(Field::B4CpiOnOff).address];
    *k1 = m[field_spec(Field::LcpiOnOff).address];
    *k2 = m[field_spec(Field::FireFnOnOff).address];
    *k3 = m[field_spec(Field::SaveKeyModeOnOff).address];
    return kOk;
}

HResult CorvixDevice::set_special_keys(int k0, int k1, int k2, int k3) {
    for (int k : {k0, k1, k2, k3})
        if (!in_range(k, 0, 1)) return kEFail;
    return staging_call([&](std::span<uint8_t> m) {
        m[field_spec(Field::B4CpiOnOff).address] = byte_of(k0);
        m[field_spec(Field::LcpiOnOff).address] = byte_of(k1);
        m[field_spec(Field::FireFnOnOff).address] = byte_of(k2);
        m[field_spec(Field::SaveKeyModeOnOff).address] = byte_of(k3);
        return kOk;
    });
}

HResult CorvixDevice::read_memory(uint8_t* data, int length) {
    if (!data || length < 0 || static_cast<size_t>(length) < layout_.memory_size) return kEFail;
    CommandProtocol::Hold hold(protocol_);
    if (!protocol_.is_open()) return kEHandle;
    if (!hold.held()) return kEFail;
    std::vector<uint8_t> memory;
    if (HResult hr = read_whole(memory); failed(hr)) return hr;
    std::copy(memory.begin(), memory.end(), data);
    return kOk;
}

HResult CorvixDevice::write_memory(const uint8_t* data, int length) {
    if (!data || length < 0 || static_cast<size_t>(length) != layout_.memory_size) return kEFail;
    const std::span<const uint8_t> memory(data, layout_.memory_size);
    // A damaged image would only come back as a damaged configuration.
    if (first_bad_block(memory) >= 0) return kEFail;
    std::lock_guard lock(state_mutex_);
    if (!protocol_.is_open()) return kEHandle;
    const HResult hr = protocol_.block_write(0, memory);
    if (failed(hr)) {
        image_.lost({0, layout_.memory_size});
        return hr;
    }
    image_.load(memory);
    return kOk;
}

HResult CorvixDevice::read_byte(int address, int* out) {
    if (!out || address < 0 || static_cast<size_t>(address) >= layout_.memory_size) return kEFail;
    std::array<uint8_t, 1> byte{};
    const BlockReadResult read = protocol_.block_read(static_cast<uint16_t>(address), byte);
    if (failed(read.result)) return read.result;
    if (read.refused_chunks) return kEFail;
    *out = byte[0];
    return kOk;
}

HResult CorvixDevice::get_change_data(int* out) const {
    if (!out) return kEFail;
    std::lock_guard lock(state_mutex_);
    if (!image_.loaded()) return kEHandle;
    const auto m = image_.device();
    *out = m[map::kKeyMode] | (m[map::kLedCpiWord] << 8);
    return kOk;
}

void CorvixDevice::set_change_callback(QuollChangeCallback fn, void* user) {
    callbacks_.change = fn;
    callbacks_.user = user;
}

bool CorvixDevice::read_change(int& profile, int& level) {
    std::array<uint8_t, 1> byte{};
    // A refused data report would read as profile 0: report nothing then.
    BlockReadResult read = protocol_.block_read(map::kKeyMode, byte);
    if (failed(read.result) || read.refused_chunks) return false;
    profile = byte[0];
    read = protocol_.block_read(map::kLedCpiWord, byte);
    if (failed(read.result) || read.refused_chunks) return false;
    level = byte[0];
    std::lock_guard lock(state_mutex_);
    if (image_.loaded()) {
        image_.device_changed(map::kKeyMode, static_cast<uint8_t>(profile));
        image_.device_changed(map::kLedCpiWord, static_cast<uint8_t>(level));
    }
    return true;
}

}  // namespace quoll::corvix
