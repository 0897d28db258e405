/*
 * Drives a Corvix mouse through a staged copy of its memory. open keeps the interface whose
 * identity block answers as the layout expects and attaches the command channel and, where the
 * layout reports changes, the notification thread. read loads a proven whole image, which getters
 * and setters then read and stage under state_mutex_. commit and commit_fire write back only
 * regions with edits: each is read fresh, merged with the edits, resealed when checksummed and
 * sent as its smallest changed span. read_change gives the notifier the device's key-mode byte and
 * first LED/CPI word byte.
 */
#include "corvix_device.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hid/hid_device_finder.h"
#include "image/block_checksum.h"

namespace quoll::corvix {

namespace {

// Inclusive at both ends: in_range(3, 1, 3) is true.
bool in_range(int value, int min, int max) { return value >= min && value <= max; }
// Keeps the low eight bits, so 0x1234 gives 0x34; two-byte values are staged as byte_of(v) and
// byte_of(v >> 8).
uint8_t byte_of(int value) { return static_cast<uint8_t>(value & 0xFF); }

// Valid colour components and bytes passed widened to 32 bits.
bool is_byte(int value) { return in_range(value, 0, 255); }

}  // namespace

// The notifier gets read_change instead of the Quoll state reads, since this family's profile and
// level sit at map::kKeyMode and map::kLedCpiWord.
CorvixDevice::CorvixDevice(const FamilyLayout& layout, BackendFactory backends, Sleeper& sleeper)
    : layout_(layout),
      backends_(std::move(backends)),
      sleeper_(sleeper),
      image_(layout.memory_size),
      notifier_(protocol_, sleeper_, callbacks_,
                [this](int& profile, int& level) { return read_change(profile, level); }) {}

CorvixDevice::~CorvixDevice() = default;

// Runs a getter's work on the staged bytes under state_mutex_, so readers see setters' pending
// edits; before any load it answers kEHandle and work never runs.
template <typename Work>
HResult CorvixDevice::staged_call(Work&& work) const {
    std::lock_guard lock(state_mutex_);
    if (!image_.loaded()) return kEHandle;
    return work(image_.staged());
}

// Hands work a put(address, value) that stages one byte at a time under the lock; nothing reaches
// the device until a commit. kEHandle before the image is loaded.
template <typename Work>
HResult CorvixDevice::staging_call(Work&& work) {
    std::lock_guard lock(state_mutex_);
    if (!image_.loaded()) return kEHandle;
    return work([this](size_t address, uint8_t value) { image_.stage(address, value); });
}

// Reads the identity block through a throwaway CommandProtocol on the candidate interface,
// detached again before returning, so protocol_ is left alone. It matches only when the read
// succeeded with no refused chunk and the bytes equal identity_answer for this layout.
bool CorvixDevice::identity_matches(const std::shared_ptr<hid::HidDevice>& command) {
    CommandProtocol probe;
    probe.attach(command);
    std::array<uint8_t, map::kIdentitySize> answer{};
    const BlockReadResult read = probe.block_read(map::kIdentityAddress, answer);
    probe.detach();
    return !failed(read.result) && read.refused_chunks == 0 &&
           answer == identity_answer(layout_);
}

// The old command handle is dropped first, so a failed open leaves the object closed, with the
// notifier stopped and detached as well. No backend factory, or a factory returning none, counts
// as no match.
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
    // Without change reports in the layout or a notification handle on the interface, the notifier
    // is left with no handle, so a thread started earlier waits idle for a new attach.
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

// The notifier is stopped before the handles go. The loaded image is kept, so getters still answer
// while closed, but commits then fail with kEHandle at protocol_.is_open.
void CorvixDevice::close() {
    notifier_.stop();
    notifier_.detach();
    protocol_.detach();
}

// Splits memory into consecutive regions in address order: each checked block, each macro record,
// and an unchecked region for every gap and for the tail. E.g. blocks at 0..64 and 100..164 and
// one record at 200..300 give 0..64 checked, 64..100, 100..164 checked, 164..200, 200..300 and
// 300..memory_size. Blocks and records must come in rising order without overlap for the regions
// to tile memory.
std::vector<CorvixDevice::Region> CorvixDevice::regions() const {
    std::vector<Region> out;
    auto add = [&](size_t begin, size_t end, bool checked) {
        // Memory no setter reaches (between the blocks and the macro area)
        // is a region of its own, read like the others.
        const size_t covered = out.empty() ? 0 : out.back().range.end;
        if (begin > covered) out.push_back({{covered, begin}, false});
        out.push_back({{begin, end}, checked});
    };
    for (const CheckedBlock& block : map::kCheckedBlocks)
        add(block.address, static_cast<size_t>(block.address + block.size), true);
    for (int i = 0; i < layout_.macro_count; ++i) {
        const size_t at = layout_.macro_address(i);
        add(at, at + layout_.macro_record_size(), false);
    }
    if (out.back().range.end < layout_.memory_size)
        out.push_back({{out.back().range.end, layout_.memory_size}, false});
    return out;
}

// Only checked regions get a soundness test. With trust_checksum a passing checksum alone is
// believed; without it the bytes must be proven like any other region's. Unchecked regions have no
// test at all.
ReadRegion CorvixDevice::read_region(const Region& region, bool trust_checksum) const {
    ReadRegion r{region.range.begin, region.range.size()};
    if (region.checked) {
        r.sound = [](std::span<const uint8_t> bytes) { return block_checksum_ok(bytes); };
        r.sound_suffices = trust_checksum;
    }
    return r;
}

// One ReadRegion per region, all read in one call; memory is resized to the whole memory and
// zeroed first, and offsets in it are device addresses.
HResult CorvixDevice::read_memory_proven(DeviceTransaction& tx, std::vector<uint8_t>& memory,
                                         bool trust_checksums) {
    std::vector<ReadRegion> parts;
    for (const Region& region : regions()) {
        parts.push_back(read_region(region, trust_checksums));
        // The last bytes the library knows of, where it knows any: a read
        // that shows them needs no second one.
        if (image_.loaded())
            parts.back().known = image_.device().subspan(region.range.begin, region.range.size());
    }
    memory.assign(layout_.memory_size, 0);
    return tx.read(parts, memory);
}

HResult CorvixDevice::read() {
    std::lock_guard lock(state_mutex_);
    if (!protocol_.is_open()) return kEHandle;
    DeviceTransaction tx(protocol_, sleeper_, policy_);
    // A transaction that could not take the device is reported as kEFail, not kEHandle.
    if (!tx.held()) return kEFail;
    // A checked block whose checksum holds is believed at once; a macro
    // record, which has none, when it shows what the library knows of it or
    // when a second read cut into data reports differently agrees. The host
    // answers a damaged memory by writing its defaults over it, so damage is
    // only believed when two reads made differently show the very same bytes.
    std::vector<uint8_t> memory;
    const HResult hr = read_memory_proven(tx, memory, true);
    if (failed(hr)) return hr;
    image_.load(memory);
    // A host word staged before this read is laid back over the fresh image and then dropped, so
    // it is applied once.
    if (host_word_) stage_word_locked(*host_word_);
    host_word_.reset();
    // Starts the notifier only after a successful read; start only replaces a thread that has
    // ended, otherwise it just marks it wanted.
    if (layout_.change_reports) notifier_.start();
    return kOk;
}

// Clips each region to within and commits only those with staged edits there, all in one
// transaction. A failing region does not stop the rest; the first failure is returned. E.g. within
// covering only the fire block leaves every other region with an empty range, skipped.
HResult CorvixDevice::commit_range(ByteRange within) {
    std::lock_guard lock(state_mutex_);
    if (!image_.loaded()) return kEHandle;
    if (!protocol_.is_open()) return kEHandle;
    DeviceTransaction tx(protocol_, sleeper_, policy_);
    if (!tx.held()) return kEFail;
    HResult result = kOk;
    for (const Region& region : regions()) {
        const ByteRange range{std::max(region.range.begin, within.begin),
                              std::min(region.range.end, within.end)};
        if (range.begin >= range.end || !image_.has_edits(range)) continue;
        const HResult hr = commit_region(tx, region, range);
        if (failed(hr) && !failed(result)) result = hr;
    }
    return result;
}

// Only bytes edited inside edits are overlaid; edits elsewhere in the region are not written here.
// The fresh bytes are recorded as what the device holds before anything is sent.
HResult CorvixDevice::commit_region(DeviceTransaction& tx, const Region& region, ByteRange edits) {
    // The region as the device holds it now: the mouse's own buttons and
    // other programs may have changed it since the last read.
    ReadRegion fresh_region = read_region(region, false);
    fresh_region.known = image_.device().subspan(region.range.begin, region.range.size());
    std::vector<uint8_t> fresh(region.range.size());
    HResult hr = tx.read(fresh_region, fresh);
    if (failed(hr)) return hr;
    image_.device_holds(region.range.begin, fresh);

    std::vector<uint8_t> merged = fresh;
    for (size_t at = edits.begin; at < edits.end; ++at)
        if (image_.edited(at)) merged[at - region.range.begin] = image_.staged()[at];
    // The checksum is recomputed over the merged bytes, so it lies in the span write_changes
    // compares and goes out with the edits.
    if (region.checked) seal_block(merged);
    return write_changes(tx, region.range.begin, fresh, merged);
}

// Sends only the span from the first to the last differing byte. E.g. a 16-byte region differing
// at offsets 3 and 10: the forward mismatch stops at 3, the reverse one 5 bytes from the end, so
// end = 16 - 5 = 11 and bytes 3..10 go out, the unchanged ones between them included. Equal
// regions send nothing.
HResult CorvixDevice::write_changes(DeviceTransaction& tx, size_t address,
                                    std::span<const uint8_t> fresh,
                                    std::span<const uint8_t> merged) {
    const auto first = std::mismatch(fresh.begin(), fresh.end(), merged.begin());
    if (first.first == fresh.end()) return kOk;
    const auto last = std::mismatch(fresh.rbegin(), fresh.rend(), merged.rbegin());
    const size_t begin = static_cast<size_t>(first.first - fresh.begin());
    const size_t end = fresh.size() - static_cast<size_t>(last.first - fresh.rbegin());
    // The changed bytes and the block's new checksum in one transfer, read back.
    const auto bytes = merged.subspan(begin, end - begin);
    const HResult hr = tx.write(address + begin, bytes);
    if (failed(hr)) return hr;
    // The device copy moves only after a proven write, so a failed write leaves the next commit
    // comparing against the old bytes.
    image_.device_holds(address + begin, bytes);
    return kOk;
}

HResult CorvixDevice::commit() { return commit_range({0, layout_.memory_size}); }

// Limits the commit to the fire block; staged edits elsewhere wait for commit.
HResult CorvixDevice::commit_fire() {
    return commit_range({map::kFireBlock.address,
                         static_cast<size_t>(map::kFireBlock.address + map::kFireBlock.size)});
}

// Two-byte fields are little-endian: bytes 0x20, 0x03 read as 0x0320 = 800.
HResult CorvixDevice::get(Field field, int* out) const {
    if (!out) return kEFail;
    const FieldPlace where = field_place(field);
    return staged_call([&](std::span<const uint8_t> m) {
        int value = m[where.address];
        if (where.width == 2) value |= m[where.address + 1] << 8;
        *out = value;
        return kOk;
    });
}

HResult CorvixDevice::set(Field field, int value) {
    const FieldPlace where = field_place(field);
    // Values above the field's max, or negative, are refused before anything is staged.
    if (!in_range(value, 0, where.max)) return kEFail;
    return staging_call([&](auto put) {
        put(where.address, byte_of(value));
        if (where.width == 2) put(where.address + 1, byte_of(value >> 8));
        return kOk;
    });
}

// Caller holds state_mutex_. Does nothing before a load, which is why read stages the kept host
// word after loading.
void CorvixDevice::stage_word_locked(const std::array<uint8_t, 4>& word) {
    if (!image_.loaded()) return;
    for (size_t i = 0; i < word.size(); ++i) image_.stage(map::kLedCpiWord + i, word[i]);
}

// Byte i is checked against the max of fields[i], so the word's bytes follow that field order.
bool CorvixDevice::word_valid(const std::array<uint8_t, 4>& word) {
    const Field fields[] = {Field::CurrentCpi, Field::LedOnOff, Field::McuLedCurrentMode,
                            Field::McuLedCurrentStep};
    for (size_t i = 0; i < word.size(); ++i)
        if (word[i] > field_place(fields[i]).max) return false;
    return true;
}

HResult CorvixDevice::stage_led_cpi_word(const std::array<uint8_t, 4>& word) {
    // A word from a damaged file (a level past the last, LEDs neither on nor
    // off) is not the device's business.
    if (!word_valid(word)) return kEFail;
    std::lock_guard lock(state_mutex_);
    // Kept for the read that follows an open, which would otherwise replace
    // the host's word with the device's.
    host_word_ = word;
    stage_word_locked(word);
    return kOk;
}

HResult CorvixDevice::write_led_cpi_word(const std::array<uint8_t, 4>& word) {
    if (!word_valid(word)) return kEFail;
    std::lock_guard lock(state_mutex_);
    // From here on the word is an edit like any other: a write that fails
    // leaves it for the next commit.
    host_word_.reset();
    stage_word_locked(word);
    // Before a load the word is not staged at all and host_word_ is already cleared, so a later
    // read will not restore it.
    if (!image_.loaded() || !protocol_.is_open()) return kEHandle;
    DeviceTransaction tx(protocol_, sleeper_, policy_);
    if (!tx.held()) return kEFail;
    // Only the word goes out, over the settings block as the device holds it
    // now, with the block's new checksum in the same transfer: the other
    // staged settings wait for the commit.
    const Region settings{{map::kSettingsBlock.address,
                           static_cast<size_t>(map::kSettingsBlock.address + map::kSettingsBlock.size)},
                          true};
    return commit_region(tx, settings, {map::kLedCpiWord, map::kLedCpiWord + word.size()});
}

// Levels 0 to kCpiLevels - 1, two little-endian bytes each: level 2 sits at kCpiValues + 4.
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
    return staging_call([&](auto put) {
        const size_t at = map::kCpiValues + 2 * static_cast<size_t>(level);
        put(at, byte_of(dpi));
        put(at + 1, byte_of(dpi >> 8));
        return kOk;
    });
}

