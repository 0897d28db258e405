#pragma once
// The four numbers the fire-key dialog shows out of a fire macro's 24-byte
// record, the byte positions they came from, and the write-back that changes
// only those bytes. Also the range rules of the dialog's edits.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "mouse/quoll_model.h"

namespace mouse {

// Event codes the dialog reads; every other byte is skipped on its own.
inline constexpr std::uint8_t kGunCountEvent = 0xFD;
inline constexpr std::uint8_t kMoveEvent = 0x04;
inline constexpr std::uint8_t kShootTimeEvent = 0xFE;

// One segment's numbers and where they live in its record. A position of -1:
// the record has no such field (or its event would run past the record), so
// the field is shown disabled and never written.
struct FireRecordFields {
    int gunCount = 0;  // 0..255
    int x = 0;         // signed byte
    int y = 0;         // signed byte
    int shootTime = 0; // 0..65535
    int gunCountAt = -1;
    int xAt = -1;
    int yAt = -1;
    int shootTimeAt = -1;  // the high byte; the low byte follows
};

// Walks the record from its first byte; later events of a kind replace
// earlier ones. An event whose operands would lie past the record's end is
// not taken, so the walk never reads outside the 24 bytes.
FireRecordFields ParseFireRecord(std::span<const std::uint8_t, kFireMacroRecordBytes> record);

// Puts the numbers back at their noted positions (Y, X, gun count, then the
// shoot time high and low byte); no other byte changes.
void WriteFireRecord(std::span<std::uint8_t, kFireMacroRecordBytes> record,
                     const FireRecordFields& fields);

// The dialog's 12-entry position table: for segment s, gun count at s, X at
// s + 3, Y at s + 6, shoot-time high byte at s + 9.
using FirePositionTable = std::array<int, 12>;
void NotePositions(FirePositionTable& table, int segment, const FireRecordFields& fields);
FireRecordFields PositionsOf(const FirePositionTable& table, int segment);

// The edits of a segment and what typing into them may leave.
enum class FireField { GunCount, Value, Adjustment, ShootTime };
// The text a typed number must be replaced with, or nothing when it is
// accepted. `other` is the same axis's adjustment for a value and its value
// for an adjustment (their sum may not pass 127).
std::optional<int> FireEditCorrection(FireField field, int typed, int other = 0);

// The decimal text of an edit; what is not a number reads as 0.
int FireNumber(std::string_view text);

}  // namespace mouse
