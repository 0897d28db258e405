#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quollctl {

// A JSON value as read, with the line it starts on, so that a refusal can
// point at it. Numbers are whole numbers only: nothing this tool reads has
// fractions, and a fraction is refused where it stands.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    int line = 1;
    bool flag = false;
    long long number = 0;
    std::string text;
    std::vector<JsonValue> items;                             // Array
    std::vector<std::pair<std::string, JsonValue>> members;  // Object, in file order

    // The member called `name`; nullptr when there is none.
    const JsonValue* member(std::string_view name) const;
};

// "object", "number", ... as messages name the kinds.
const char* json_kind_name(JsonValue::Kind kind);

// Appends the UTF-8 bytes of a Unicode code point.
void append_utf8(std::string& out, unsigned code);

// Reads a whole JSON text strictly (RFC 8259 without fractions and exponents;
// no comments, no trailing commas, no duplicate member names, nesting at most
// 32 deep). nullopt with "line N: what is wrong" in `error`.
std::optional<JsonValue> read_json(std::string_view text, std::string& error);

}  // namespace quollctl
