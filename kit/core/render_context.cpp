/*
 * Wraps a QPainter so controls can draw fills, outlines, lines, gradients, text, small marks and
 * skin images in the window's layout coordinates, turning the kit's ARGB colours and UiRect edges
 * into Qt types. Each method that sets a pen, brush, font, opacity or clip saves the painter first
 * and restores it before returning, so calls can come in any order without passing settings on.
 * PushClip is the exception: it leaves a save open until the matching PopClip. Text takes its font
 * from the paint manager and, when the manager switches it on, goes through a fit check that
 * reports cut or elided texts under the control named by SetTextOwner. Images come from the
 * manager's image cache and are drawn either tiled or as a nine-grid.
 */
#include "kit/core/render_context.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "kit/core/control_ui.h"
#include "kit/core/image_description.h"
#include "kit/core/paint_manager_impl.h"
#include "kit/core/paint_manager_ui.h"

namespace kit {
namespace {

// ARGB keeps alpha in the top byte, as ParseColor builds it, which is the layout QRgb expects, so
// the value passes straight through.
QColor ToQColor(ARGB c) { return QColor::fromRgba(c); }
// Converts the kit's edge form (left, top, right, bottom) into Qt's origin-plus-size form.
QRectF ToRectF(const UiRect& r) { return QRectF(r.left, r.top, r.GetWidth(), r.GetHeight()); }
QRect ToRect(const UiRect& r) { return QRect(r.left, r.top, r.GetWidth(), r.GetHeight()); }

}  // namespace

CRenderContext::CRenderContext(QPainter& painter, CPaintManagerUI& manager) : m_painter(painter), m_manager(manager) {}

void CRenderContext::FillRect(const UiRect& rc, ARGB color) {
    // The top byte is alpha, so a colour such as 0x00FF0000 shifts to 0 and draws nothing; it is
    // skipped before the painter is touched.
    if (rc.IsEmpty() || (color >> 24) == 0) return;
    m_painter.fillRect(ToRectF(rc), ToQColor(color));
}

void CRenderContext::FillRoundRect(const UiRect& rc, int radius, ARGB color) {
    if (rc.IsEmpty() || (color >> 24) == 0) return;
    // A zero or negative radius falls back to the plain fill, which needs no save because fillRect
    // leaves pen and brush alone.
    if (radius <= 0) {
        FillRect(rc, color);
        return;
    }
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ToQColor(color));
    m_painter.drawRoundedRect(ToRectF(rc), radius, radius);
    m_painter.restore();
}

void CRenderContext::DrawRect(const UiRect& rc, int width, ARGB color, int radius) {
    if (rc.IsEmpty() || width <= 0 || (color >> 24) == 0) return;
    m_painter.save();
    QPen pen(ToQColor(color));
    pen.setWidthF(width);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    // Strokes are centred on the path: inset by half the width to stay inside.
    const double half = width / 2.0;
    QRectF r = ToRectF(rc).adjusted(half, half, -half, -half);
    // The corner radius shrinks by the same half width, so the stroke's outer edge follows a
    // rounded outline of the given radius; for example width 2 and radius 6 draw the path at
    // radius 5, and the radius never goes below 0.
    if (radius > 0) m_painter.drawRoundedRect(r, std::max(0.0, radius - half), std::max(0.0, radius - half));
    else m_painter.drawRect(r);
    m_painter.restore();
}

void CRenderContext::DrawLine(UiPoint from, UiPoint to, int width, ARGB color) {
    m_painter.save();
    QPen pen(ToQColor(color));
    pen.setWidthF(width);
    // Round caps extend each end by half the pen width beyond from and to.
    pen.setCapStyle(Qt::RoundCap);
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
    m_painter.restore();
}

void CRenderContext::FillEllipse(const UiRect& rc, ARGB color) {
    if (rc.IsEmpty()) return;
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ToQColor(color));
    m_painter.drawEllipse(ToRectF(rc));
    m_painter.restore();
}

