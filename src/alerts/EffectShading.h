#pragma once

#include <QColor>
#include <QConicalGradient>
#include <QGradientStops>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <vector>

class QPainter;
class QPainterPath;

// Gradient building shared by the effect routines.
namespace EffectShading {

// Colours spread evenly from location 0 to 1.
QGradientStops evenly(const QList<QColor>& colors);

// A conic (angular) gradient whose locations run clockwise on a y-down screen, location 0 at
// `startAngle` radians measured clockwise from three o'clock. QConicalGradient runs the other way, so
// the stops are mirrored onto it.
QConicalGradient conic(QPointF centre, double startAngle, const QGradientStops& stops);

// Fills `area` with the same clockwise conic gradient as conic(), but only over the sector where the
// gradient is not transparent, and at a quarter of the resolution, scaled up smoothly. Qt's conical
// gradient computes an arctangent for every pixel, which over a whole screen costs many times a plain
// fill; a gradient that is continuous around the turn has no detail that the reduction could lose.
void fillConic(QPainter& painter, const QRectF& area, QPointF centre, double startAngle,
               const QGradientStops& stops);

// The premultiplied colour of a gradient with these stops at a location, interpolated between the stops
// in premultiplied form as Qt's gradients are.
QRgb premultipliedAt(const QGradientStops& stops, double location);

// Fills `rect` with a linear gradient that runs along x or along y from `from` to `to` (padded beyond
// them), as QLinearGradient would, computing each row or column of colours once. Returns false,
// drawing nothing, for a slanted gradient or a painter that is not EffectRaster::available(); the caller
// then fills through QPainter.
bool fillAxisGradient(QPainter& painter, const QRectF& rect, QPointF from, QPointF to,
                      const QGradientStops& stops);

// Fills `path` with the same clockwise conic gradient as conic(), at full resolution without Qt's
// per-pixel arctangent. `cover` holds all of the path that is to be drawn (see EffectRaster::fillPath).
void fillPathConic(QPainter& painter, const QPainterPath& path, const QList<QRectF>& cover, QPointF centre,
                   double startAngle, const QGradientStops& stops);

} // namespace EffectShading

namespace EffectShading {

// A gradient's premultiplied colour by location, interpolated between the stops in premultiplied form
// as Qt's gradients are and padded beyond the ends: for shading computed row by row or pixel by pixel.
class GradientRamp {
public:
    explicit GradientRamp(const QGradientStops& stops);
    QRgb at(double location) const;

private:
    struct Stop {
        double location;
        double alpha, red, green, blue; // premultiplied, 0…255
    };
    std::vector<Stop> stops_;
};

// Fills the ellipse around `centre` with radii rx and ry with a radial gradient stretched to it,
// location 0 at the centre and 1 on the ellipse, antialiased at its edge: what filling the ellipse
// with a QRadialGradient of radius rx through a painter scaled by ry / rx vertically shows, at a
// fraction of the cost. Returns false, drawing nothing, where the painter is not
// EffectRaster::available(); the caller then draws through QPainter.
bool fillEllipseRadial(QPainter& painter, QPointF centre, double rx, double ry, const QGradientStops& stops);

// Fills `area` with the same clockwise conic gradient as conic(), computing only the pixels between
// the two rays that bound the part of the turn where the gradient is not transparent (where that part
// spans at most half a turn; the whole rows otherwise), and leaving the rest untouched.
void fillConicWedge(QPainter& painter, const QRectF& area, QPointF centre, double startAngle,
                    const QGradientStops& stops);

} // namespace EffectShading
