#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quollctl {

// Builds compact JSON text; commas and escaping are handled here so that the
// callers only say what goes where.
class JsonWriter {
  public:
    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(long long number);
    JsonWriter& value(int number) { return value(static_cast<long long>(number)); }
    JsonWriter& value(bool flag);

    const std::string& text() const { return text_; }

  private:
    void before_value();

    std::string text_;
    // One entry per open object or array: true once it holds an element.
    std::vector<bool> has_element_;
    bool after_key_ = false;
};

}  // namespace quollctl
