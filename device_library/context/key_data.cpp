#include "key_data.h"

#include <algorithm>
#include <vector>

#include "context/cached_region.h"
#include "image/block_checksum.h"

namespace quoll {

namespace {
constexpr uint8_t kKeyTableRefreshMode = 0x0F;

// The sizes the public header promises the callers of get_macro.
static_assert(kMacroHeaderSize == QUOLL_MACRO_HEADER_SIZE);
static_assert(map::kClassicMacroAreaSize - kMacroHeaderSize == QUOLL_MACRO_DATA_SIZE);
static_assert(map::kStripMacroAreaSize < map::kClassicMacroAreaSize);

// A macro is known by its name (in the header) and its place.
bool same_macro(const AreaMacro& a, const AreaMacro& b) {
    return a.header == b.header && a.address == b.address;
}
}  // namespace

HResult KeyData::refused_before_read() const { return ctx_.synchronised() ? kOk : kEFail; }

bool KeyData::table_valid(int table) const {
    return table >= 1 && table <= static_cast<int>(map::key_table_count(ctx_.layout()));
}

HResult KeyData::get_key(int table, int key, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3) {
    if (!b0 || !b1 || !b2 || !b3) return kEFail;
    if (table < 1 || table > static_cast<int>(map::kMaxKeyTables)) return kEFail;
    if (key < 1 || key > static_cast<int>(map::kKeySlots)) return kEFail;
    auto slot = ctx_.image().key_slot(table, key);
    *b0 = slot[0], *b1 = slot[1], *b2 = slot[2], *b3 = slot[3];
    return kOk;
}

HResult KeyData::set_key(int table, int key, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    // A table the controller does not have could only be stored in the
    // library's copy: that would be a success for nothing.
    if (!table_valid(table) || key < 1 || key > static_cast<int>(map::kKeySlots)) return kEFail;
    ConfigImage& image = ctx_.image();
    const size_t tables = map::key_table_count(ctx_.layout());
    // The tables as one contiguous block, as the controller takes them.
    std::vector<uint8_t> block;
    for (size_t t = 0; t < tables; ++t)
        block.insert(block.end(), image.key_tables[t].begin(), image.key_tables[t].end());

    DeviceTransaction tx = ctx_.transaction();
    HResult hr = update_region(tx, map::kKeyTable1, block, RegionCheck::KeyTables,
                               [&](std::span<uint8_t> b) {
                                   const size_t at = (table - 1) * map::kKeyTableSize + (key - 1) * 4;
                                   b[at] = b0, b[at + 1] = b1, b[at + 2] = b2, b[at + 3] = b3;
                               });
    // The copy follows the device, written or as read.
    for (size_t t = 0; t < tables; ++t)
        std::copy_n(block.begin() + static_cast<long>(t * map::kKeyTableSize), map::kKeyTableSize,
                    image.key_tables[t].begin());
    if (failed(hr)) return hr;
    return refresh_key_mode(tx);
}

HResult KeyData::refresh_key_mode(DeviceTransaction& tx) {
    ConfigImage& image = ctx_.image();
    // The controller takes the new tables when the key-mode byte changes:
    // switch it to the refresh value and back to what it holds now, read
    // with the state read. A read that did not come through must not put a
    // zero profile back.
    HResult hr = refresh_region(tx, map::kState, image.state, RegionCheck::Checksum,
                                Command::StateRead);
    if (failed(hr)) return hr;
    const uint8_t refresh = kKeyTableRefreshMode;
    const uint8_t mode = image.state[0];
    hr = tx.send_short_write(map::kKeyModeByte, std::span(&refresh, 1));
    // Whatever became of the switch, the key mode must end where it was.
    HResult back = kEFail;
    for (int attempt = 0; attempt < kWriteAttempts && failed(back) && back != kEHandle; ++attempt)
        back = tx.short_write(map::kKeyModeByte, std::span(&mode, 1));
    return failed(back) ? back : hr;
}

HResult KeyData::get_fire_key(int entry, int* count, int* time) {
    if (!count || !time || entry < 0 || entry >= static_cast<int>(map::kFireKeyEntries))
        return kEFail;
    const auto& block = ctx_.image().fire_keys;
    *count = block[2 + 3 * entry];
    *time = block[3 + 3 * entry] * 256 + block[4 + 3 * entry];
    return kOk;
}

HResult KeyData::set_fire_key(int entry, int count, int time) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    if (entry < 0 || entry >= static_cast<int>(map::kFireKeyEntries)) return kEFail;
    DeviceTransaction tx = ctx_.transaction();
    // The other two entries as the device has them; the count's low byte and
    // the time's low 16 bits are what the block holds.
    return update_region(tx, map::fire_keys_address(ctx_.layout()), ctx_.image().fire_keys,
                         RegionCheck::None, [&](std::span<uint8_t> block) {
                             block[2 + 3 * entry] = static_cast<uint8_t>(count);
                             block[3 + 3 * entry] = static_cast<uint8_t>(time >> 8);
                             block[4 + 3 * entry] = static_cast<uint8_t>(time);
                         });
}

bool KeyData::fire_entry_valid(int index) const {
    return index >= 0 && index < static_cast<int>(map::fire_entries(ctx_.layout()));
}

HResult KeyData::get_fire_macro(int index, uint8_t* record, int* p1, int* p2, int* c0, int* c1,
                                int* c2) {
    if (!record || !p1 || !p2 || !c0 || !c1 || !c2 || !fire_entry_valid(index)) return kEFail;
    ConfigImage& image = ctx_.image();
    auto cached = image.fire_record(ctx_.layout(), index);
    std::copy(cached.begin(), cached.end(), record);
    *p1 = image.state[map::kFireParam1 - map::kState + index];
    *p2 = image.state[map::kFireParam2 - map::kState + index];
    const size_t colour = map::kColourTriples + 3 * index;
    *c0 = image.settings[colour], *c1 = image.settings[colour + 1], *c2 = image.settings[colour + 2];
    return kOk;
}

