/*
 * Appends JSON text token by token to one string. has_element_ is a stack of the open containers,
 * and after_key_ marks that the next value belongs to the key just written. Each value and
 * container opening goes through before_value, which writes any comma that separates it from an
 * earlier sibling. The end calls pop that stack, so the caller must pair every begin with its end
 * and alternate keys and values inside objects.
 */
#include "json_writer.h"

#include <cstdio>

namespace quollctl {

void JsonWriter::before_value() {
    // A value after a key takes no comma, because the key already marked the object as holding an
    // element.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    // At top level there is no container and so no comma.
    if (!has_element_.empty()) {
        if (has_element_.back()) {
            text_ += ',';
        }
        has_element_.back() = true;
    }
}

JsonWriter& JsonWriter::begin_object() {
    before_value();
    text_ += '{';
    has_element_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::end_object() {
    text_ += '}';
    has_element_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::begin_array() {
    before_value();
    text_ += '[';
    has_element_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::end_array() {
    text_ += ']';
    has_element_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    // The key is written as a string value, so it gets the comma and escaping; after_key_ then
    // keeps the value that follows from adding another comma.
    value(name);
    text_ += ':';
    after_key_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view s) {
    before_value();
    text_ += '"';
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (u < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
            text_ += buffer;
        } else {
            text_ += c;
        }
    }
    text_ += '"';
    return *this;
}

JsonWriter& JsonWriter::value(long long number) {
    before_value();
    text_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    before_value();
    text_ += flag ? "true" : "false";
    return *this;
}

}  // namespace quollctl
