#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QTransform>
#include <algorithm>
#include <cstdint>
#include <functional>

class QPainter;
class QPainterPath;

// Drawing of pixels the effect routines compute themselves. Qt's raster engine sends large gradient,
// path and scaled-image fills through generic per-pixel code and its thread pool; a routine that knows
// its shape can compute the pixels directly and hand them over in small untransformed images, which
// Qt blends with its fastest code.
namespace EffectRaster {

// A premultiplied pixel with every channel times weight / 256 (weight 0…256).
inline QRgb scaledPixel(QRgb pixel, std::uint32_t weight) {
    return (((pixel & 0x00ff00ffu) * weight >> 8) & 0x00ff00ffu) |
           (((pixel >> 8) & 0x00ff00ffu) * weight & 0xff00ff00u);
}

// A premultiplied pixel times the part (0…1) of it that a shape covers.
inline QRgb coveredPixel(QRgb pixel, double coverage) {
    return coverage >= 1
               ? pixel
               : scaledPixel(pixel, static_cast<std::uint32_t>(std::max(0.0, coverage) * 256 + 0.5));
}

// A premultiplied pixel times an 8-bit coverage (0…255).
inline QRgb coveredPixel(QRgb pixel, std::uint8_t coverage) {
    return scaledPixel(pixel, coverage + (coverage >> 7u));
}

// The painter draws on raster pixels through a scaling and a translation only: the routines below
// work there. Otherwise the caller draws through QPainter as usual.
bool available(const QPainter& painter);

// The painter's mapping from drawing coordinates to the device pixels the routines below address.
QTransform toDevice(const QPainter& painter);

// Writes `count` premultiplied ARGB pixels for the device pixels (x, y) to (x + count − 1, y).
using RowShader = std::function<void(int y, int x, int count, QRgb* pixels)>;

// Draws the shaded device rectangles source-over at the painter's opacity and clip. The rectangles
// must not overlap; parts outside the device are skipped.
void drawRows(QPainter& painter, const QList<QRect>& deviceRects, const RowShader& shade);

// Strokes the circle of `radius` around `centre` with a line of `width` in a flat `color`,
// antialiased, touching only the pixels of the ring. Returns false, drawing nothing, where the painter
// is not available() or scales x and y differently.
bool strokeCircle(QPainter& painter, QPointF centre, double radius, double width, const QColor& color);

// Fills `path` antialiased with the colours `shade` gives, within `cover` (rectangles in drawing
// coordinates that hold all of the path that is to be drawn). Qt computes the path's coverage there; it
// is kept for the next calls while the path, the painter's mapping and `cover` stay the same, as for a
// shape that does not move between frames. `shade` is asked only for the covered pixels. Returns false,
// drawing nothing, where the painter is not available().
bool fillPath(QPainter& painter, const QPainterPath& path, const QList<QRectF>& cover,
              const RowShader& shade);

} // namespace EffectRaster

namespace EffectRaster {

// A shape that every row of pixels crosses in at most one run, between a left and a right edge, with
// one colour per row: a flame tongue or a straight bar shaded along y, a band of a vertical gradient.
struct RowShape {
    double top = 0; // the shape lies between these heights, in drawing coordinates
    double bottom = 0;
    // Heights between top and bottom where an edge bends (the corners of a polygon): coverage is
    // integrated exactly between them. Curved edges need none; they are followed row by row.
    QList<double> corners;
    // The left and right edge at height y, in drawing coordinates (left ≥ right: the row misses it).
    std::function<std::pair<double, double>(double y)> edges;
    // The premultiplied colour of the row whose centre lies at height y, in drawing coordinates.
    std::function<QRgb(double y)> color;
};

// Fills the shapes one over the other, antialiased from their exact area coverage, source-over at
// the painter's opacity and clip. The shapes are composed on small images and blended with the canvas
// once, which for many overlapping shapes costs far less than filling each one through QPainter.
// Returns false, drawing nothing, where the painter is not available(), mirrors, or does not compose
// source-over.
bool fillRowShapes(QPainter& painter, const QList<RowShape>& shapes);

} // namespace EffectRaster
