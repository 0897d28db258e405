/*
 * Turns a span of palette indexes into a packed GIF LZW code stream. LzwCompress grows a table
 * keyed by prefix code and next index, and emits the code of the longest known run whenever an
 * unseen pair turns up. BitWriter packs each code into bytes, least significant bit first.
 */
#include "lzw_encoder.h"

#include <unordered_map>

namespace skin_art {
namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;

class BitWriter {
public:
    // New bits go above the m_count bits already waiting, and whole bytes are shifted out from the
    // bottom, so at most 7 bits wait between calls. With codes of up to 12 bits, the buffer never
    // holds more than 19 bits.
    void Put(int code, int bits) {
        m_buffer |= static_cast<std::uint32_t>(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_out.push_back(static_cast<std::uint8_t>(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
    std::vector<std::uint8_t> Finish() {
        // A partial last byte is flushed with its unused high bits zero.
        if (m_count > 0) m_out.push_back(static_cast<std::uint8_t>(m_buffer & 0xFF));
        return std::move(m_out);
    }

private:
    std::vector<std::uint8_t> m_out;
    std::uint32_t m_buffer = 0;
    int m_count = 0;
};

}  // namespace

std::vector<std::uint8_t> LzwCompress(std::span<const std::uint8_t> indexes, int minCodeSize) {
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    BitWriter out;
    // (prefix code << 8 | next index) -> code
    std::unordered_map<std::uint32_t, int> table;
    int nextCode = endCode + 1;
    int codeBits = minCodeSize + 1;

    out.Put(clearCode, codeBits);
    // Empty input still gives a well-formed stream: a clear code, then the end code.
    if (indexes.empty()) {
        out.Put(endCode, codeBits);
        return out.Finish();
    }
    int prefix = indexes[0];
    for (size_t i = 1; i < indexes.size(); ++i) {
        const std::uint8_t k = indexes[i];
        const std::uint32_t key = static_cast<std::uint32_t>(prefix) << 8 | k;
        if (auto found = table.find(key); found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.Put(prefix, codeBits);
        // Once 4096 codes are in use, the new pair is not stored. A clear code goes out at the
        // current width, and the table and width start over.
        if (nextCode < kMaxCodes) {
            // The decoder widens its codes one code later than it adds the
            // entry; widening when the new code needs it matches that.
            if (nextCode == (1 << codeBits) && codeBits < kMaxCodeBits) ++codeBits;
            table.emplace(key, nextCode++);
        } else {
            out.Put(clearCode, codeBits);
            table.clear();
            nextCode = endCode + 1;
            codeBits = minCodeSize + 1;
        }
        prefix = k;
    }
    out.Put(prefix, codeBits);
    out.Put(endCode, codeBits);
    return out.Finish();
}

}  // namespace skin_art