// Levels count from 1 here, unlike get_cpi_value: level 1 is at kCpiColours. Each entry is stored
// red, green, blue, though the arguments run blue, green, red.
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
    return staging_call([&](auto put) {
        const size_t at = map::kCpiColours + 3 * static_cast<size_t>(level - 1);
        put(at, byte_of(red));
        put(at + 1, byte_of(green));
        put(at + 2, byte_of(blue));
        return kOk;
    });
}

namespace {
bool valid_key(int table, int key) {
    return in_range(table, 0, map::kKeyTableCount - 1) && in_range(key, 0, map::kKeysPerTable - 1);
}
// Tables follow one another: table 1, key 2 is entry kKeysPerTable + 2, times kKeyEntrySize past
// kKeyTables.
size_t key_address(int table, int key) {
    return map::kKeyTables +
           static_cast<size_t>(table * map::kKeysPerTable + key) * map::kKeyEntrySize;
}
}  // namespace

// Reads only the first three bytes of the entry.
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
    return staging_call([&](auto put) {
        const size_t at = key_address(table, key);
        put(at, b0);
        put(at + 1, b1);
        put(at + 2, b2);
        return kOk;
    });
}

namespace {
// offset picks a field within one entry: 0 for the macro bytes, kFireEntryYAxis, kFireEntryColour
// or kFireEntryBuffer.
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
    return staging_call([&](auto put) {
        const size_t at = fire_address(entry, 0);
        put(at, b0);
        put(at + 1, b1);
        put(at + 2, b2);
        return kOk;
    });
}

