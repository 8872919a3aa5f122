#pragma once

#include "alerts/raster/PixelMath.h"
#include "alerts/raster/RowShape.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QTransform>
#include <functional>

class QPainter;
class QPainterPath;
class RasterCaches;

// Drawing of pixels the routines compute themselves. Qt's raster engine sends large gradient, path and
// scaled-image fills through generic per-pixel code and its thread pool; a routine that knows its shape
// can compute the pixels directly and hand them over in small untransformed images, which Qt blends with
// its fastest code. These are the building blocks of RasterCanvas, which decides when they apply.
namespace EffectRaster {

using PixelMath::coveredPixel;
using PixelMath::scaledPixel;

// The painter draws on raster pixels through a scaling and a translation only: the routines below
// work there. Otherwise the caller draws through QPainter as usual.
bool available(const QPainter& painter);

// The painter's mapping from drawing coordinates to the device pixels the routines below address.
QTransform toDevice(const QPainter& painter);

// Writes `count` premultiplied ARGB pixels for the device pixels (x, y) to (x + count − 1, y).
using RowShader = std::function<void(int y, int x, int count, QRgb* pixels)>;

// Draws the shaded device rectangles source-over at the painter's opacity and clip. The rectangles
// must not overlap; parts outside the device are skipped.
void drawRows(QPainter& painter, RasterCaches& caches, const QList<QRect>& deviceRects,
              const RowShader& shade);

// Strokes the circle of `radius` around `centre` with a line of `width` in a flat `color`,
// antialiased, touching only the pixels of the ring. Returns false, drawing nothing, where the painter
// is not available() or scales x and y differently.
bool strokeCircle(QPainter& painter, RasterCaches& caches, QPointF centre, double radius, double width,
                  const QColor& color);

// Fills `path` antialiased with the colours `shade` gives, within `cover` (rectangles in drawing
// coordinates that hold all of the path that is to be drawn). Qt computes the path's coverage there; it
// is kept for the next calls while the path, the painter's mapping and `cover` stay the same, as for a
// shape that does not move between frames. `shade` is asked only for the covered pixels. Returns false,
// drawing nothing, where the painter is not available().
bool fillPath(QPainter& painter, RasterCaches& caches, const QPainterPath& path, const QList<QRectF>& cover,
              const RowShader& shade);

} // namespace EffectRaster

namespace EffectRaster {

// Fills the shapes one over the other, antialiased from their exact area coverage, source-over at
// the painter's opacity and clip. The shapes are composed on small images and blended with the canvas
// once, which for many overlapping shapes costs far less than filling each one through QPainter.
// Returns false, drawing nothing, where the painter is not available(), mirrors, or does not compose
// source-over.
bool fillRowShapes(QPainter& painter, RasterCaches& caches, const QList<RowShape>& shapes);

} // namespace EffectRaster
