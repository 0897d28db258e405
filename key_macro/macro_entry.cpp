/*
 * Builds macro entries and converts names between UTF-16 and UTF-8. ToUtf8 first joins a valid
 * surrogate pair into one code point, then writes one to four bytes for each code point. FromUtf8
 * reads a lead byte to learn how many continuation bytes follow and checks each of them. A bad or
 * cut-off sequence becomes U+FFFD and decoding moves on by one byte. Code points above 0xFFFF are
 * split back into surrogate pairs.
 */
#include "key_macro/macro_entry.h"

namespace key_macro {

MacroEntryPtr MakeMacroEntry(std::u16string name, std::vector<std::uint8_t> events) {
    // The id starts at 0; only the mouse's copies are given an address.
    return std::make_shared<MacroEntry>(MacroEntry{std::move(name), std::move(events), 0});
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    // Each UTF-16 unit needs at least one byte; longer characters make the string grow past this.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high half followed by a low half forms one code point: D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600. A half without its partner falls through and is encoded on its
        // own as a three-byte value.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // For U+1F600 the four bytes are F0 9F 98 80: the top three bits, then three groups of
            // six bits, each marked with 0x80.
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // `extra` is the number of continuation bytes the lead byte announces. It is -1 for a
        // continuation byte, or for 0xF8 and above, used as a lead.
        int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                                    : (lead & 0xF8) == 0xF0 ? 3 : -1;
        char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        // The whole sequence must fit: with `extra` 2 at i, bytes i+1 and i+2 must both exist.
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            else c = c << 6 | (next & 0x3F);
        }
        if (!valid) {
            out += char16_t{0xFFFD};
            // Only the lead byte is skipped, so a valid sequence that starts right after it is
            // still read.
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        // Above the BMP: subtract 0x10000 and split the 20 bits. The high ten go into a D800-based
        // unit and the low ten into a DC00-based unit.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace key_macro
