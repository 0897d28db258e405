/*
 * Checks, seals and refreshes regions of the Quoll memory by the proof each region carries.
 * region_sound verifies the bytes, and seal_region writes the checksums that the same check
 * expects. refresh_region reads a region through the transaction, judged by that check, into the
 * library's copy.
 */
#include "cached_region.h"

#include "image/block_checksum.h"
#include "image/memory_map.h"

namespace quoll {

namespace {
constexpr size_t kStripChecksummed = 8;  // bytes 8-14 of the strip control block
}  // namespace

bool region_sound(std::span<const uint8_t> bytes, RegionCheck check) {
    switch (check) {
        case RegionCheck::None:
            return true;
        case RegionCheck::Checksum:
            return block_checksum_ok(bytes);
        case RegionCheck::KeyTables:
            // Tables are checked one at a time in kKeyTableSize steps. A tail shorter than one
            // table goes unchecked, and an empty span passes.
            for (size_t at = 0; at + map::kKeyTableSize <= bytes.size(); at += map::kKeyTableSize)
                if (!block_checksum_ok(bytes.subspan(at, map::kKeyTableSize))) return false;
            return true;
        case RegionCheck::StripControl:
            // Any other size fails before the subspan is taken, so a short span never reaches it.
            return bytes.size() == map::kStripControlSize &&
                   block_checksum_ok(bytes.subspan(kStripChecksummed));
    }
    return false;
}

void seal_region(std::span<uint8_t> bytes, RegionCheck check) {
    switch (check) {
        case RegionCheck::None:
            return;
        case RegionCheck::Checksum:
            seal_block(bytes);
            return;
        case RegionCheck::KeyTables:
            for (size_t at = 0; at + map::kKeyTableSize <= bytes.size(); at += map::kKeyTableSize)
                seal_block(bytes.subspan(at, map::kKeyTableSize));
            return;
        case RegionCheck::StripControl:
            seal_block(bytes.subspan(kStripChecksummed));
            return;
    }
}

HResult refresh_region(DeviceTransaction& tx, size_t address, std::span<uint8_t> copy,
                       RegionCheck check, Command code) {
    // The copy itself is passed as the known bytes, so a read showing what the library already
    // holds can be believed.
    ReadRegion region{address, copy.size(), {}, false, copy};
    if (check != RegionCheck::None)
        region.sound = [check](std::span<const uint8_t> b) { return region_sound(b, check); };
    // The read goes into a separate buffer so that the copy stays untouched when the read fails.
    std::vector<uint8_t> fresh(copy.size());
    const HResult hr = tx.read(region, fresh, code);
    if (failed(hr)) return hr;
    std::copy(fresh.begin(), fresh.end(), copy.begin());
    return kOk;
}

}  // namespace quoll
