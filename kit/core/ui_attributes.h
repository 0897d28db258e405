#pragma once
// Parsers for the attribute values of layout files. They never throw and
// never read past their input: layouts come from skin folders that users edit.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/core/ui_types.h"

namespace kit {

bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view s);

// "#AARRGGBB", "#RRGGBB" (opaque) or "0xAARRGGBB".
std::optional<ARGB> ParseColor(std::string_view text);
// "l,t,r,b"; missing trailing numbers read as 0.
UiRect ParseRect(std::string_view text);
// "cx,cy".
UiSize ParseSize(std::string_view text);
bool ParseBool(std::string_view text);
// Decimal integer with optional sign; text that is no number reads as 0.
int ParseInt(std::string_view text);

// Attribute list as written in Default elements and "folderattr"-style
// attributes: name="value" pairs, quotes either ' or ", &quot; allowed.
std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view text);

}  // namespace kit
