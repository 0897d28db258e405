#pragma once
// Basic value types of the window kit. The kit's public headers never include
// Qt: pages and dialogs see only these types.
//
// Text: every string that crosses the kit's API is UTF-8 in a std::string.
// Message parameters are pointer-sized integers of our own, so handlers keep
// the (number, wParam, lParam) shape that the shell's message contract uses.

#include <cstdint>
#include <string>

namespace kit {

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Opaque, never reused identity of a native window. Safe to copy to other
// threads: posting to a handle whose window is gone is simply dropped.
enum class WindowHandle : std::uint64_t { None = 0 };

struct UiPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const UiPoint&, const UiPoint&) = default;
};

struct UiSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const UiSize&, const UiSize&) = default;
};

struct UiRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int GetWidth() const { return right - left; }
    int GetHeight() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(UiPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void Offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void Deflate(const UiRect& by) {
        left += by.left;
        top += by.top;
        right -= by.right;
        bottom -= by.bottom;
    }
    UiRect Intersect(const UiRect& o) const;
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

inline UiRect UiRect::Intersect(const UiRect& o) const {
    UiRect r{left > o.left ? left : o.left, top > o.top ? top : o.top,
             right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
    if (r.IsEmpty()) return {};
    return r;
}

// 0xAARRGGBB, the layout files' "#AARRGGBB".
using ARGB = std::uint32_t;

// Coordinates packed the way mouse messages carry them.
constexpr LPARAM MakeLParam(int lo, int hi) {
    return static_cast<LPARAM>(static_cast<std::uint32_t>((static_cast<std::uint16_t>(lo)) |
                                                          (static_cast<std::uint32_t>(static_cast<std::uint16_t>(hi)) << 16)));
}
constexpr int LoWord(LPARAM v) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(v) & 0xFFFF); }
constexpr int HiWord(LPARAM v) { return static_cast<std::int16_t>((static_cast<std::uint32_t>(v) >> 16) & 0xFFFF); }

}  // namespace kit
