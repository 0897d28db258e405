#pragma once
// The program's dark theme, as the images need it; the layouts use the same
// values, so a picture sits on its card without a visible edge.

#include <QColor>

namespace skin_art::palette {

inline const QColor kWindow{0x14, 0x16, 0x1B};
inline const QColor kPanel{0x1B, 0x1E, 0x25};
inline const QColor kPanelRaised{0x20, 0x23, 0x2B};
inline const QColor kBorder{0x2E, 0x33, 0x40};
inline const QColor kBorderHot{0x50, 0x57, 0x68};
inline const QColor kAccent{0x4F, 0x8C, 0xFF};
inline const QColor kAccentDeep{0x2A, 0x3A, 0x5C};
inline const QColor kAccentLifted{0x33, 0x4C, 0x7E};  // top of a highlighted face's gradient
inline const QColor kText{0xE6, 0xE8, 0xEE};
inline const QColor kTextSoft{0xC4, 0xC8, 0xD2};
inline const QColor kTextDim{0x9A, 0xA0, 0xAE};
inline const QColor kShell{0x2A, 0x2E, 0x38};
inline const QColor kShellLight{0x3A, 0x40, 0x4E};

}  // namespace skin_art::palette