// Little-endian like the CPI values.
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
    return staging_call([&](auto put) {
        const size_t at = fire_address(entry, map::kFireEntryYAxis);
        put(at, byte_of(value));
        put(at + 1, byte_of(value >> 8));
        return kOk;
    });
}

// Stored red, green, blue, as the CPI colours.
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
    return staging_call([&](auto put) {
        const size_t at = fire_address(entry, map::kFireEntryColour);
        put(at, byte_of(red));
        put(at + 1, byte_of(green));
        put(at + 2, byte_of(blue));
        return kOk;
    });
}

// A caller may pass less than the whole buffer; never more.
HResult CorvixDevice::get_fire_buffer(int entry, uint8_t* data, int length) const {
    // Lengths from 1 to kFireBufferSize; only the first length bytes are copied.
    if (!data || !in_range(entry, 0, layout_.fire_entries - 1) ||
        !in_range(length, 1, map::kFireBufferSize))
        return kEFail;
    return staged_call([&](std::span<const uint8_t> m) {
        std::memcpy(data, &m[fire_address(entry, map::kFireEntryBuffer)],
                    static_cast<size_t>(length));
        return kOk;
    });
}

// Only the first length bytes are staged; the rest of the entry's buffer keeps its staged bytes.
HResult CorvixDevice::set_fire_buffer(int entry, const uint8_t* data, int length) {
    if (!data || !in_range(entry, 0, layout_.fire_entries - 1) ||
        !in_range(length, 1, map::kFireBufferSize))
        return kEFail;
    return staging_call([&](auto put) {
        const size_t at = fire_address(entry, map::kFireEntryBuffer);
        for (size_t i = 0; i < static_cast<size_t>(length); ++i) put(at + i, data[i]);
        return kOk;
    });
}

