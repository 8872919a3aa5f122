#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;
class RasterCaches;

// A line of some width along a rectangle with circular corners, drawn with our own coverage
// computation: it starts at the middle of the top edge and runs clockwise on screen. The coverage of
// every pixel along the loop and its position along it are computed once for a size and kept, so a
// frame only looks them up. Qt would rasterise the long stroke on every frame and hand its thousands of
// spans to its thread pool.
struct RoundedTrack {
    QRectF rect; // the line's centre
    double radius = 0;
    double width = 0;

    // The loop's length in drawing coordinates.
    double length() const;

    // The loop as a path, from the middle of the top edge clockwise, for stroking through QPainter.
    QPainterPath path() const;

    // Draws the track from its start up to `fraction` of its length, with round caps at both ends, or,
    // from a fraction of 1 on, the whole loop without ends. The coverage is kept in `caches`. Returns
    // false, drawing nothing, where the painter is not a raster painter that only scales uniformly and
    // translates; RasterCanvas then strokes path() through QPainter.
    bool draw(QPainter& painter, RasterCaches& caches, double fraction, const QColor& color) const;
};
