#pragma once

#include <QPointF>
#include <QRgb>
#include <QSize>
#include <cstdint>
#include <vector>

class RasterCaches;

// The direction of every pixel of a screen seen from a centre on the pixel grid's axes of symmetry,
// for one quarter of the screen: the other quarters mirror it. Directions are in 2¹⁸ parts of a turn
// (a quarter turn is 2¹⁶), measured from the positive x axis towards the positive y axis. A screen's
// radar turns about the same centre in every frame, so the directions are computed once and kept.
class QuarterDirections {
public:
    static constexpr std::uint32_t quarter = 1u << 16;

    // The directions kept in `caches` for these values, computed on first use. Pixel column x lies
    // |x + 0.5 − centre.x| device pixels from the centre; scaleX and scaleY turn device pixels into
    // drawing units. Returns nullptr where the centre is not on an axis of symmetry.
    static const QuarterDirections* of(RasterCaches& caches, QSize device, QPointF centre, double scaleX,
                                       double scaleY);

    QuarterDirections(QSize device, QPointF centre, double scaleX, double scaleY);

    // Shades device pixels [x, x + count) of row y from a colour table of 2^tableBits entries, location 0
    // at `start` (in parts of a turn).
    void shade(int y, int x, int count, QRgb* pixels, std::uint32_t start, const QRgb* colors,
               int tableBits) const;

private:
    QSize device_;
    QPointF centre_;
    double scaleX_, scaleY_;
    double halfX_ = 0, halfY_ = 0;
    int columns_ = 0;
    std::vector<std::uint16_t> angles_;
};
