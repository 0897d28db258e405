/*
 * Parses JSON by recursive descent, using one Reader per text that keeps the position, the current
 * line and the first error message. parse_value looks at the first character and hands objects,
 * arrays, strings and numbers to their own readers, which call back into parse_value one level
 * deeper for nested values. Each reader returns nullopt after fail has recorded why. document then
 * requires that only whitespace follows the value and prefixes the message with the line the
 * reader had reached.
 */
#include "json_reader.h"

#include <limits>

namespace quollctl {

namespace {

// Containers nested beyond this are refused before recursing, which bounds the stack depth.
constexpr int kMaxDepth = 32;

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // The line in the message is line_ where reading stopped, which is not necessarily where the
    // faulty value began.
    std::optional<JsonValue> document(std::string& error) {
        auto value = parse_value(0);
        if (value) {
            skip_space();
            if (pos_ != text_.size()) fail("text after the end of the JSON value");
        }
        if (!error_.empty()) {
            error = "line " + std::to_string(line_) + ": " + error_;
            return std::nullopt;
        }
        return value;
    }

  private:
    std::nullopt_t fail(const std::string& what) {
        // Only the first message is kept, so an enclosing reader's later fail cannot replace the
        // more precise inner one. Returning nullopt_t lets optional-returning callers write return
        // fail(...), and bool-returning ones pair it with false.
        if (error_.empty()) error_ = what;
        return std::nullopt;
    }