HResult KeyData::set_fire_macro(int index, const uint8_t* record, int p1, int p2, int c0, int c1,
                                int c2) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    if (!record || !fire_entry_valid(index)) return kEFail;
    ConfigImage& image = ctx_.image();
    const Layout layout = ctx_.layout();
    const size_t colour = map::kColourTriples + 3 * index;
    const size_t records = map::fire_entries(layout) * map::kFireRecordSize;
    const auto records_cache = std::span(image.fire_records).first(records);

    DeviceTransaction tx = ctx_.transaction();
    // The entry spreads over three regions; each is written from the
    // device's own bytes with only the entry's part changed.
    HResult hr = refresh_region(tx, map::kSettings, image.settings, RegionCheck::Checksum);
    if (failed(hr)) return hr;
    std::array<uint8_t, map::kSettingsSize> settings = image.settings;
    settings[colour] = static_cast<uint8_t>(c0);
    settings[colour + 1] = static_cast<uint8_t>(c1);
    settings[colour + 2] = static_cast<uint8_t>(c2);
    for (size_t t = 0; t < map::kColourTripleCount && !failed(hr); ++t) {
        const size_t at = map::kColourTriples + 3 * t;
        hr = tx.send_short_write(static_cast<uint8_t>(at), std::span(settings).subspan(at, 3));
    }
    if (!failed(hr))
        hr = update_region(tx, map::kState, image.state, RegionCheck::Checksum,
                           [&](std::span<uint8_t> state) {
                               state[map::kFireParam1 - map::kState + index] = static_cast<uint8_t>(p1);
                               state[map::kFireParam2 - map::kState + index] = static_cast<uint8_t>(p2);
                           });
    if (!failed(hr))
        hr = write_region(tx, map::kSettings, image.settings, RegionCheck::Checksum,
                          [&](std::span<uint8_t> block) {
                              std::copy_n(settings.begin() + colour, 3, block.begin() + colour);
                          });
    if (failed(hr)) return hr;
    return update_region(tx, map::fire_records_address(layout), records_cache, RegionCheck::None,
                         [&](std::span<uint8_t> all) {
                             std::copy_n(record, map::kFireRecordSize,
                                         all.begin() + index * map::kFireRecordSize);
                         });
}

HResult KeyData::get_macro(int index, uint8_t* header, uint8_t* data, int* address, int* length) {
    if (!header || !data || !address || !length) return kEFail;
    const auto& macros = ctx_.macros();
    if (index < 0 || index >= static_cast<int>(macros.size())) return kEFail;
    const AreaMacro& m = macros[index];
    std::copy(m.header.begin(), m.header.end(), header);
    std::copy(m.data.begin(), m.data.end(), data);
    *address = m.address;
    *length = static_cast<int>(m.data.size());
    return kOk;
}

HResult KeyData::set_macro(int index, const uint8_t* header, const uint8_t* data, int length) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    const Layout layout = ctx_.layout();
    const int area_address = map::macro_area_address(layout);
    const size_t capacity = map::macro_area_size(layout);
    const bool append = index == -1;
    if (append && (!header || length < 0 || (length > 0 && !data))) return kEFail;
    if (!append && (index < 0 || index >= static_cast<int>(ctx_.macros().size()))) return kEFail;

    DeviceTransaction tx = ctx_.transaction();
    auto area = ctx_.image().macro_area(layout);
    // The area as the device holds it: another program may have added or
    // removed macros since the last read.
    HResult hr = refresh_region(tx, static_cast<uint16_t>(area_address), area, RegionCheck::None);
    if (failed(hr)) return hr;
    std::vector<AreaMacro> macros = parse_macro_area(area, area_address);
    if (append) {
        const size_t used = macro_area_used(macros);
        if (used + kMacroHeaderSize + static_cast<size_t>(length) > capacity) return kEFail;
        AreaMacro macro;
        std::copy_n(header, kMacroHeaderSize, macro.header.begin());
        macro.data.assign(data, data + length);
        macro.address = area_address + static_cast<int>(used + kMacroHeaderSize);
        macros.push_back(std::move(macro));
    } else {
        // The index names a macro of the list the caller has seen: when the
        // device holds another one there now, nothing is deleted.
        const auto& seen = ctx_.macros();
        if (index >= static_cast<int>(macros.size()) || !same_macro(macros[index], seen[index]))
            return kEFail;
        // Later macros move forward; their addresses change with them.
        macros.erase(macros.begin() + index);
        std::vector<uint8_t> packed(area.size());
        size_t at = 0;
        for (const AreaMacro& m : macros) {
            std::copy(m.header.begin(), m.header.end(), packed.begin() + static_cast<long>(at));
            std::copy(m.data.begin(), m.data.end(),
                      packed.begin() + static_cast<long>(at + kMacroHeaderSize));
            at += kMacroHeaderSize + m.data.size();
        }
        macros = parse_macro_area(packed, area_address);
    }
    std::vector<uint8_t> next(area.size());
    pack_macro_area(macros, next, area_address);
    hr = tx.write(static_cast<uint16_t>(area_address), next);
    if (failed(hr)) {
        ctx_.macros() = parse_macro_area(area, area_address);
        return hr;
    }
    std::copy(next.begin(), next.end(), area.begin());
    ctx_.macros() = std::move(macros);
    return kOk;
}

}  // namespace quoll
