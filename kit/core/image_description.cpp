/*
 * Turns a layout's image string into an ImageDescription. A string without '=' is taken whole as
 * the file name. Otherwise each name='value' pair from ParseAttributeList fills the matching
 * field, with names compared without regard to case.
 */
#include "kit/core/image_description.h"

#include <algorithm>

#include "kit/core/ui_attributes.h"

namespace kit {

ImageDescription ImageDescription::Parse(std::string_view text) {
    ImageDescription d;
    // Example: "bk.png" has no '=', so file becomes "bk.png" and every other field keeps its
    // default (fade 255, no source, dest or mask).
    if (text.find('=') == std::string_view::npos) {
        d.file = std::string(text);
        return d;
    }
    for (auto& [name, value] : ParseAttributeList(text)) {
        // "file" and "res" both set the file, so when both appear the later pair wins. Names that
        // match no branch are ignored.
        if (EqualsNoCase(name, "file") || EqualsNoCase(name, "res")) {
            d.file = value;
        } else if (EqualsNoCase(name, "source")) {
            d.source = ParseRect(value);
        } else if (EqualsNoCase(name, "dest")) {
            d.dest = ParseRect(value);
        } else if (EqualsNoCase(name, "corner")) {
            d.corner = ParseRect(value);
            // Negative margins have no meaning and would invert the grid.
            d.corner.left = std::max(0, d.corner.left);
            d.corner.top = std::max(0, d.corner.top);
            d.corner.right = std::max(0, d.corner.right);
            d.corner.bottom = std::max(0, d.corner.bottom);
        } else if (EqualsNoCase(name, "fade")) {
            // Out-of-range fades are pinned rather than rejected: fade='300' gives 255 and
            // fade='-5' gives 0.
            d.fade = std::clamp(ParseInt(value), 0, 255);
        } else if (EqualsNoCase(name, "hole")) {
            d.hole = ParseBool(value);
        } else if (EqualsNoCase(name, "xtiled")) {
            d.xtiled = ParseBool(value);
        } else if (EqualsNoCase(name, "ytiled")) {
            d.ytiled = ParseBool(value);
        } else if (EqualsNoCase(name, "mask")) {
            d.mask = ParseColor(value);
        }
    }
    return d;
}

}  // namespace kit
