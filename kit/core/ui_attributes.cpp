/*
 * Turns layout attribute text into colours, rectangles, sizes, booleans, integers and name/value
 * lists, using ASCII case folding and bounds-checked scanning of string views. Malformed input
 * yields a fallback value instead of an error: nullopt, 0, a clamped integer or a shortened list.
 */
#include "kit/core/ui_attributes.h"

#include <cctype>
#include <charconv>

namespace kit {
namespace {

// Only A to Z are lowered, with no dependence on the locale, unlike std::tolower.
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Reads comma separated integers; stops at the first field that is no number.
template <size_t N>
void ParseInts(std::string_view text, int (&out)[N]) {
    // Each field goes through ParseInt, so a field that is no number becomes 0 and scanning goes
    // on. Fields beyond N are ignored, and slots not reached keep the caller's values. For example
    // "1,x,3" into four slots gives 1, 0, 3 and leaves the fourth as it was.
    size_t index = 0;
    while (index < N && !text.empty()) {
        size_t comma = text.find(',');
        out[index++] = ParseInt(text.substr(0, comma));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Different lengths can never match, so they return before any character is compared.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerChar(a[i]) != LowerChar(b[i])) return false;
    return true;
}

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerChar(c);
    return out;
}

std::optional<ARGB> ParseColor(std::string_view text) {
    text = Trim(text);
    // The size > 2 test keeps a bare "0x" from being stripped; it then fails the length check.
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    // Exactly six or eight hex digits are required, and from_chars must consume all of them, so
    // "#12345G78" fails.
    if (text.size() != 8 && text.size() != 6) return std::nullopt;
    ARGB value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Six digits get opaque alpha: "#336699" gives 0xFF336699.
    if (text.size() == 6) value |= 0xFF000000u;
    return value;
}

UiRect ParseRect(std::string_view text) {
    int v[4] = {0, 0, 0, 0};
    ParseInts(text, v);
    return {v[0], v[1], v[2], v[3]};
}

UiSize ParseSize(std::string_view text) {
    int v[2] = {0, 0};
    ParseInts(text, v);
    return {v[0], v[1]};
}

bool ParseBool(std::string_view text) {
    text = Trim(text);
    // Only "true" in any case or "1" gives true; "yes" and empty text give false.
    return EqualsNoCase(text, "true") || text == "1";
}

int ParseInt(std::string_view text) {
    text = Trim(text);
    // from_chars rejects a leading '+', so it is removed here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    // from_chars stops at the first character that is no digit, and end is not checked, so "12px"
    // reads as 12.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // Out-of-range input saturates: a leading minus picks INT32_MIN and anything else INT32_MAX.
    // Values that fit long long but not int, such as 3000000000, are clamped the same way below.
    if (ec == std::errc::result_out_of_range) return text.starts_with('-') ? INT32_MIN : INT32_MAX;
    if (ec != std::errc()) return 0;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

// Reads name=value pairs from left to right and stops at the first break in that form, such as a
// name without '=', an unquoted value or an unclosed quote. The pairs read so far are returned:
// a="1" b=2 c="3" yields only a.
std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    while (true) {
        skipSpace();
        size_t nameStart = i;
        while (i < text.size() && text[i] != '=' && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::string name(text.substr(nameStart, i - nameStart));
        skipSpace();
        if (name.empty() || i >= text.size() || text[i] != '=') break;
        ++i;
        skipSpace();
        if (i >= text.size()) break;
        std::string value;
        // The escaped form is tested before a literal quote. Neither form has any escaping inside,
        // so a value ends at the first following occurrence of its own delimiter.
        if (text.compare(i, 6, "&quot;") == 0) {
            i += 6;
            size_t end = text.find("&quot;", i);
            if (end == std::string_view::npos) break;
            value = text.substr(i, end - i);
            i = end + 6;
        } else if (text[i] == '"' || text[i] == '\'') {
            char quote = text[i++];
            size_t end = text.find(quote, i);
            if (end == std::string_view::npos) break;
            value = text.substr(i, end - i);
            i = end + 1;
        } else {
            break;
        }
        out.emplace_back(std::move(name), std::move(value));
    }
    return out;
}

}  // namespace kit
