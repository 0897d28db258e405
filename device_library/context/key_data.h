#pragma once

#include <cstdint>

#include "context/device_context.h"

namespace quoll {

// Key tables, rapid-fire data and the macro area. Setters write from the
// device's own bytes, read fresh, and prove what they wrote; they need a
// whole read first.
class KeyData {
public:
    explicit KeyData(DeviceContext& context) : ctx_(context) {}

    HResult get_key(int table, int key, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3);
    HResult set_key(int table, int key, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);

    HResult get_fire_key(int entry, int* count, int* time);
    HResult set_fire_key(int entry, int count, int time);

    HResult get_fire_macro(int index, uint8_t* record, int* p1, int* p2, int* c0, int* c1,
                           int* c2);
    HResult set_fire_macro(int index, const uint8_t* record, int p1, int p2, int c0, int c1,
                           int c2);

    HResult get_macro(int index, uint8_t* header, uint8_t* data, int* address, int* length);
    // index -1 appends; a valid index deletes that macro.
    HResult set_macro(int index, const uint8_t* header, const uint8_t* data, int length);

private:
    HResult refused_before_read() const;
    // The tables this controller has (1-3 classic, 1-2 strip).
    bool table_valid(int table) const;
    // Makes the controller take new key tables: the key-mode byte switched
    // away and back to what the device holds.
    HResult refresh_key_mode(DeviceTransaction& tx);
    bool fire_entry_valid(int index) const;

    DeviceContext& ctx_;
};

}  // namespace quoll
