#pragma once
// The default look: drawn wherever a layout names no image or colour.

#include "kit/core/ui_types.h"

namespace kit::theme {

inline constexpr ARGB kWindow = 0xFF181A20u;
inline constexpr ARGB kSurface = 0xFF262A33u;
inline constexpr ARGB kSurfaceHot = 0xFF303541u;
inline constexpr ARGB kSurfacePushed = 0xFF1F2229u;
inline constexpr ARGB kSurfaceDisabled = 0xFF20232A;
inline constexpr ARGB kBorder = 0xFF3A3F4Cu;
inline constexpr ARGB kBorderHot = 0xFF505768u;
inline constexpr ARGB kText = 0xFFE6E8EEu;
inline constexpr ARGB kTextDim = 0xFF9AA0AEu;
inline constexpr ARGB kTextDisabled = 0xFF5E6371u;
inline constexpr ARGB kAccent = 0xFF4F8CFFu;
inline constexpr ARGB kAccentHot = 0xFF6B9FFFu;
inline constexpr ARGB kAccentPushed = 0xFF3A72DEu;
inline constexpr ARGB kAccentText = 0xFFFFFFFFu;
inline constexpr ARGB kTrack = 0xFF343946u;
inline constexpr ARGB kScrollThumb = 0x66A0A8B8u;
inline constexpr ARGB kScrollThumbHot = 0x99B8C0D0u;
inline constexpr ARGB kSelection = 0x404F8CFFu;
inline constexpr ARGB kItemHot = 0xFF2C313Cu;
// Light enough to stand out on the window, on surfaces and on the accent.
inline constexpr ARGB kFocusRing = 0xFFA9C7FFu;
inline constexpr int kRadius = 6;

}  // namespace kit::theme
