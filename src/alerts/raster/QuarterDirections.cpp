/*
 * Colours pixels by their direction from a centre, using arctangents worked out beforehand. of()
 * finds or builds a table of one quarter's angles in the view's RasterCaches, and shade() mirrors
 * that quarter into the other three for a run within one row. Constructor and shade() must agree
 * on halfX_, halfY_ and columns_, which turn a pixel's offset into a table index. The table
 * depends on screen size, centre and scales but not on start angle or colours, so a turning sweep
 * reuses it.
 */
#include "alerts/raster/QuarterDirections.h"

#include "alerts/raster/PixelMath.h"
#include "alerts/raster/RasterCaches.h"
#include "alerts/raster/RecentlyUsed.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One for the view's screen (1 MB at 1920x1080, 4 MB at 3840x2160), with room for a change of size.
struct KeptDirections {
    RecentlyUsed<QuarterDirections> directions{2};
};

} // namespace

const QuarterDirections* QuarterDirections::of(RasterCaches& caches, QSize device, QPointF centre,
                                               double scaleX, double scaleY) {
    // Twice the coordinate must be whole: 960 (between two pixels) and 960.5 (on a pixel's centre)
    // pass; 960.3 does not, as offsets to its left and right would differ.
    const auto onAxis = [](double v) { return std::abs(2 * v - std::round(2 * v)) < 1e-9; };
    if (!onAxis(centre.x()) || !onAxis(centre.y()) || scaleX <= 0 || scaleY <= 0) {
        return nullptr;
    }
    // The pointer leads into a list entry: it holds until two other keys have been asked for or
    // the caches are cleared.
    return &caches.kept<KeptDirections>().directions.find(
        [&](const QuarterDirections& d) {
            return d.device_ == device && d.centre_ == centre && d.scaleX_ == scaleX && d.scaleY_ == scaleY;
        },
        [&] { return QuarterDirections(device, centre, scaleX, scaleY); });
}

QuarterDirections::QuarterDirections(QSize device, QPointF centre, double scaleX, double scaleY)
    : device_(device)
    , centre_(centre)
    , scaleX_(scaleX)
    , scaleY_(scaleY) {
    // Offsets of pixel centres from the centre are k + halfX for k = 0, 1, …
    halfX_ = std::abs(centre.x() - std::round(centre.x())) < 0.25 ? 0.5 : 0.0;
    halfY_ = std::abs(centre.y() - std::round(centre.y())) < 0.25 ? 0.5 : 0.0;
    columns_ = static_cast<int>(std::ceil(std::max(centre.x(), device.width() - centre.x()))) + 1;
    const int rows = static_cast<int>(std::ceil(std::max(centre.y(), device.height() - centre.y()))) + 1;
    angles_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows));
    const double perRadian = 4.0 * quarter / (2 * std::numbers::pi);
    for (int row = 0; row < rows; ++row) {
        const double dy = (row + halfY_) * scaleY;
        std::uint16_t* line =
            angles_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
        for (int column = 0; column < columns_; ++column) {
            const double angle = PixelMath::fastAtan2(dy, (column + halfX_) * scaleX) * perRadian;
            // Straight along the y axis the angle rounds to 65536, one more than 16 bits hold; the
            // limit keeps it from wrapping to 0.
            line[column] =
                static_cast<std::uint16_t>(std::min(std::lround(angle), static_cast<long>(quarter - 1)));
        }
    }
}

void QuarterDirections::shade(int y, int x, int count, QRgb* pixels, std::uint32_t start, const QRgb* colors,
                              int tableBits) const {
    const double dy = y + 0.5 - centre_.y();
    const auto row = static_cast<std::size_t>(std::lround(std::abs(dy) - halfY_));
    const std::uint16_t* line = angles_.data() + row * static_cast<std::size_t>(columns_);
    constexpr std::uint32_t turnMask = 4 * quarter - 1;
    const int shift = 18 - tableBits;
    // Left of the centre column the angle is a half turn minus (below) or plus (above) the quarter's;
    // right of it, the quarter's (below) or a whole turn minus it (above).
    const bool below = dy >= 0;
    // The first column at or right of the centre: 960 for a centre of 960 or of 960.5. The 1e-9
    // keeps rounding error from pushing a column on the centre to the left side.
    const int split = std::clamp(static_cast<int>(std::ceil(centre_.x() - 0.5 - 1e-9)), x, x + count);
    if (split > x) {
        // This may wrap below zero; the mask still gives the right part of a turn because 2¹⁸
        // divides 2³².
        const std::uint32_t base = 2 * quarter - start;
        const auto first = static_cast<std::size_t>(std::lround(centre_.x() - (x + 0.5) - halfX_));
        for (int i = 0; i < split - x; ++i) {
            const std::uint32_t direction = line[first - static_cast<std::size_t>(i)];
            // Up and left at 45° with start 0: 131072 + 32768 = 163840, and with tableBits 10 the
            // shift by 8 gives entry 640 of 1024, which is 225°.
            pixels[i] = colors[((below ? base - direction : base + direction) & turnMask) >> shift];
        }
    }
    if (split < x + count) {
        const std::uint32_t base = (below ? 0 : 4 * quarter) - start;
        const auto first = static_cast<std::size_t>(std::lround(split + 0.5 - centre_.x() - halfX_));
        QRgb* out = pixels + (split - x);
        for (int i = 0; i < x + count - split; ++i) {
            const std::uint32_t direction = line[first + static_cast<std::size_t>(i)];
            out[i] = colors[((below ? base + direction : base - direction) & turnMask) >> shift];
        }
    }
}
