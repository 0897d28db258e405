/*
 * Describes the icon once as a table of shapes and renders that table two ways. Each shape is a
 * list of path steps in 128-unit coordinates, plus fill and stroke paints that are either a plain
 * colour or one of two shared gradients. ProgramIconSvg writes the gradients into defs and each
 * shape as a path element. ProgramIconImage replays the same steps into QPainter paths scaled to
 * the requested size. Both walk the shapes in table order, so later shapes are painted over
 * earlier ones.
 */
#include "program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QTextStream>
#include <initializer_list>
#include <vector>

namespace icon_art {
namespace {

// The side of the icon's square; ProgramIconImage scales by size / kUnits, for example 48 / 128 =
// 0.375.
constexpr double kUnits = 128;

struct Stop {
    double offset;
    const char* colour;
};
// A linear gradient in the icon's own units, the same for every shape that
// uses it (SVG userSpaceOnUse), so both writers place it alike.
struct Gradient {
    const char* id;
    QPointF from, to;
    std::vector<Stop> stops;
};

// Runs straight down from y 8 to y 120, the top and bottom of the body outline.
const Gradient kBody{"body", {0, 8}, {0, 120}, {{0, "#3a3f4b"}, {1, "#1c1f26"}}};
// Runs diagonally from (26, 8) to (102, 120), the corners of the body's bounding box.
const Gradient kGlow{
    "glow", {26, 8}, {102, 120}, {{0, "#ff3d7f"}, {0.5, "#7a5cff"}, {1, "#22d3ee"}}};

// One path step: M (move), L (line), Q (quadratic), C (cubic), Z (close).
struct Step {
    // The letter is written into SVG as is and switched on by PainterPath, which reads points
    // without checking the count. M and L need one point, Q two, C three and Z none.
    char op;
    std::vector<QPointF> points;
};
// A filled and/or stroked path; a null paint leaves that part out.
struct Shape {
    std::vector<Step> path;
    // When a gradient and a colour are both set, the gradient wins; SvgPaint and Brush both test
    // it first.
    const Gradient* fill = nullptr;
    const char* fillColour = nullptr;
    const Gradient* stroke = nullptr;
    const char* strokeColour = nullptr;
    // In icon units, so it scales with the image like the path does.
    double strokeWidth = 0;
};

const std::vector<Shape>& Shapes() {
    // Built once on the first call and shared by both writers.
    static const std::vector<Shape> shapes{
        // The body, outlined in the lighting colours.
        {.path = {{'M', {{64, 8}}},
                  {'C', {{38, 8}, {26, 28}, {26, 52}}},
                  {'L', {{26, 84}}},
                  {'C', {{26, 106}, {42, 120}, {64, 120}}},
                  {'C', {{86, 120}, {102, 106}, {102, 84}}},
                  {'L', {{102, 52}}},
                  {'C', {{102, 28}, {90, 8}, {64, 8}}},
                  {'Z', {}}},
         .fill = &kBody,
         .stroke = &kGlow,
         .strokeWidth = 5},
        // The split between the two buttons.
        {.path = {{'M', {{64, 13}}}, {'L', {{64, 50}}}},
         .strokeColour = "#0f1115",
         .strokeWidth = 3},
        // The wheel: a capsule 12 wide, 20 high.
        {.path = {{'M', {{58, 30}}},
                  {'C', {{58, 26.7}, {60.7, 24}, {64, 24}}},
                  {'C', {{67.3, 24}, {70, 26.7}, {70, 30}}},
                  {'L', {{70, 38}}},
                  {'C', {{70, 41.3}, {67.3, 44}, {64, 44}}},
                  {'C', {{60.7, 44}, {58, 41.3}, {58, 38}}},
                  {'Z', {}}},
         .fill = &kGlow},
        // The light strip across the back.
        {.path = {{'M', {{40, 92}}}, {'Q', {{64, 108}, {88, 92}}}},
         .stroke = &kGlow,
         .strokeWidth = 5},
    };
    return shapes;
}

QString Number(double value) {
    // Six significant digits write 26.7 as "26.7", 0.5 as "0.5" and 128 as "128".
    return QString::number(value, 'g', 6);
}

QString PathData(const std::vector<Step>& path) {
    QStringList parts;
    for (const Step& step : path) {
        QString part(QChar::fromLatin1(step.op));
        // For example {'C', {{38, 8}, {26, 28}, {26, 52}}} becomes "C 38 8 26 28 26 52".
        for (const QPointF& p : step.points) part += ' ' + Number(p.x()) + ' ' + Number(p.y());
        parts << part;
    }
    return parts.join(' ');
}

QString SvgPaint(const Gradient* gradient, const char* colour) {
    // A gradient is referenced by its id, for example url(#body), which matches the id written
    // into defs.
    if (gradient) return QStringLiteral("url(#%1)").arg(QLatin1String(gradient->id));
    // With no paint at all the part is "none".
    return colour ? QString::fromLatin1(colour) : QStringLiteral("none");
}

QPainterPath PainterPath(const std::vector<Step>& path) {
    QPainterPath out;
    for (const Step& step : path) {
        const auto& p = step.points;
        switch (step.op) {
            case 'M':
                out.moveTo(p[0]);
                break;
            case 'L':
                out.lineTo(p[0]);
                break;
            case 'Q':
                out.quadTo(p[0], p[1]);
                break;
            case 'C':
                out.cubicTo(p[0], p[1], p[2]);
                break;
            case 'Z':
                out.closeSubpath();
                break;
        }
    }
    return out;
}

QBrush Brush(const Gradient* gradient, const char* colour) {
    if (gradient) {
        QLinearGradient linear(gradient->from, gradient->to);
        for (const Stop& stop : gradient->stops)
            linear.setColorAt(stop.offset, QColor(stop.colour));
        return QBrush(linear);
    }
    return colour ? QBrush(QColor(colour)) : QBrush(Qt::NoBrush);
}

}  // namespace

QString ProgramIconSvg() {
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" "
           "viewBox=\"0 0 128 128\">\n  <defs>\n";
    // Each gradient is written once into defs; shapes only refer to it.
    for (const Gradient* gradient : {&kBody, &kGlow}) {
        out << "    <linearGradient id=\"" << gradient->id
            << "\" gradientUnits=\"userSpaceOnUse\" x1=\"" << Number(gradient->from.x())
            << "\" y1=\"" << Number(gradient->from.y()) << "\" x2=\"" << Number(gradient->to.x())
            << "\" y2=\"" << Number(gradient->to.y()) << "\">\n";
        for (const Stop& stop : gradient->stops)
            out << "      <stop offset=\"" << Number(stop.offset) << "\" stop-color=\""
                << stop.colour << "\"/>\n";
        out << "    </linearGradient>\n";
    }
    out << "  </defs>\n";
    for (const Shape& shape : Shapes()) {
        out << "  <path d=\"" << PathData(shape.path) << "\" fill=\""
            << SvgPaint(shape.fill, shape.fillColour) << "\"";
        // The stroke attributes appear only for shapes that have a stroke paint. Round caps and
        // joins match the pen used in ProgramIconImage.
        if (shape.stroke || shape.strokeColour)
            out << " stroke=\"" << SvgPaint(shape.stroke, shape.strokeColour)
                << "\" stroke-width=\"" << Number(shape.strokeWidth)
                << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
        out << "/>\n";
    }
    out << "</svg>\n";
    return svg;
}

QImage ProgramIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale maps the 128-unit coordinates onto size pixels.
    painter.scale(size / kUnits, size / kUnits);
    for (const Shape& shape : Shapes()) {
        const QPainterPath path = PainterPath(shape.path);
        // A stroke-only shape gets Qt::NoBrush here, which paints nothing.
        painter.fillPath(path, Brush(shape.fill, shape.fillColour));
        if (shape.stroke || shape.strokeColour) {
            // The pen takes a brush rather than a colour, so a gradient stroke follows the same
            // gradient coordinates as a fill.
            painter.strokePath(path,
                               QPen(Brush(shape.stroke, shape.strokeColour), shape.strokeWidth,
                                    Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    }
    // The painter is ended so it lets go of the image before the image is returned.
    painter.end();
    return image;
}

}  // namespace icon_art