// A record is kMacroNameSize name bytes followed by macro_data_size data bytes; the caller's
// buffers must hold those sizes.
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
    return staging_call([&](auto put) {
        const size_t at = layout_.macro_address(index);
        for (size_t i = 0; i < map::kMacroNameSize; ++i) put(at + i, name[i]);
        for (size_t i = 0; i < layout_.macro_data_size; ++i)
            put(at + map::kMacroNameSize + i, data[i]);
        return kOk;
    });
}

// Takes the lock itself instead of staged_call, one staged byte per flag.
HResult CorvixDevice::get_special_keys(int* k0, int* k1, int* k2, int* k3) const {
    if (!k0 || !k1 || !k2 || !k3) return kEFail;
    std::lock_guard lock(state_mutex_);
    if (!image_.loaded()) return kEHandle;
    const auto m = image_.staged();
    *k0 = m[field_place(Field::B4CpiOnOff).address];
    *k1 = m[field_place(Field::LcpiOnOff).address];
    *k2 = m[field_place(Field::FireFnOnOff).address];
    *k3 = m[field_place(Field::SaveKeyModeOnOff).address];
    return kOk;
}

HResult CorvixDevice::set_special_keys(int k0, int k1, int k2, int k3) {
    // Each must be 0 or 1; one bad value stages none of the four.
    for (int k : {k0, k1, k2, k3})
        if (!in_range(k, 0, 1)) return kEFail;
    return staging_call([&](auto put) {
        put(field_place(Field::B4CpiOnOff).address, byte_of(k0));
        put(field_place(Field::LcpiOnOff).address, byte_of(k1));
        put(field_place(Field::FireFnOnOff).address, byte_of(k2));
        put(field_place(Field::SaveKeyModeOnOff).address, byte_of(k3));
        return kOk;
    });
}

