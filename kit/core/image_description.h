#pragma once
// An image description as layouts write it:
//   "bk.png"  or  "file='bk.png' source='0,0,40,20' corner='4,4,4,4' dest='2,2,18,18' fade='128'"
// source picks a part of the file, corner gives the nine-grid margins that are
// not stretched, dest places the image inside the control instead of filling it.

#include <optional>
#include <string>
#include <string_view>

#include "kit/core/ui_types.h"

namespace kit {

struct ImageDescription {
    std::string file;
    std::optional<UiRect> source;
    std::optional<UiRect> dest;
    UiRect corner;
    int fade = 255;
    bool hole = false;  // nine-grid without its middle cell
    bool xtiled = false;
    bool ytiled = false;
    std::optional<ARGB> mask;  // this colour becomes transparent

    bool IsEmpty() const { return file.empty(); }
    friend bool operator==(const ImageDescription&, const ImageDescription&) = default;

    static ImageDescription Parse(std::string_view text);
};

}  // namespace kit
