#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <functional>

class QPainter;
class RasterCaches;

// Blur and shadow for the pixel routines. QPainter has neither, so the shape is drawn into an
// offscreen image that covers only the area the filtered result can reach, filtered there and drawn
// back. Large radii are filtered at a reduced resolution, which a Gaussian hides completely.
//
// `reach` lists the rectangles (in the painter's coordinates) that the filtered result may touch;
// anything outside them is dropped, so callers give the whole area the blurred shape can cover. A
// border-hugging shape passes the four strips of edgeBand() instead of the whole screen.
// Radii are standard deviations in points for the blur; a shadow's radius is its blur distance, as
// in the usual drop-shadow convention, which is twice the standard deviation.
namespace EffectFilters {

using Painting = std::function<void(QPainter&)>;

// Draws what `paint` draws through a Gaussian blur, at the painter's opacity.
void drawBlurred(QPainter& painter, RasterCaches& caches, const QList<QRectF>& reach, double radius,
                 const Painting& paint);

// Draws the shadow of what `paint` draws (its coverage in `shadowColor`, blurred and offset), then
// the drawing itself on top, both at the painter's opacity.
void drawWithShadow(QPainter& painter, RasterCaches& caches, const QList<QRectF>& reach,
                    const QColor& shadowColor, double radius, QPointF offset, const Painting& paint);

// Draws what `paint` draws at 1/reduction of the device resolution and scales it back up smoothly:
// for content without sharp detail (wide gradients) that is much cheaper and looks the same. Only the
// `pieces` are drawn; they must not overlap.
void drawReduced(QPainter& painter, RasterCaches& caches, const QList<QRectF>& pieces, int reduction,
                 const Painting& paint);

// The band of the given thickness along the inside of `bounds`, as four non-overlapping strips.
QList<QRectF> edgeBand(const QRectF& bounds, double thickness);

// Gaussian blur of a premultiplied ARGB (or an 8-bit alpha) image in place, with the given standard
// deviation in pixels. Pixels outside the image count as transparent.
void gaussianBlur(QImage& image, double sigma);

} // namespace EffectFilters
