#pragma once
// The Plenn keyboard's profile table as the page shows it: one record per key
// control, keyed "KB_%02X" by the byte position the key has in the table. The
// byte at a position is the code the key there produces. The first 184 bytes
// are the keys, bytes 184-191 the modifier row, bytes 192-215 the keys
// reached with Fn.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace families {

inline constexpr std::size_t kPlennTableSize = 216;
inline constexpr std::size_t kPlennKeyPart = 184;
inline constexpr std::size_t kPlennModifierRow = 184;
inline constexpr std::size_t kPlennFnRow = 192;
inline constexpr int kPlennFnKeys = 24;
using PlennTable = std::array<std::uint8_t, kPlennTableSize>;

// Which name table gave a key's caption.
enum PlennNameType : int {
    kPlennNameNone = 0,
    kPlennNameOwn = 1,     // the page's own names: consumer keys
    kPlennNameOther = 2,   // modifiers, or the bare code
    kPlennNameKey = 4,     // the key catalogue's names
};

struct PlennKey {
    std::string caption;
    int type = kPlennNameNone;
    std::uint8_t code = 0;
};

// Records by control name; only positions with a record take part.
using PlennKeyMap = std::map<std::string, PlennKey>;

std::string PlennKeyName(std::size_t position);

// The caption of a code from the first name table that has one; type says
// which. Code 0 (no key) has an empty caption.
std::string PlennCodeCaption(std::uint8_t code, int& type);

// What a key cap shows for a code: a short legend where the caption is too
// long for a cap, else the caption.
std::string PlennKeyLegend(std::uint8_t code, const std::string& caption);

// The code a position produces on a keyboard as it left the factory.
std::uint8_t PlennFactoryCode(std::size_t position);

// Fills every record of `keys` from its position in `table`.
void DecodePlennTable(const PlennTable& table, PlennKeyMap& keys);
// Puts every record's code back at its position; other bytes stay.
void EncodePlennTable(const PlennKeyMap& keys, PlennTable& table);

}  // namespace families
