#pragma once
// Drawing surface handed to controls while a window paints. Coordinates are
// the window's logical (unscaled) pixels; the interface scale is applied
// underneath.

#include <string_view>

#include "kit/core/ui_types.h"

class QFont;
class QPainter;
class QString;

namespace kit {

class CControlUI;
class CPaintManagerUI;
struct ImageDescription;

// Text layout flags.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

class CRenderContext {
public:
    CRenderContext(QPainter& painter, CPaintManagerUI& manager);
    CRenderContext(const CRenderContext&) = delete;
    CRenderContext& operator=(const CRenderContext&) = delete;

    CPaintManagerUI& Manager() { return m_manager; }
    QPainter& Painter() { return m_painter; }

    void FillRect(const UiRect& rc, ARGB color);
    void FillRoundRect(const UiRect& rc, int radius, ARGB color);
    void DrawRect(const UiRect& rc, int width, ARGB color, int radius = 0);
    void DrawLine(UiPoint from, UiPoint to, int width, ARGB color);
    void FillEllipse(const UiRect& rc, ARGB color);
    // Linear gradient through up to three colours (pass 0 for c3 to use two).
    void DrawGradient(const UiRect& rc, ARGB c1, ARGB c2, ARGB c3, bool vertical, int radius = 0);
    void DrawText(const UiRect& rc, std::string_view text, ARGB color, int font, UINT style);
    // A check mark or a small chevron pointing down/right, in the theme's stroke.
    void DrawCheckMark(const UiRect& rc, ARGB color);
    void DrawChevron(const UiRect& rc, bool down, ARGB color);
    // Draws an image description relative to the control rectangle.
    // Returns false when the image cannot be loaded.
    bool DrawImage(const UiRect& control, std::string_view description);
    bool DrawImage(const UiRect& control, const ImageDescription& description);

    void PushClip(const UiRect& rc, int radius = 0);
    void PopClip();

    // The control whose texts are drawn next (named when a text does not fit).
    void SetTextOwner(const CControlUI* owner) { m_textOwner = owner; }

private:
    void CheckTextFits(const UiRect& rc, const QString& text, const QString& shown, const QFont& font, int flags);

    QPainter& m_painter;
    CPaintManagerUI& m_manager;
    const CControlUI* m_textOwner = nullptr;
};

}  // namespace kit
