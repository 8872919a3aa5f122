/*
 * Passes drawing requests to the pixel routines and, for those that report whether they drew,
 * falls back to QPainter when they answer false. The fallbacks build the same shape as a path or
 * rectangle with a matching brush or pen, so a change to a shape's geometry has to be made on both
 * sides. The two conic area fills have no fallback here and leave the whole job to EffectShading.
 * Blurred and shadowed drawings run the caller's function on a second canvas over an offscreen
 * layer, which shares this canvas's caches.
 */
#include "alerts/raster/RasterCanvas.h"

#include "alerts/raster/DashedFrame.h"
#include "alerts/raster/EffectFilters.h"
#include "alerts/raster/EffectPaths.h"
#include "alerts/raster/EffectRaster.h"
#include "alerts/raster/EffectShading.h"
#include "alerts/raster/EffectStroke.h"
#include "alerts/raster/RoundedTrack.h"
#include "alerts/raster/SideShape.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

bool RasterCanvas::computesPixels() const {
    return EffectRaster::available(painter_);
}

void RasterCanvas::fillConic(const QRectF& area, QPointF centre, double startAngle,
                             const QGradientStops& stops) {
    EffectShading::fillConic(painter_, caches_, area, centre, startAngle, stops);
}

void RasterCanvas::fillConicWedge(const QRectF& area, QPointF centre, double startAngle,
                                  const QGradientStops& stops) {
    EffectShading::fillConicWedge(painter_, caches_, area, centre, startAngle, stops);
}

void RasterCanvas::fillPathConic(const QPainterPath& path, const QList<QRectF>& cover, QPointF centre,
                                 double startAngle, const QGradientStops& stops) {
    // The cover rectangles go to the pixel routine alone; QPainter fills the path as it stands.
    if (!EffectShading::fillPathConic(painter_, caches_, path, cover, centre, startAngle, stops)) {
        painter_.fillPath(path, QBrush(EffectShading::conic(centre, startAngle, stops)));
    }
}

void RasterCanvas::fillAxisGradient(const QRectF& rect, QPointF from, QPointF to,
                                    const QGradientStops& stops) {
    if (EffectShading::fillAxisGradient(painter_, caches_, rect, from, to, stops)) {
        return;
    }
    QLinearGradient gradient(from, to);
    gradient.setStops(stops);
    painter_.fillRect(rect, gradient);
}

void RasterCanvas::fillEllipseRadial(QPointF centre, double rx, double ry, const QGradientStops& stops) {
    // The radii are tested after the routine has had its try, and before the fallback divides by
    // rx or scales by a zero ry.
    if (EffectShading::fillEllipseRadial(painter_, caches_, centre, rx, ry, stops) || rx <= 0 || ry <= 0) {
        return;
    }
    painter_.save();
    painter_.translate(centre);
    // A circle of radius rx is squeezed along y, and the gradient with it: with rx 40 and ry 20
    // the factor is 0.5, so location 1 lies 40 to the side and 20 below the centre.
    painter_.scale(1, ry / rx);
    QRadialGradient gradient(QPointF(0, 0), rx);
    gradient.setStops(stops);
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), rx, rx);
    painter_.fillPath(disc, gradient);
    painter_.restore();
}

void RasterCanvas::fillSideShape(const SideShape& shape, double shadingWidth, const QGradientStops& stops) {
    if (shape.fill(painter_, caches_, shadingWidth, stops)) {
        return;
    }
    // Both ends have y 0, so the colour changes along x only, whatever the shape's height.
    QLinearGradient shading(QPointF(shape.x0, 0), QPointF(shape.x0 + shape.d * shadingWidth, 0));
    shading.setStops(stops);
    painter_.fillPath(shape.path(), shading);
}

void RasterCanvas::fillRowShapes(const QList<RowShape>& shapes) {
    if (EffectRaster::fillRowShapes(painter_, caches_, shapes)) {
        return;
    }
    for (const RowShape& shape : shapes) {
        // A shape without this function is skipped, since calling an empty std::function throws.
        // List order puts later shapes on top.
        if (shape.painted) {
            const auto [outline, brush] = shape.painted();
            painter_.fillPath(outline, brush);
        }
    }
}

void RasterCanvas::strokeCircle(QPointF centre, double radius, double width, const QColor& color) {
    if (EffectRaster::strokeCircle(painter_, caches_, centre, radius, width, color)) {
        return;
    }
    QPainterPath ring;
    ring.addEllipse(centre, radius, radius);
    painter_.strokePath(ring, EffectStroke::pen(color, width));
}

void RasterCanvas::drawRoundedTrack(const RoundedTrack& track, double fraction, const QColor& color) {
    // RoundedTrack::draw() refuses an unsuitable painter before it looks at the fraction, so an
    // empty track can arrive here and must not leave a dot from its round caps.
    if (track.draw(painter_, caches_, fraction, color) || fraction <= 0) {
        return;
    }
    if (fraction >= 1) {
        painter_.strokePath(track.path(), EffectStroke::pen(color, track.width));
        return;
    }
    painter_.strokePath(EffectPaths::trimmed(track.path(), fraction),
                        EffectStroke::pen(color, track.width, Qt::RoundCap));
}

void RasterCanvas::drawDashedFrame(const DashedFrame& frame, const QColor& color) {
    if (frame.draw(painter_, caches_, color)) {
        return;
    }
    QPainterPath outline;
    outline.addRect(frame.rect);
    // A dash pattern needs both lengths above zero; with a dash of 6 and a gap of 0 the frame
    // becomes a solid line.
    painter_.strokePath(outline,
                        frame.dash > 0 && frame.gap > 0
                            ? EffectStroke::dashed(color, frame.width, frame.dash, frame.gap, frame.phase)
                            : EffectStroke::pen(color, frame.width));
}

void RasterCanvas::drawBlurred(const QList<QRectF>& reach, double radius, const Painting& paint) {
    EffectFilters::drawBlurred(painter_, caches_, reach, radius, [&](QPainter& layer) {
        // This canvas lives for the length of the call, so the function must not keep a reference
        // to it. It must also draw through it, as anything drawn through the outer canvas goes
        // straight to the target, unblurred.
        RasterCanvas canvas(layer, caches_);
        paint(canvas);
    });
}

void RasterCanvas::drawWithShadow(const QList<QRectF>& reach, const QColor& shadowColor, double radius,
                                  QPointF offset, const Painting& paint) {
    EffectFilters::drawWithShadow(painter_, caches_, reach, shadowColor, radius, offset,
                                  [&](QPainter& layer) {
                                      RasterCanvas canvas(layer, caches_);
                                      paint(canvas);
                                  });
}