HResult CorvixDevice::read_memory(uint8_t* data, int length) {
    // length may exceed memory_size, but only memory_size bytes are written to data.
    if (!data || length < 0 || static_cast<size_t>(length) < layout_.memory_size) return kEFail;
    std::lock_guard lock(state_mutex_);
    if (!protocol_.is_open()) return kEHandle;
    DeviceTransaction tx(protocol_, sleeper_, policy_);
    if (!tx.held()) return kEFail;
    // Every byte goes to a file: each is proven, checksum or not.
    std::vector<uint8_t> memory;
    // Not loaded into image_: the staged image and its edits stay as they were.
    if (HResult hr = read_memory_proven(tx, memory, false); failed(hr)) return hr;
    std::copy(memory.begin(), memory.end(), data);
    return kOk;
}

HResult CorvixDevice::write_memory(const uint8_t* data, int length) {
    // length must equal memory_size exactly, and the image must pass its block checks before the
    // device is touched.
    if (!data || length < 0 || static_cast<size_t>(length) != layout_.memory_size) return kEFail;
    const std::span<const uint8_t> memory(data, layout_.memory_size);
    // A damaged image would only come back as a damaged configuration.
    if (first_bad_block(memory) >= 0) return kEFail;
    std::lock_guard lock(state_mutex_);
    if (!protocol_.is_open()) return kEHandle;
    DeviceTransaction tx(protocol_, sleeper_, policy_);
    if (!tx.held()) return kEFail;
    // Written at once and proven: a healthy mouse must not become a damaged
    // one through a write that lost a report.
    const HResult hr = tx.write(0, memory);
    if (failed(hr)) return hr;
    // Only after the proven write does the image become the library's through load.
    image_.load(memory);
    return kOk;
}

