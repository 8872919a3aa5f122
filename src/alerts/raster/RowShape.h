#pragma once

#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QRgb>
#include <functional>
#include <utility>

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
    // The same shape for a painter whose pixels the routines cannot write (a picture, a rotated
    // painter): its outline and a brush that gives the colours above. Asked for only there.
    std::function<std::pair<QPainterPath, QBrush>()> painted;
};
