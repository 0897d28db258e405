/*
 * Reads the gun count, X and Y move and shoot time out of a fixed-size fire-macro record by
 * walking its event codes. It keeps the byte offset of each value so that WriteFireRecord changes
 * only those bytes. NotePositions and PositionsOf keep those offsets per segment in one flat
 * table, and FireEditCorrection clamps typed values to each field's range.
 */
#include "mouse/fire_macro_record.h"

#include <charconv>
#include <string_view>

namespace mouse {
namespace {
constexpr int kRecordEnd = kFireMacroRecordBytes;
constexpr int kSignedMin = -128;
constexpr int kSignedMax = 127;
constexpr int kShootTimeMin = 1;
constexpr int kShootTimeMax = 65534;
constexpr int kGunCountMax = 255;

// The byte is read as two's complement, so 0xFF reads as -1 and 0x80 as -128.
int Signed(std::uint8_t byte) { return static_cast<std::int8_t>(byte); }
}  // namespace

FireRecordFields ParseFireRecord(std::span<const std::uint8_t, kFireMacroRecordBytes> record) {
    FireRecordFields fields;
    bool moveSeen = false;
    int at = 0;
    while (at < kRecordEnd) {
        const std::uint8_t code = record[static_cast<std::size_t>(at)];
        // Each event also skips its operand bytes, so an operand is never taken as a code. An
        // event too close to the end still advances, which ends the loop.
        if (code == kGunCountEvent) {
            if (at + 1 < kRecordEnd) {
                fields.gunCountAt = at + 1;
                fields.gunCount = record[static_cast<std::size_t>(at + 1)];
            }
            at += 2;
        } else if (code == kMoveEvent) {
            if (at + 2 < kRecordEnd) {
                fields.xAt = at + 1;
                fields.yAt = at + 2;
                fields.x = Signed(record[static_cast<std::size_t>(at + 1)]);
                fields.y = Signed(record[static_cast<std::size_t>(at + 2)]);
                moveSeen = true;
            }
            at += 3;
        } else if (code == kShootTimeEvent) {
            // A shoot time is taken only after a move that has not yet been paired. In move, time,
            // time, only the first time is read, and a time before any move is skipped.
            if (moveSeen && at + 2 < kRecordEnd) {
                fields.shootTimeAt = at + 1;
                // High byte first: the bytes 1 and 44 give 300.
                fields.shootTime = record[static_cast<std::size_t>(at + 1)] * 256 +
                                   record[static_cast<std::size_t>(at + 2)];
                moveSeen = false;
            }
            at += 3;
        } else {
            at += 1;
        }
    }
    return fields;
}

void WriteFireRecord(std::span<std::uint8_t, kFireMacroRecordBytes> record,
                     const FireRecordFields& fields) {
    // Any position outside the record, including -1 for an absent field, is skipped. Masking
    // stores -1 as 0xFF.
    auto put = [&](int at, int value) {
        if (at >= 0 && at < kRecordEnd)
            record[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value & 0xFF);
    };
    put(fields.yAt, fields.y);
    put(fields.xAt, fields.x);
    put(fields.gunCountAt, fields.gunCount);
    // Both bytes or neither: a time whose low byte has no room is not written.
    if (fields.shootTimeAt >= 0 && fields.shootTimeAt + 1 < kRecordEnd) {
        put(fields.shootTimeAt, fields.shootTime >> 8);
        put(fields.shootTimeAt + 1, fields.shootTime);
    }
}

void NotePositions(FirePositionTable& table, int segment, const FireRecordFields& fields) {
    // A segment outside 0..2 leaves the table unchanged.
    if (segment < 0 || segment > 2) return;
    const auto s = static_cast<std::size_t>(segment);
    table[s] = fields.gunCountAt;
    table[s + 3] = fields.xAt;
    table[s + 6] = fields.yAt;
    table[s + 9] = fields.shootTimeAt;
}

FireRecordFields PositionsOf(const FirePositionTable& table, int segment) {
    FireRecordFields fields;
    // A segment outside 0..2 gets -1 for every position, so a later write changes nothing.
    if (segment < 0 || segment > 2) return fields;
    const auto s = static_cast<std::size_t>(segment);
    fields.gunCountAt = table[s];
    fields.xAt = table[s + 3];
    fields.yAt = table[s + 6];
    fields.shootTimeAt = table[s + 9];
    return fields;
}

std::optional<int> FireEditCorrection(FireField field, int typed, int other) {
    switch (field) {
        case FireField::GunCount:
            if (typed > kGunCountMax) return kGunCountMax;
            if (typed < 0) return 0;
            return std::nullopt;
        case FireField::Value:
        case FireField::Adjustment:
            if (typed < kSignedMin) return kSignedMin;
            if (typed > kSignedMax) return kSignedMax;
            // A value of 100 with an adjustment of 50 sums to 150, so the edit becomes 77.
            if (typed + other > kSignedMax) return kSignedMax - other;
            return std::nullopt;
        case FireField::ShootTime:
            if (typed < kShootTimeMin) return kShootTimeMin;
            if (typed > kShootTimeMax) return kShootTimeMax;
            return std::nullopt;
    }
    return std::nullopt;
}

int FireNumber(std::string_view text) {
    // A leading '+' is not a number to from_chars; the edits never hold one.
    long long value = 0;
    // Empty text, trailing characters and numbers too large for long long all give 0. The
    // ±1,000,000 clamp keeps the later sum with the other field inside int.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    if (value > 1'000'000) return 1'000'000;
    if (value < -1'000'000) return -1'000'000;
    return static_cast<int>(value);
}

}  // namespace mouse
