#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class RasterCaches;

// A line of some width along a rectangle with square (mitred) corners, solid or dashed with flat dash
// ends, drawn with our own coverage computation: the same picture as QPainter stroking the rectangle
// (QPainterPath::addRect: from the top-left corner, clockwise on screen) with such a pen, whose dash
// offset is `phase` points into the pattern. Every pixel's coverage is a product of how much of it lies
// across the line and how much along a dash, so a frame costs about one pass over the line's pixels;
// Qt would dash, rasterise and hand thousands of spans to its thread pool.
struct DashedFrame {
    QRectF rect; // the line's centre
    double width = 0;
    double dash = 0; // 0: a solid line
    double gap = 0;
    double phase = 0;

    // Returns false, drawing nothing, where the painter is not a raster painter that only scales
    // uniformly and translates; RasterCanvas then strokes the rectangle through QPainter.
    bool draw(QPainter& painter, RasterCaches& caches, const QColor& color) const;
};
