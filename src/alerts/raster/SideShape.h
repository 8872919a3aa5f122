#pragma once

#include <QGradientStops>
#include <QPainterPath>
#include <functional>

class QPainter;
class RasterCaches;

// A shape hanging from the top of the canvas (y = 0) along one side (x0, reaching out in direction d,
// +1 rightwards or −1 leftwards): its edge runs through points every 20 points down and from the last
// of them back to the side at the bottom. A closing curtain is one.
struct SideShape {
    double x0 = 0;
    double d = 1;
    double height = 0;
    std::function<double(double)> reachAt; // the edge's distance from the side at a vertex's height

    // The outline, for filling through QPainter.
    QPainterPath path() const;

    // The edge's distance from the side at any height from 0 to the bottom.
    double reach(double y) const;

    // Fills the shape with a gradient running across it from the side (location 0) out to
    // `shadingWidth` (location 1), padded beyond, straight from its edge: the shape is wide, and Qt would
    // evaluate the gradient pixel by pixel and hand the spans to its thread pool. Returns false, drawing
    // nothing, where the painter is not EffectRaster::available() or does not keep x and y apart.
    bool fill(QPainter& painter, RasterCaches& caches, double shadingWidth,
              const QGradientStops& stops) const;
};