// Reads one byte straight from the device, without state_mutex_ and without touching the image.
HResult CorvixDevice::read_byte(int address, int* out) {
    if (!out || address < 0 || static_cast<size_t>(address) >= layout_.memory_size) return kEFail;
    DeviceTransaction tx(protocol_, sleeper_, policy_);
    if (!protocol_.is_open()) return kEHandle;
    std::array<uint8_t, 1> byte{};
    const HResult hr = tx.read(ReadRegion{static_cast<size_t>(address), 1}, byte);
    if (failed(hr)) return hr;
    *out = byte[0];
    return kOk;
}

// From the device copy, not the staged one: key mode in the low byte, the first LED/CPI word byte
// in the high byte; key mode 2 and level 1 give 0x0102.
HResult CorvixDevice::get_change_data(int* out) const {
    if (!out) return kEFail;
    std::lock_guard lock(state_mutex_);
    if (!image_.loaded()) return kEHandle;
    const auto m = image_.device();
    *out = m[map::kKeyMode] | (m[map::kLedCpiWord] << 8);
    return kOk;
}

void CorvixDevice::set_change_callback(QuollChangeCallback fn, void* user) {
    // Kept in callbacks_, which the notifier thread loads on each change report.
    callbacks_.change = fn;
    callbacks_.user = user;
}

// Called on the notifier thread after a change report; false means no change is reported.
bool CorvixDevice::read_change(int& profile, int& level) {
    // A lost data report would read as profile 0: both bytes are proven
    // (two reads cut differently agree), and nothing is reported otherwise.
    {
        // Let go of the device before the state: a commit takes them the
        // other way round.
        DeviceTransaction tx(protocol_, sleeper_, policy_);
        std::array<uint8_t, 1> byte{};
        if (failed(tx.read(ReadRegion{map::kKeyMode, 1}, byte))) return false;
        // The raw key-mode byte, with no mask, and below the level byte as stored, with no +1.
        profile = byte[0];
        if (failed(tx.read(ReadRegion{map::kLedCpiWord, 1}, byte))) return false;
        level = byte[0];
    }
    std::lock_guard lock(state_mutex_);
    if (image_.loaded()) {
        // An edit of either stays the host's; the device's copy follows.
        image_.device_changed(map::kKeyMode, static_cast<uint8_t>(profile));
        image_.device_changed(map::kLedCpiWord, static_cast<uint8_t>(level));
    }
    return true;
}

}  // namespace quoll::corvix