    // Skips only JSON's four whitespace characters and counts each newline to keep line_ current
    // for messages.
    void skip_space() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
            ++pos_;
        }
    }

    bool take(std::string_view word) {
        // substr clamps at the end of the text, so a short tail simply fails to match and nothing
        // is consumed.
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    std::optional<JsonValue> parse_value(int depth) {
        skip_space();
        if (pos_ >= text_.size()) return fail("the text ends where a value should be");
        JsonValue v;
        // The line is taken before the value is read, so it names where the value starts.
        v.line = line_;
        const char c = text_[pos_];
        if (c == '{' || c == '[') {
            // The top-level value has depth 0, so the 33rd nested opening bracket is the first one
            // refused.
            if (depth >= kMaxDepth) return fail("nested more than 32 deep");
            return c == '{' ? parse_object(std::move(v), depth) : parse_array(std::move(v), depth);
        }
        if (c == '"') {
            v.kind = JsonValue::Kind::String;
            if (!parse_string(v.text)) return std::nullopt;
            return v;
        }
        if (take("true") || take("false")) {
            v.kind = JsonValue::Kind::Bool;
            // Only one of the two words was consumed, and its first character tells which.
            v.flag = c == 't';
            return v;
        }
        // kind stays at its Null default.
        if (take("null")) return v;
        if (c == '-' || (c >= '0' && c <= '9')) return parse_number(std::move(v));
        return fail(std::string("unexpected character '") + c + "'");
    }

    // The magnitude is checked after each digit against LLONG_MAX, so the first digit that
    // overflows is refused before the value can wrap; this also refuses -9223372036854775808.
    std::optional<JsonValue> parse_number(JsonValue v) {
        const bool negative = text_[pos_] == '-';
        if (negative) ++pos_;
        const size_t start = pos_;
        unsigned long long magnitude = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            magnitude = magnitude * 10 + static_cast<unsigned>(text_[pos_] - '0');
            if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
                return fail("number too large");
            ++pos_;
        }
        if (pos_ == start) return fail("a number needs digits");
        // "0" and "-0" pass, while "01" is refused.
        if (text_[start] == '0' && pos_ - start > 1) return fail("a number may not start with 0");
        // A fraction or exponent is refused at the point where it starts.
        if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E'))
            return fail("only whole numbers are allowed");
        v.kind = JsonValue::Kind::Number;
        v.number = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
        return v;
    }

    // Consumes exactly four hex digits, so "00e9" gives 0xE9; nullopt when fewer than four remain
    // or a digit is not hex.
    std::optional<unsigned> hex4() {
        if (pos_ + 4 > text_.size()) return std::nullopt;
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            code <<= 4;
            if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
            else return std::nullopt;
        }
        return code;
    }

    // Called with pos_ on the opening quote and returns true just after the closing quote. Bytes
    // 0x80 and above are copied unchanged, and escapes are decoded into out.
    bool parse_string(std::string& out) {
        ++pos_;  // the opening quote
        while (true) {
            if (pos_ >= text_.size()) return fail("a string is not closed"), false;
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a string"), false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) return fail("a string is not closed"), false;
            const char e = text_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    auto code = hex4();
                    if (!code) return fail("a \\u escape needs four hexadecimal digits"), false;
                    if (*code >= 0xD800 && *code < 0xDC00) {
                        if (!take("\\u")) return fail("a lone surrogate in a \\u escape"), false;
                        const auto low = hex4();
                        if (!low || *low < 0xDC00 || *low > 0xDFFF)
                            return fail("a lone surrogate in a \\u escape"), false;
                        *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                    } else if (*code >= 0xDC00 && *code < 0xE000) {
                        // A low surrogate with no high surrogate before it.
                        return fail("a lone surrogate in a \\u escape"), false;
                    }
                    append_utf8(out, *code);
                    break;
                }
                default:
                    return fail(std::string("unknown escape \\") + e), false;
            }
        }
    }

    std::optional<JsonValue> parse_array(JsonValue v, int depth) {
        v.kind = JsonValue::Kind::Array;
        ++pos_;
        skip_space();
        // Accepts an empty array. After each item a ']' ends the array or a ',' must follow, so in
        // "[1,]" parse_value fails on the ']'.
        if (take("]")) return v;
        while (true) {
            auto item = parse_value(depth + 1);
            if (!item) return std::nullopt;
            v.items.push_back(std::move(*item));
            skip_space();
            if (take("]")) return v;
            if (!take(",")) return fail("expected ',' or ']' in an array");
        }
    }

    std::optional<JsonValue> parse_object(JsonValue v, int depth) {
        v.kind = JsonValue::Kind::Object;
        ++pos_;
        skip_space();
        if (take("}")) return v;
        while (true) {
            skip_space();
            // Member names must be strings, and a trailing comma in an object fails here.
            if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected a member name in quotes");
            std::string name;
            if (!parse_string(name)) return std::nullopt;
            // The repeat is found by searching the members read so far.
            if (v.member(name)) return fail("member \"" + name + "\" appears twice");
            skip_space();
            if (!take(":")) return fail("expected ':' after \"" + name + "\"");
            auto item = parse_value(depth + 1);
            if (!item) return std::nullopt;
            v.members.emplace_back(std::move(name), std::move(*item));
            skip_space();
            if (take("}")) return v;
            if (!take(",")) return fail("expected ',' or '}' in an object");
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string error_;
};

}  // namespace

// Encodes one code point as 1 to 4 bytes, so 0xE9 becomes 0xC3 0xA9. The reader only passes values
// up to 0x10FFFF.
void append_utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

const JsonValue* JsonValue::member(std::string_view name) const {
    // Returns the first member with that name. A value that is not an object has no members, so
    // the result is nullptr.
    for (const auto& [key, value] : members)
        if (key == name) return &value;
    return nullptr;
}

const char* json_kind_name(JsonValue::Kind kind) {
    switch (kind) {
        case JsonValue::Kind::Null: return "null";
        case JsonValue::Kind::Bool: return "true or false";
        case JsonValue::Kind::Number: return "a number";
        case JsonValue::Kind::String: return "a string";
        case JsonValue::Kind::Array: return "an array";
        case JsonValue::Kind::Object: return "an object";
    }
    return "a value";
}

// A fresh Reader per call means no position or error carries over between texts.
std::optional<JsonValue> read_json(std::string_view text, std::string& error) {
    return Reader(text).document(error);
}

}  // namespace quollctl
