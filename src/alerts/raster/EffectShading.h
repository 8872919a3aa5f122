#pragma once

#include <QColor>
#include <QConicalGradient>
#include <QGradientStops>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;
class QPainterPath;
class RasterCaches;

// Gradient fills of the pixel routines. Colours come from GradientRamp; where a routine returns false
// it has drawn nothing, and RasterCanvas fills through QPainter instead.
namespace EffectShading {

// Colours spread evenly from location 0 to 1.
QGradientStops evenly(const QList<QColor>& colors);

// A conic (angular) gradient whose locations run clockwise on a y-down screen, location 0 at
// `startAngle` radians measured clockwise from three o'clock. QConicalGradient runs the other way, so
// the stops are mirrored onto it.
QConicalGradient conic(QPointF centre, double startAngle, const QGradientStops& stops);

// Fills `area` with the same clockwise conic gradient as conic(), but only over the sector where the
// gradient is not transparent. Qt's conical gradient computes an arctangent for every pixel, which over
// a whole screen costs many times a plain fill. On raster pixels the sector is shaded at full resolution,
// the angle exact every few pixels and interpolated in between; on any other painter it is computed at
// a quarter of the resolution and scaled up smoothly, which a gradient continuous around the turn hides.
void fillConic(QPainter& painter, RasterCaches& caches, const QRectF& area, QPointF centre, double startAngle,
               const QGradientStops& stops);

// Fills `area` with the same clockwise conic gradient as conic(), computing only the pixels between
// the two rays that bound the part of the turn where the gradient is not transparent (where that part
// spans at most half a turn; the whole rows otherwise), and leaving the rest untouched. Where the centre
// lies on the pixel grid's axes of symmetry the pixels' directions are kept between frames.
void fillConicWedge(QPainter& painter, RasterCaches& caches, const QRectF& area, QPointF centre,
                    double startAngle, const QGradientStops& stops);

// Fills `path` with the same clockwise conic gradient as conic(), at full resolution without Qt's
// per-pixel arctangent. `cover` holds all of the path that is to be drawn (see EffectRaster::fillPath).
// Returns false where the painter is not EffectRaster::available().
bool fillPathConic(QPainter& painter, RasterCaches& caches, const QPainterPath& path,
                   const QList<QRectF>& cover, QPointF centre, double startAngle,
                   const QGradientStops& stops);

// Fills `rect` with a linear gradient that runs along x or along y from `from` to `to` (padded beyond
// them), as QLinearGradient would, computing each row or column of colours once. Returns false for a
// slanted gradient or a painter that is not EffectRaster::available().
bool fillAxisGradient(QPainter& painter, RasterCaches& caches, const QRectF& rect, QPointF from, QPointF to,
                      const QGradientStops& stops);

// Fills the ellipse around `centre` with radii rx and ry with a radial gradient stretched to it,
// location 0 at the centre and 1 on the ellipse, antialiased at its edge: what filling the ellipse
// with a QRadialGradient of radius rx through a painter scaled by ry / rx vertically shows, at a
// fraction of the cost. Returns false where the painter is not EffectRaster::available().
bool fillEllipseRadial(QPainter& painter, RasterCaches& caches, QPointF centre, double rx, double ry,
                       const QGradientStops& stops);

} // namespace EffectShading
