#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "transaction/device_transaction.h"

namespace quoll {

// What proves the bytes of a region of the Quoll memory on their own.
enum class RegionCheck {
    None,          // nothing: two reads must agree
    Checksum,      // the block's last byte
    KeyTables,     // every 49-byte key table its own
    StripControl,  // bytes 8-14 summed into byte 15
};

bool region_sound(std::span<const uint8_t> bytes, RegionCheck check);
void seal_region(std::span<uint8_t> bytes, RegionCheck check);

// Reads a region fresh from the device into the library's copy of it,
// believed as DeviceTransaction::read says with the copy as what the library
// knows. kEUnexpected when the device holds the block damaged: nothing may
// be built on it. The copy is left alone on any failure.
HResult refresh_region(DeviceTransaction& tx, size_t address, std::span<uint8_t> copy,
                       RegionCheck check, Command code = Command::BlockRead);

// A write of one region from its copy, read fresh already in this
// transaction: change, seal, write and prove; the copy follows on success.
template <typename Change>
HResult write_region(DeviceTransaction& tx, size_t address, std::span<uint8_t> copy,
                     RegionCheck check, Change&& change) {
    std::vector<uint8_t> next(copy.begin(), copy.end());
    change(std::span<uint8_t>(next));
    seal_region(next, check);
    const HResult hr = tx.write(address, next);
    if (!failed(hr)) std::copy(next.begin(), next.end(), copy.begin());
    return hr;
}

// A write of one region from the device's own bytes: read fresh, change only
// what `change` changes, seal, write and prove. The copy follows the device:
// the written bytes on success, the fresh ones when the write failed.
template <typename Change>
HResult update_region(DeviceTransaction& tx, size_t address, std::span<uint8_t> copy,
                      RegionCheck check, Change&& change) {
    HResult hr = refresh_region(tx, address, copy, check);
    if (failed(hr)) return hr;
    return write_region(tx, address, copy, check, change);
}

}  // namespace quoll