void CRenderContext::DrawGradient(const UiRect& rc, ARGB c1, ARGB c2, ARGB c3, bool vertical, int radius) {
    if (rc.IsEmpty()) return;
    QLinearGradient g(QPointF(rc.left, rc.top), vertical ? QPointF(rc.left, rc.bottom) : QPointF(rc.right, rc.top));
    g.setColorAt(0, ToQColor(c1));
    // A c3 of 0 means two stops, c1 at the start and c2 at the end; otherwise c2 sits at the
    // middle. The gradient runs from top to bottom of rc when vertical, otherwise from left to
    // right.
    if (c3 != 0) {
        g.setColorAt(0.5, ToQColor(c2));
        g.setColorAt(1, ToQColor(c3));
    } else {
        g.setColorAt(1, ToQColor(c2));
    }
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(g);
    if (radius > 0) m_painter.drawRoundedRect(ToRectF(rc), radius, radius);
    else m_painter.drawRect(ToRectF(rc));
    m_painter.restore();
}

void CRenderContext::DrawText(const UiRect& rc, std::string_view text, ARGB color, int font, UINT style) {
    if (rc.IsEmpty() || text.empty()) return;
    QFont qfont = m_manager.GetImpl().Font(m_manager.ResolveFont(font));
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    int flags = 0;
    // DT_CENTER is tested before DT_RIGHT, so a style holding both is centred; DT_LEFT and DT_TOP
    // are zero and act as the defaults.
    flags |= (style & DT_CENTER) ? Qt::AlignHCenter : (style & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (style & DT_VCENTER) ? Qt::AlignVCenter : (style & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    // Only DT_WORDBREAK decides between wrapping and a single line; DT_SINGLELINE is not consulted
    // here.
    if (style & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    else flags |= Qt::TextSingleLine;
    // The unelided string is kept so the fit check can measure the full text and compare it with
    // what is shown.
    const QString whole = s;
    // Eliding applies only to single-line text: elidedText trims the right end and appends an
    // ellipsis until the string fits rc's width in this font.
    if ((style & DT_END_ELLIPSIS) && !(style & DT_WORDBREAK)) {
        QFontMetrics fm(qfont);
        s = fm.elidedText(s, Qt::ElideRight, rc.GetWidth());
    }
    // The check runs before drawing and only while the manager's fit check is on.
    if (m_manager.IsTextFitCheckOn()) CheckTextFits(rc, whole, s, qfont, flags);
    m_painter.save();
    m_painter.setFont(qfont);
    m_painter.setPen(ToQColor(color));
    m_painter.drawText(ToRect(rc), flags, s);
    m_painter.restore();
}

// Lays the full text out in rc as drawText would. It counts the text as cut when the lines are
// wider than the box, or when the ink of the first or last line passes the box's top or bottom,
// each with half a pixel of tolerance.
void CRenderContext::CheckTextFits(const UiRect& rc, const QString& text, const QString& shown, const QFont& font,
                                   int flags) {
    const QRectF box = ToRectF(rc);
    const QFontMetricsF fm(font);
    const QRectF lines = fm.boundingRect(box, flags, text);
    // What counts is the ink: a line box taller than its control cuts nothing
    // while the glyphs themselves stay inside.
    const QRectF ink = fm.tightBoundingRect(text);
    // The first baseline sits one ascent below the line box's top and the last sits one descent
    // above its bottom. The ink's top is negative above the baseline, so firstBaseline + ink.top()
    // is the highest inked row.
    const qreal firstBaseline = lines.top() + fm.ascent();
    const qreal lastBaseline = lines.bottom() - fm.descent();
    // For a box from 0 to 20 with lines from -2 to 22, ascent 16 and descent 4, the baselines are
    // 14 and 18; with ink from -12 to 3 the ink spans rows 2 to 21, and 21 > 20.5 counts as cut.
    bool cut = lines.width() > box.width() + 0.5 || firstBaseline + ink.top() < box.top() - 0.5 ||
               lastBaseline + std::max<qreal>(0, ink.bottom()) > box.bottom() + 0.5;
    // Cut off by a parent's edge (scrolled lists are cut top and bottom on purpose).
    if (!cut && m_painter.hasClipping()) {
        const QRectF clip = m_painter.clipBoundingRect();
        // The lines are first limited to the control box, so only the parent's left and right clip
        // edges decide here.
        const QRectF drawn = lines.intersected(box);
        cut = drawn.left() < clip.left() - 0.5 || drawn.right() > clip.right() + 0.5;
    }
    // Eliding in DrawText makes shown differ from text, and that is reported even when nothing is
    // cut.
    const bool ellipsised = shown != text;
    if (!cut && !ellipsised) return;
    CPaintManagerUI::ClippedText report;
    // Without an owner set through SetTextOwner the report carries an empty control name.
    report.control = m_textOwner ? m_textOwner->GetName() : std::string();
    report.text = text.toStdString();
    report.ellipsised = ellipsised;
    m_manager.ReportClippedText(std::move(report));
}

void CRenderContext::DrawCheckMark(const UiRect& rc, ARGB color) {
    m_painter.save();
    QPen pen(ToQColor(color));
    // The stroke is one sixth of the width but at least 1.5 (an 18-wide box gives 3); the three
    // points are fixed fractions of rc, so the mark scales with the box.
    pen.setWidthF(std::max(1.5, rc.GetWidth() / 6.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    m_painter.setPen(pen);
    QPainterPath path;
    const double w = rc.GetWidth(), h = rc.GetHeight();
    path.moveTo(rc.left + w * 0.12, rc.top + h * 0.52);
    path.lineTo(rc.left + w * 0.40, rc.top + h * 0.80);
    path.lineTo(rc.left + w * 0.90, rc.top + h * 0.22);
    m_painter.drawPath(path);
    m_painter.restore();
}

void CRenderContext::DrawChevron(const UiRect& rc, bool down, ARGB color) {
    m_painter.save();
    QPen pen(ToQColor(color));
    pen.setWidthF(1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    m_painter.setPen(pen);
    const double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
    // r is a quarter of the shorter side, so a 16 by 12 box gives r = 3; the down chevron is 2r
    // wide and r tall around the centre, and the other one points right with the same proportions
    // turned.
    const double r = std::min(rc.GetWidth(), rc.GetHeight()) / 4.0;
    QPainterPath path;
    if (down) {
        path.moveTo(cx - r, cy - r / 2);
        path.lineTo(cx, cy + r / 2);
        path.lineTo(cx + r, cy - r / 2);
    } else {
        path.moveTo(cx - r / 2, cy - r);
        path.lineTo(cx + r / 2, cy);
        path.lineTo(cx - r / 2, cy + r);
    }
    m_painter.drawPath(path);
    m_painter.restore();
}

bool CRenderContext::DrawImage(const UiRect& control, std::string_view description) {
    return DrawImage(control, ImageDescription::Parse(description));
}

bool CRenderContext::DrawImage(const UiRect& control, const ImageDescription& d) {
    if (d.IsEmpty()) return false;
    // Where one layout unit covers more than one device pixel (a scaled
    // interface or a high-density screen), the skin's @2x drawing is used.
    const double unit = m_painter.worldTransform().m11() *
                        (m_painter.device() ? m_painter.device()->devicePixelRatioF() : 1.0);
    // Tiled images always use the plain drawing, and so does any unit of 1.25 or less.
    const bool sharp = unit > 1.25 && !d.xtiled && !d.ytiled;
    const QImage* image = m_manager.GetImpl().Image(m_manager, d.file, d.mask ? &*d.mask : nullptr, sharp);
    if (!image) return false;
    // Source rectangles and corners are in layout units of the plain image.
    const double ratio = image->devicePixelRatio();
    // whole is the image's size in layout units: a 200 by 100 pixel image with ratio 2 gives 100
    // by 50.
    const QRect whole(0, 0, static_cast<int>(image->width() / ratio), static_cast<int>(image->height() / ratio));

    QRect src = whole;
    if (d.source) {
        // The source rectangle is clipped to the image, and one lying wholly outside leaves
        // nothing to draw.
        src = QRect(d.source->left, d.source->top, d.source->GetWidth(), d.source->GetHeight()).intersected(whole);
        if (src.isEmpty()) return false;
    }
    UiRect dst = control;
    if (d.dest) {
        // dest is an offset rectangle from the control's top-left; its right and bottom are capped
        // at the control's, but its left and top are not.
        dst = {control.left + d.dest->left, control.top + d.dest->top, control.left + d.dest->right,
               control.top + d.dest->bottom};
        if (dst.right > control.right) dst.right = control.right;
        if (dst.bottom > control.bottom) dst.bottom = control.bottom;
    }
    if (dst.IsEmpty()) return false;

    m_painter.save();
    // Opacity is scaled by fade/255 on top of any opacity already set by enclosing painting; fade
    // 128 over 1.0 gives about 0.5.
    m_painter.setOpacity(m_painter.opacity() * d.fade / 255.0);
    if (d.xtiled || d.ytiled) {
        QImage part = image->copy(src);
        QRect target = ToRect(dst);
        // Each axis that is not tiled is stretched to the target first, so the tiling repeats the
        // part only along the tiled axis or axes.
        if (!d.xtiled) part = part.scaled(target.width(), part.height());
        if (!d.ytiled) part = part.scaled(part.width(), target.height());
        m_painter.drawTiledPixmap(target, QPixmap::fromImage(part));
        m_painter.restore();
        return true;
    }

    // Nine-grid: corners keep their size, edges stretch along one axis, the
    // middle stretches both ways (or is left out with hole).
    const UiRect c = d.corner;
    // Corners are capped so that left plus right never exceed the source width and top plus bottom
    // never exceed its height. They are then capped again against dst, which shrinks the right and
    // bottom corners first: corners of 10 on a 15-wide dst give dl 10 and dr 5.
    int cl = std::min(c.left, src.width()), cr = std::min(c.right, src.width() - cl);
    int ct = std::min(c.top, src.height()), cb = std::min(c.bottom, src.height() - ct);
    int dl = std::min(cl, dst.GetWidth()), dr = std::min(cr, dst.GetWidth() - dl);
    int dt = std::min(ct, dst.GetHeight()), db = std::min(cb, dst.GetHeight() - dt);
    const int sx[4] = {src.left(), src.left() + cl, src.left() + src.width() - cr, src.left() + src.width()};
    const int sy[4] = {src.top(), src.top() + ct, src.top() + src.height() - cb, src.top() + src.height()};
    const int dx[4] = {dst.left, dst.left + dl, dst.right - dr, dst.right};
    const int dy[4] = {dst.top, dst.top + dt, dst.bottom - db, dst.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (d.hole && row == 1 && col == 1) continue;
            // The band edges are in layout units and are multiplied by ratio here to address the
            // image's real pixels.
            QRectF s(sx[col] * ratio, sy[row] * ratio, (sx[col + 1] - sx[col]) * ratio, (sy[row + 1] - sy[row]) * ratio);
            QRectF t(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            // Cells with no area, from zero corners or edges used up entirely, are skipped.
            if (s.isEmpty() || t.isEmpty()) continue;
            m_painter.drawImage(t, *image, s);
        }
    }
    m_painter.restore();
    return true;
}

// Opens a painter save that only PopClip closes, so pushes and pops must pair up and nest
// correctly with other drawing. The new clip intersects the current one, so it can never widen a
// parent's clip.
void CRenderContext::PushClip(const UiRect& rc, int radius) {
    m_painter.save();
    if (radius > 0) {
        QPainterPath path;
        path.addRoundedRect(ToRectF(rc), radius, radius);
        m_painter.setClipPath(path, Qt::IntersectClip);
    } else {
        m_painter.setClipRect(ToRect(rc), Qt::IntersectClip);
    }
}

void CRenderContext::PopClip() { m_painter.restore(); }

}  // namespace kit
