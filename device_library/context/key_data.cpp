#include "key_data.h"

#include <algorithm>
#include <vector>

#include "image/block_checksum.h"

namespace quoll {

namespace {
constexpr uint8_t kKeyTableRefreshMode = 0x0F;

// The sizes the public header promises the callers of get_macro.
static_assert(kMacroHeaderSize == QUOLL_MACRO_HEADER_SIZE);
static_assert(map::kClassicMacroAreaSize - kMacroHeaderSize == QUOLL_MACRO_DATA_SIZE);
static_assert(map::kStripMacroAreaSize < map::kClassicMacroAreaSize);
}  // namespace

HResult KeyData::get_key(int table, int key, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3) {
    if (table < 1 || table > static_cast<int>(map::kMaxKeyTables)) return kOk;
    if (key < 1 || key > static_cast<int>(map::kKeySlots)) return kEFail;
    auto slot = ctx_.image().key_slot(table, key);
    *b0 = slot[0], *b1 = slot[1], *b2 = slot[2], *b3 = slot[3];
    return kOk;
}

HResult KeyData::set_key(int table, int key, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    if (key < 1 || key > static_cast<int>(map::kKeySlots)) return kEFail;
    if (table >= 1 && table <= static_cast<int>(map::kMaxKeyTables)) {
        auto slot = ctx_.image().key_slot(table, key);
        slot[0] = b0, slot[1] = b1, slot[2] = b2, slot[3] = b3;
    }
    return write_key_tables();
}

HResult KeyData::write_key_tables() {
    ConfigImage& image = ctx_.image();
    const size_t tables = map::key_table_count(ctx_.layout());
    std::vector<uint8_t> block;
    block.reserve(tables * map::kKeyTableSize);
    for (size_t t = 0; t < tables; ++t) {
        seal_block(image.key_tables[t]);
        block.insert(block.end(), image.key_tables[t].begin(), image.key_tables[t].end());
    }
    CommandProtocol& protocol = ctx_.protocol();
    protocol.block_write(map::kKeyTable1, block);
    // The controller takes the new tables when the key-mode byte changes:
    // switch it to the refresh value and back to what it holds now.
    // A state read that did not come through must not put a zero profile
    // back: the cached state stays and its key-mode byte is restored instead.
    std::array<uint8_t, map::kStateSize> state{};
    BlockReadResult read = protocol.state_read(map::kState, state);
    if (!failed(read.result) && read.refused_chunks == 0) image.state = state;
    protocol.short_write(static_cast<uint8_t>(map::kKeyModeByte), kKeyTableRefreshMode, 0, 0, 1);
    return protocol.short_write(static_cast<uint8_t>(map::kKeyModeByte), image.state[0], 0, 0, 1);
}

HResult KeyData::get_fire_key(int entry, int* count, int* time) {
    if (entry < 0 || entry >= static_cast<int>(map::kFireKeyEntries)) return kEFail;
    const auto& block = ctx_.image().fire_keys;
    *count = block[2 + 3 * entry];
    *time = block[3 + 3 * entry] * 256 + block[4 + 3 * entry];
    return kOk;
}

HResult KeyData::set_fire_key(int entry, int count, int time) {
    if (entry < 0 || entry >= static_cast<int>(map::kFireKeyEntries)) return kEFail;
    auto& block = ctx_.image().fire_keys;
    block[2 + 3 * entry] = static_cast<uint8_t>(count);
    block[3 + 3 * entry] = static_cast<uint8_t>(time >> 8);
    block[4 + 3 * entry] = static_cast<uint8_t>(time);
    return ctx_.protocol().block_write(map::fire_keys_address(ctx_.layout()), block);
}

bool KeyData::fire_entry_valid(int index) const {
    return index >= 0 && index < static_cast<int>(map::fire_entries(ctx_.layout()));
}

HResult KeyData::get_fire_macro(int index, uint8_t* record, int* p1, int* p2, int* c0, int* c1,
                                int* c2) {
    if (!fire_entry_valid(index)) return kEFail;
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
    if (!fire_entry_valid(index)) return kEFail;
    ConfigImage& image = ctx_.image();
    const Layout layout = ctx_.layout();
    image.state[map::kFireParam1 - map::kState + index] = static_cast<uint8_t>(p1);
    image.state[map::kFireParam2 - map::kState + index] = static_cast<uint8_t>(p2);
    const size_t colour = map::kColourTriples + 3 * index;
    image.settings[colour] = static_cast<uint8_t>(c0);
    image.settings[colour + 1] = static_cast<uint8_t>(c1);
    image.settings[colour + 2] = static_cast<uint8_t>(c2);
    auto cached = image.fire_record(layout, index);
    std::copy_n(record, cached.size(), cached.begin());

    CommandProtocol& protocol = ctx_.protocol();
    for (size_t t = 0; t < map::kColourTripleCount; ++t) {
        const size_t at = map::kColourTriples + 3 * t;
        protocol.short_write(static_cast<uint8_t>(at), image.settings[at], image.settings[at + 1],
                             image.settings[at + 2], 3);
    }
    seal_block(image.state);
    protocol.block_write(map::kState, image.state);
    seal_block(image.settings);
    protocol.block_write(map::kSettings, image.settings);
    const size_t records = map::fire_entries(layout) * map::kFireRecordSize;
    return protocol.block_write(map::fire_records_address(layout),
                                std::span(image.fire_records).first(records));
}

HResult KeyData::get_macro(int index, uint8_t* header, uint8_t* data, int* address, int* length) {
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
    auto& macros = ctx_.macros();
    const Layout layout = ctx_.layout();
    const int area_address = map::macro_area_address(layout);
    const size_t capacity = map::macro_area_size(layout);

    if (index == -1) {
        const size_t used = macro_area_used(macros);
        if (length < 0 || used + kMacroHeaderSize + static_cast<size_t>(length) > capacity)
            return kEFail;
        AreaMacro macro;
        std::copy_n(header, kMacroHeaderSize, macro.header.begin());
        macro.data.assign(data, data + length);
        macro.address = area_address + static_cast<int>(used + kMacroHeaderSize);
        macros.push_back(std::move(macro));
        return write_macro_area();
    }
    if (index < 0 || index >= static_cast<int>(macros.size())) return kEFail;

    // Later macros move forward; their addresses change with them.
    macros.erase(macros.begin() + index);
    auto area = ctx_.image().macro_area(layout);
    std::fill(area.begin(), area.end(), 0);
    size_t at = 0;
    for (const AreaMacro& m : macros) {
        std::copy(m.header.begin(), m.header.end(), area.begin() + at);
        std::copy(m.data.begin(), m.data.end(), area.begin() + at + kMacroHeaderSize);
        at += kMacroHeaderSize + m.data.size();
    }
    macros = parse_macro_area(area, area_address);
    return write_macro_area();
}

HResult KeyData::write_macro_area() {
    const Layout layout = ctx_.layout();
    const int area_address = map::macro_area_address(layout);
    auto area = ctx_.image().macro_area(layout);
    pack_macro_area(ctx_.macros(), area, area_address);
    return ctx_.protocol().block_write(static_cast<uint16_t>(area_address), area);
}

}  // namespace quoll
