#pragma once

#include "alerts/raster/RowShape.h"

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <functional>

struct DashedFrame;
class QPainter;
class QPainterPath;
class RasterCaches;
struct RoundedTrack;
struct SideShape;

// The one way the effects reach the pixel routines. Each method draws its shape on the painter: where
// the painter paints raster pixels through a scaling and a translation only, with the routine that
// computes the pixels itself (and keeps what it can in `caches`); everywhere else (a picture, a rotated
// painter, a composition the routine does not do) through QPainter, with the same picture up to
// antialiasing. Callers never need to know which. The painter's state is left as it was found.
class RasterCanvas {
public:
    // What a blurred or shadowed drawing draws, on a canvas over the offscreen layer.
    using Painting = std::function<void(RasterCanvas&)>;

    RasterCanvas(QPainter& painter, RasterCaches& caches)
        : painter_(painter)
        , caches_(caches) {}

    QPainter& painter() const { return painter_; }
    RasterCaches& caches() const { return caches_; }
    // Whether the pixel routines draw here (rather than QPainter).
    bool computesPixels() const;

    // A conic gradient turning clockwise on screen from `startAngle` radians (clockwise from three
    // o'clock) over `area`, drawn only where it is not transparent.
    void fillConic(const QRectF& area, QPointF centre, double startAngle, const QGradientStops& stops);
    // The same, computing only the pixels between the rays that bound the visible part of the turn.
    void fillConicWedge(const QRectF& area, QPointF centre, double startAngle, const QGradientStops& stops);
    // `path` filled with that conic gradient; `cover` holds all of the path that is to be drawn.
    void fillPathConic(const QPainterPath& path, const QList<QRectF>& cover, QPointF centre,
                       double startAngle, const QGradientStops& stops);
    // `rect` filled with a linear gradient from `from` to `to`, padded beyond them.
    void fillAxisGradient(const QRectF& rect, QPointF from, QPointF to, const QGradientStops& stops);
    // The ellipse with radii rx and ry filled with a radial gradient stretched to it (location 1 on it).
    void fillEllipseRadial(QPointF centre, double rx, double ry, const QGradientStops& stops);
    // The shape filled with a gradient running out from its side over `shadingWidth`.
    void fillSideShape(const SideShape& shape, double shadingWidth, const QGradientStops& stops);
    // The shapes one over the other, as if each were filled on its own.
    void fillRowShapes(const QList<RowShape>& shapes);

    // The circle stroked with a line of `width`.
    void strokeCircle(QPointF centre, double radius, double width, const QColor& color);
    // The track up to `fraction` of its length with round ends, or whole from 1 on.
    void drawRoundedTrack(const RoundedTrack& track, double fraction, const QColor& color);
    // The frame's line, solid or dashed.
    void drawDashedFrame(const DashedFrame& frame, const QColor& color);

    // What `paint` draws, through a Gaussian blur of `radius` (a standard deviation in points), touching
    // only `reach`. See EffectFilters.
    void drawBlurred(const QList<QRectF>& reach, double radius, const Painting& paint);
    // The shadow of what `paint` draws (blurred by `radius`, offset), then the drawing itself on top.
    void drawWithShadow(const QList<QRectF>& reach, const QColor& shadowColor, double radius, QPointF offset,
                        const Painting& paint);

private:
    QPainter& painter_;
    RasterCaches& caches_;
};
