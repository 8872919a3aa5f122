#include "alerts/raster/EffectRaster.h"

#include "alerts/raster/RasterCaches.h"
#include "alerts/raster/RecentlyUsed.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Rows per image: small enough that Qt blends each image on the calling thread, in one go.
constexpr int stripRows = 32;

struct StripImage {
    QImage image;
};

// Half the width of the disc of radius r on a row dy from its centre; −1 where the row misses it.
inline double halfChord(double r, double dy) {
    const double square = r * r - dy * dy;
    return r > 0 && square > 0 ? std::sqrt(square) : -1;
}

// A path's coverage of some device rectangles: one 8-bit mask per rectangle and, for each of its rows,
// the runs of covered pixels as [first, end) columns of the mask.
struct Coverage {
    QPainterPath path;
    QTransform device;
    QList<QRect> rects;
    std::vector<QImage> masks;
    std::vector<std::vector<std::vector<std::pair<int, int>>>> runs;
};

QList<QRect> deviceRectsCovering(const QTransform& device, const QList<QRectF>& cover) {
    QList<QRect> rects;
    for (const QRectF& piece : cover) {
        if (piece.isEmpty()) {
            continue;
        }
        const QRectF mapped = device.mapRect(piece);
        QRect rect(
            QPoint(static_cast<int>(std::floor(mapped.left())), static_cast<int>(std::floor(mapped.top()))),
            QPoint(static_cast<int>(std::ceil(mapped.right())) - 1,
                   static_cast<int>(std::ceil(mapped.bottom())) - 1));
        // Rounding outwards may make neighbours overlap by a pixel; each pixel belongs to the first.
        for (const QRect& earlier : rects) {
            if (!earlier.intersects(rect)) {
                continue;
            }
            if (earlier.left() <= rect.left() && earlier.right() >= rect.right()) {
                if (earlier.top() <= rect.top()) {
                    rect.setTop(std::max(rect.top(), earlier.bottom() + 1));
                } else {
                    rect.setBottom(std::min(rect.bottom(), earlier.top() - 1));
                }
            } else if (earlier.top() <= rect.top() && earlier.bottom() >= rect.bottom()) {
                if (earlier.left() <= rect.left()) {
                    rect.setLeft(std::max(rect.left(), earlier.right() + 1));
                } else {
                    rect.setRight(std::min(rect.right(), earlier.left() - 1));
                }
            }
        }
        if (!rect.isEmpty()) {
            rects << rect;
        }
    }
    return rects;
}

Coverage computeCoverage(const QPainterPath& path, const QTransform& device, const QList<QRect>& rects) {
    Coverage coverage{path, device, rects, {}, {}};
    for (const QRect& rect : rects) {
        QImage mask(rect.size(), QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter maskPainter(&mask);
            maskPainter.setRenderHint(QPainter::Antialiasing);
            maskPainter.setTransform(device * QTransform::fromTranslate(-rect.left(), -rect.top()));
            maskPainter.fillPath(path, Qt::black);
        }
        std::vector<std::vector<std::pair<int, int>>> rows(static_cast<std::size_t>(rect.height()));
        for (int y = 0; y < rect.height(); ++y) {
            const uchar* line = mask.constScanLine(y);
            auto& runs = rows[static_cast<std::size_t>(y)];
            for (int x = 0; x < rect.width();) {
                if (line[x] == 0) {
                    ++x;
                    continue;
                }
                const int first = x;
                while (x < rect.width() && line[x] != 0) {
                    ++x;
                }
                runs.emplace_back(first, x);
            }
        }
        coverage.masks.push_back(std::move(mask));
        coverage.runs.push_back(std::move(rows));
    }
    return coverage;
}

// The coverages of the last few shapes, most recent first. An effect keeps up to five shapes a frame
// (a line and the blur layers of four edges), with room for a change of size.
struct KeptCoverages {
    RecentlyUsed<Coverage> coverages{8};
};

const Coverage& coverageOf(RasterCaches& caches, const QPainterPath& path, const QTransform& device,
                           const QList<QRect>& rects) {
    return caches.kept<KeptCoverages>().coverages.find(
        [&](const Coverage& c) { return c.device == device && c.rects == rects && c.path == path; },
        [&] { return computeCoverage(path, device, rects); });
}

} // namespace

namespace EffectRaster {

bool available(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Raster && painter.device() != nullptr &&
           painter.deviceTransform().type() <= QTransform::TxScale;
}

QTransform toDevice(const QPainter& painter) {
    return painter.deviceTransform();
}

void drawRows(QPainter& painter, RasterCaches& caches, const QList<QRect>& deviceRects,
              const RowShader& shade) {
    const QPaintDevice* device = painter.device();
    const double ratio = device->devicePixelRatioF();
    const QRect deviceArea(0, 0, static_cast<int>(device->width() * ratio),
                           static_cast<int>(device->height() * ratio));
    // One scratch image, reused for every strip of every call.
    QImage& strip = caches.kept<StripImage>().image;
    painter.save();
    painter.resetTransform();
    // Undo what remains (the device's pixel ratio), so that an image lands on device pixels 1:1.
    painter.setWorldTransform(painter.deviceTransform().inverted());
    for (const QRect& requested : deviceRects) {
        const QRect rect = requested.intersected(deviceArea);
        if (rect.isEmpty()) {
            continue;
        }
        const int rows = std::min(stripRows, rect.height());
        if (strip.width() < rect.width() || strip.height() < rows) {
            strip = QImage(std::max(strip.width(), rect.width()), std::max({strip.height(), rows, stripRows}),
                           QImage::Format_ARGB32_Premultiplied);
        }
        for (int top = rect.top(); top <= rect.bottom(); top += stripRows) {
            const int height = std::min(stripRows, rect.bottom() + 1 - top);
            for (int row = 0; row < height; ++row) {
                shade(top + row, rect.left(), rect.width(), reinterpret_cast<QRgb*>(strip.scanLine(row)));
            }
            painter.drawImage(QPointF(rect.left(), top), strip, QRectF(0, 0, rect.width(), height));
        }
    }
    painter.restore();
}

bool fillPath(QPainter& painter, RasterCaches& caches, const QPainterPath& path, const QList<QRectF>& cover,
              const RowShader& shade) {
    if (!available(painter)) {
        return false;
    }
    const QTransform device = toDevice(painter);
    const Coverage& coverage = coverageOf(caches, path, device, deviceRectsCovering(device, cover));
    qsizetype current = 0;
    drawRows(painter, caches, coverage.rects, [&](int y, int x, int count, QRgb* pixels) {
        while (!coverage.rects.at(current).contains(x, y)) {
            current = (current + 1) % coverage.rects.size();
        }
        const QRect& rect = coverage.rects.at(current);
        const auto row = static_cast<std::size_t>(y - rect.top());
        const uchar* mask = coverage.masks[static_cast<std::size_t>(current)].constScanLine(y - rect.top());
        const int left = x - rect.left();
        std::fill_n(pixels, count, 0);
        for (const auto& [first, end] : coverage.runs[static_cast<std::size_t>(current)][row]) {
            const int from = std::max(first, left);
            const int to = std::min(end, left + count);
            if (from >= to) {
                continue;
            }
            QRgb* run = pixels + (from - left);
            shade(y, rect.left() + from, to - from, run);
            for (int i = from; i < to; ++i) {
                if (mask[i] != 255) {
                    run[i - from] = coveredPixel(run[i - from], static_cast<std::uint8_t>(mask[i]));
                }
            }
        }
    });
    return true;
}

bool strokeCircle(QPainter& painter, RasterCaches& caches, QPointF centre, double radius, double width,
                  const QColor& color) {
    if (!available(painter)) {
        return false;
    }
    const QTransform device = toDevice(painter);
    if (std::abs(device.m11() - device.m22()) > 1e-9 * std::abs(device.m11())) {
        return false;
    }
    if (width <= 0 || color.alpha() == 0) {
        return true;
    }
    const double scale = std::abs(device.m11());
    const QPointF c = device.map(centre);
    // Coverage of a pixel whose centre lies at distance d: the part of a one-pixel band around d that
    // falls between the inner and the outer circle.
    const double outer = (radius + width / 2) * scale;
    const double inner = (radius - width / 2) * scale;
    const QRgb solid = qPremultiply(color.rgba());
    const auto shaded = [solid](double coverage) { return coveredPixel(solid, coverage); };

    // Strips of rows, each cut to the ring's left and right arcs (or its whole chord near the top and
    // bottom, where the arcs meet).
    QList<QRect> rects;
    const int first = static_cast<int>(std::floor(c.y() - outer - 1));
    const int last = static_cast<int>(std::ceil(c.y() + outer + 1));
    constexpr int rows = 16;
    for (int top = first; top <= last; top += rows) {
        const int bottom = std::min(last, top + rows - 1);
        const double nearest = top <= c.y() && c.y() <= bottom + 1
                                   ? 0
                                   : std::min(std::abs(top - c.y()), std::abs(bottom + 1 - c.y()));
        const double farthest = std::max(std::abs(top - c.y()), std::abs(bottom + 1 - c.y()));
        const double reach = halfChord(outer + 1, nearest);
        if (reach < 0) {
            continue;
        }
        const double hole = halfChord(inner - 1, farthest);
        const int left = static_cast<int>(std::floor(c.x() - reach));
        const int right = static_cast<int>(std::ceil(c.x() + reach));
        if (hole <= 1) {
            rects << QRect(QPoint(left, top), QPoint(right, bottom));
            continue;
        }
        rects << QRect(QPoint(left, top), QPoint(static_cast<int>(std::ceil(c.x() - hole)), bottom));
        rects << QRect(QPoint(static_cast<int>(std::floor(c.x() + hole)) + 1, top), QPoint(right, bottom));
    }
    drawRows(painter, caches, rects, [&](int y, int x, int count, QRgb* pixels) {
        const double dy = y + 0.5 - c.y();
        // Pixels whose coverage is surely 0 or 1 need no square root.
        const double clearOutside = halfChord(outer + 0.5, dy);
        const double fullOutside = halfChord(outer - 0.5, dy);
        const double fullInside = halfChord(inner + 0.5, dy);
        const double clearInside = halfChord(inner - 0.5, dy);
        for (int i = 0; i < count; ++i) {
            const double dx = std::abs(x + i + 0.5 - c.x());
            if (dx >= clearOutside || dx <= clearInside) {
                pixels[i] = 0;
            } else if (dx <= fullOutside && dx >= fullInside) {
                pixels[i] = solid;
            } else {
                const double d = std::sqrt(dx * dx + dy * dy);
                const double coverage =
                    std::clamp(outer - d + 0.5, 0.0, 1.0) - std::clamp(inner - d + 0.5, 0.0, 1.0);
                pixels[i] = coverage <= 0 ? 0 : shaded(std::min(coverage, 1.0));
            }
        }
    });
    return true;
}

} // namespace EffectRaster

namespace {

// floor and ceil to int, for coordinates well within the range of int: cheaper than the library calls
// that the baseline instruction set needs.
inline int floorToInt(double x) {
    const int i = static_cast<int>(x);
    return i > x ? i - 1 : i;
}

inline int ceilToInt(double x) {
    const int i = static_cast<int>(x);
    return i < x ? i + 1 : i;
}

// Antiderivative of clamp(u, 0, 1).
inline double rampIntegral(double u) {
    return u <= 0 ? 0 : u >= 1 ? u - 0.5 : u * u / 2;
}

// The part of the pixel column [x, x + 1) to the right of an edge that runs straight from `from` at
// the top of a piece of row to `to` at its bottom, averaged over the piece's height.
inline double rightOfEdge(int x, double from, double to) {
    const double low = std::min(from, to), high = std::max(from, to);
    if (x + 1 <= low) {
        return 0;
    }
    if (x >= high) {
        return 1;
    }
    if (x <= low && high <= x + 1) {
        return x + 1 - (from + to) / 2; // the edge stays within the pixel: a trapezoid
    }
    return (rampIntegral(x + 1 - from) - rampIntegral(x + 1 - to)) / (to - from);
}

// Source-over of a premultiplied colour onto a premultiplied pixel, rounding as x·a / 255 does.
inline QRgb over(QRgb source, QRgb destination) {
    const std::uint32_t rest = 255 - qAlpha(source);
    std::uint32_t rb = (destination & 0x00ff00ffu) * rest + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((destination >> 8) & 0x00ff00ffu) * rest + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return source + (rb | ag);
}

using PixelMath::coveredPixel;

void fillRun(QRgb* pixels, int count, QRgb color) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i colors = _mm_set1_epi32(static_cast<int>(color));
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), colors);
    }
#endif
    for (; i < count; ++i) {
        pixels[i] = color;
    }
}

void blendRun(QRgb* pixels, int count, QRgb color) {
    if (qAlpha(color) == 255) {
        fillRun(pixels, count, color);
        return;
    }
    if (color == 0) {
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i source = _mm_set1_epi32(static_cast<int>(color));
    const __m128i rest = _mm_set1_epi16(static_cast<short>(255 - qAlpha(color)));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i zero = _mm_setzero_si128();
    const auto multiply = [&](__m128i channels) {
        __m128i product = _mm_add_epi16(_mm_mullo_epi16(channels, rest), half);
        return _mm_srli_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(pixels + i);
        const __m128i destination = _mm_loadu_si128(at);
        const __m128i low = multiply(_mm_unpacklo_epi8(destination, zero));
        const __m128i high = multiply(_mm_unpackhi_epi8(destination, zero));
        _mm_storeu_si128(at, _mm_adds_epu8(source, _mm_packus_epi16(low, high)));
    }
#endif
    for (; i < count; ++i) {
        pixels[i] = over(color, pixels[i]);
    }
}

// One horizontal slice of a row of pixels through a shape: between two heights, with the edges
// running straight between their positions there (device pixels).
struct RowPiece {
    double height;
    double left0, left1, right0, right1;
};

// A shape's run in one row of a band: the pieces of the row it covers and its colour.
struct ShapeRow {
    int row = 0; // within the band
    std::size_t firstPiece = 0;
    std::size_t pieceCount = 0;
    QRgb color = 0;
    int first = 0; // leftmost and one past the rightmost pixel touched
    int end = 0;
};

// The band image and the rows and pieces of a band, kept between calls so that their memory is not
// allocated again for every frame.
struct RowShapeScratch {
    QImage band;
    std::vector<ShapeRow> shapeRows;
    std::vector<RowPiece> pieces;
};

// Composes one shape row onto `pixels`, which hold the device pixels from column `origin` on, no
// further than column `limit`. On a `fresh` row nothing has been drawn yet: the row is cleared first,
// and the shape's pixels are written rather than blended.
void composeRow(const ShapeRow& row, std::span<const RowPiece> pieces, QRgb* pixels, int origin, int limit,
                bool fresh) {
    if (pieces.size() == 1) {
        // The common case, one piece whose edges do not share a pixel: the left edge's pixels, the run
        // between the edges, the right edge's pixels.
        const RowPiece& piece = pieces.front();
        const int first = std::max(row.first, origin);
        const int end = std::min(row.end, limit);
        const int leftEnd = std::clamp(ceilToInt(std::max(piece.left0, piece.left1)), first, end);
        const int rightStart = std::clamp(floorToInt(std::min(piece.right0, piece.right1)), first, end);
        if (leftEnd <= rightStart) {
            const QRgb innerColor =
                piece.height >= 1 - 1e-9 ? row.color : coveredPixel(row.color, piece.height);
            QRgb* at = pixels - origin;
            if (fresh) {
                fillRun(pixels, first - origin, 0);
                for (int x = first; x < leftEnd; ++x) {
                    at[x] = coveredPixel(row.color, piece.height * rightOfEdge(x, piece.left0, piece.left1));
                }
                fillRun(at + leftEnd, rightStart - leftEnd, innerColor);
                for (int x = rightStart; x < end; ++x) {
                    at[x] = coveredPixel(row.color,
                                         piece.height * (1 - rightOfEdge(x, piece.right0, piece.right1)));
                }
                fillRun(at + end, limit - end, 0);
                return;
            }
            for (int x = first; x < leftEnd; ++x) {
                at[x] = over(coveredPixel(row.color, piece.height * rightOfEdge(x, piece.left0, piece.left1)),
                             at[x]);
            }
            blendRun(at + leftEnd, rightStart - leftEnd, innerColor);
            for (int x = rightStart; x < end; ++x) {
                at[x] = over(
                    coveredPixel(row.color, piece.height * (1 - rightOfEdge(x, piece.right0, piece.right1))),
                    at[x]);
            }
            return;
        }
    }
    double leftLeast = -1e300, rightLeast = 1e300;
    double height = 0;
    for (const RowPiece& piece : pieces) {
        leftLeast = std::max({leftLeast, piece.left0, piece.left1});
        rightLeast = std::min({rightLeast, piece.right0, piece.right1});
        height += piece.height;
    }
    const auto coverageAt = [&](int x) {
        double coverage = 0;
        for (const RowPiece& piece : pieces) {
            coverage += piece.height * (rightOfEdge(x, piece.left0, piece.left1) -
                                        rightOfEdge(x, piece.right0, piece.right1));
        }
        return coverage;
    };
    const int first = std::max(row.first, origin);
    const int end = std::min(row.end, limit);
    // Pixels between the edges are covered over the whole height: one colour for the run.
    const int inner = ceilToInt(std::clamp<double>(leftLeast, first, end));
    const int innerEnd = std::max(inner, floorToInt(std::clamp<double>(rightLeast, first, end)));
    const QRgb innerColor = height >= 1 - 1e-9 ? row.color : coveredPixel(row.color, height);
    if (fresh) {
        fillRun(pixels, first - origin, 0);
        for (int x = first; x < inner; ++x) {
            pixels[x - origin] = coveredPixel(row.color, coverageAt(x));
        }
        fillRun(pixels + (inner - origin), innerEnd - inner, innerColor);
        for (int x = innerEnd; x < end; ++x) {
            pixels[x - origin] = coveredPixel(row.color, coverageAt(x));
        }
        fillRun(pixels + (end - origin), limit - end, 0);
        return;
    }
    for (int x = first; x < inner; ++x) {
        pixels[x - origin] = over(coveredPixel(row.color, coverageAt(x)), pixels[x - origin]);
    }
    blendRun(pixels + (inner - origin), innerEnd - inner, innerColor);
    for (int x = innerEnd; x < end; ++x) {
        pixels[x - origin] = over(coveredPixel(row.color, coverageAt(x)), pixels[x - origin]);
    }
}

} // namespace

namespace EffectRaster {

bool fillRowShapes(QPainter& painter, RasterCaches& caches, const QList<RowShape>& shapes) {
    if (!available(painter) || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return false;
    }
    const QTransform device = toDevice(painter);
    const double sx = device.m11(), sy = device.m22(), dx = device.dx(), dy = device.dy();
    if (sx <= 0 || sy <= 0) {
        return false;
    }
    const double toLogicalY = 1 / sy;
    const QPaintDevice* target = painter.device();
    const double ratio = target->devicePixelRatioF();
    const int deviceWidth = static_cast<int>(target->width() * ratio);
    const int deviceHeight = static_cast<int>(target->height() * ratio);
    // The painter's opacity goes into every colour, so that the shapes compose as if each were
    // drawn on its own.
    const double opacity = painter.opacity();

    struct Extent {
        double top, bottom; // device rows
        QList<double> corners;
    };
    std::vector<Extent> extents;
    extents.reserve(static_cast<std::size_t>(shapes.size()));
    int firstRow = deviceHeight, endRow = 0;
    for (const RowShape& shape : shapes) {
        Extent extent{
            std::max(0.0, sy * shape.top + dy), std::min<double>(deviceHeight, sy * shape.bottom + dy), {}};
        for (const double corner : shape.corners) {
            const double y = sy * corner + dy;
            if (y > extent.top && y < extent.bottom) {
                extent.corners << y;
            }
        }
        std::sort(extent.corners.begin(), extent.corners.end());
        if (extent.top < extent.bottom) {
            firstRow = std::min(firstRow, static_cast<int>(std::floor(extent.top)));
            endRow = std::max(endRow, static_cast<int>(std::ceil(extent.bottom)));
        }
        extents.push_back(std::move(extent));
    }
    if (firstRow >= endRow || deviceWidth <= 0) {
        return true;
    }

    // Rows per image: about a quarter of a megabyte, so that the image stays in the cache.
    const int bandRows = std::clamp(65536 / deviceWidth, 4, 32);
    RowShapeScratch& scratch = caches.kept<RowShapeScratch>();
    QImage& band = scratch.band;
    if (band.width() < deviceWidth || band.height() < bandRows) {
        band = QImage(std::max(band.width(), deviceWidth), std::max(band.height(), bandRows),
                      QImage::Format_ARGB32_Premultiplied);
    }
    std::vector<ShapeRow>& shapeRows = scratch.shapeRows;
    std::vector<RowPiece>& pieces = scratch.pieces;

    painter.save();
    painter.resetTransform();
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.setOpacity(1);
    for (int top = firstRow; top < endRow; top += bandRows) {
        const int height = std::min(bandRows, endRow - top);
        int left = deviceWidth, right = 0;
        shapeRows.clear();
        pieces.clear();
        for (qsizetype s = 0; s < shapes.size(); ++s) {
            const RowShape& shape = shapes.at(s);
            const Extent& extent = extents[static_cast<std::size_t>(s)];
            const int from = std::max(top, static_cast<int>(std::floor(extent.top)));
            const int to = std::min(top + height, static_cast<int>(std::ceil(extent.bottom)));
            if (from >= to) {
                continue;
            }
            const auto edgesAt = [&](double y) {
                const auto [l, r] = shape.edges((y - dy) * toLogicalY);
                return std::pair{sx * l + dx, sx * r + dx};
            };
            double y0 = std::max<double>(from, extent.top);
            auto edges0 = edgesAt(y0);
            for (int y = from; y < to; ++y) {
                ShapeRow row{y - top, pieces.size(), 0, 0, 0, 0};
                const double rowEnd = std::min<double>(y + 1, extent.bottom);
                double leftMost = 1e300, rightMost = -1e300;
                const auto addPiece = [&](double y1) {
                    const auto edges1 = edgesAt(y1);
                    const auto holds = [](std::pair<double, double> edges) {
                        return std::isfinite(edges.first) && std::isfinite(edges.second) &&
                               edges.first < edges.second;
                    };
                    const auto misses = [](std::pair<double, double> edges) {
                        return !std::isfinite(edges.first) || !std::isfinite(edges.second) ||
                               edges.first > edges.second;
                    };
                    // A piece that holds nothing at either end is left out. An end that misses the
                    // shape (a tip met exactly, or just missed by rounding) narrows to a point.
                    if (y1 > y0 && (holds(edges0) || holds(edges1))) {
                        auto start = edges0, finish = edges1;
                        const double nudge = (y1 - y0) * 1e-6;
                        if (misses(start)) {
                            start = edgesAt(y0 + nudge);
                        } else if (misses(finish)) {
                            finish = edgesAt(y1 - nudge);
                        }
                        if (misses(start)) {
                            const double middle = (finish.first + finish.second) / 2;
                            start = {middle, middle};
                        } else if (misses(finish)) {
                            const double middle = (start.first + start.second) / 2;
                            finish = {middle, middle};
                        }
                        pieces.push_back({y1 - y0, start.first, finish.first, start.second, finish.second});
                        ++row.pieceCount;
                        leftMost = std::min({leftMost, start.first, finish.first});
                        rightMost = std::max({rightMost, start.second, finish.second});
                    }
                    y0 = y1;
                    edges0 = edges1;
                };
                for (const double corner : extent.corners) {
                    if (corner > y0 && corner < rowEnd) {
                        addPiece(corner);
                    }
                }
                addPiece(rowEnd);
                row.first = floorToInt(std::clamp<double>(leftMost, 0, deviceWidth));
                row.end = ceilToInt(std::clamp<double>(rightMost, 0, deviceWidth));
                QRgb color = row.first < row.end ? shape.color((y + 0.5 - dy) * toLogicalY) : 0;
                if (opacity < 1) {
                    color = coveredPixel(color, opacity);
                }
                if (color == 0) {
                    pieces.resize(row.firstPiece);
                    continue;
                }
                row.color = color;
                left = std::min(left, row.first);
                right = std::max(right, row.end);
                shapeRows.push_back(row);
            }
        }
        if (left >= right) {
            continue;
        }
        std::array<bool, 32> fresh{};
        fresh.fill(true);
        for (const ShapeRow& row : shapeRows) {
            auto& rowFresh = fresh[static_cast<std::size_t>(row.row)];
            composeRow(row, std::span<const RowPiece>(pieces).subspan(row.firstPiece, row.pieceCount),
                       reinterpret_cast<QRgb*>(band.scanLine(row.row)), left, right, rowFresh);
            rowFresh = false;
        }
        for (int y = 0; y < height; ++y) {
            if (fresh[static_cast<std::size_t>(y)]) {
                fillRun(reinterpret_cast<QRgb*>(band.scanLine(y)), right - left, 0);
            }
        }
        painter.drawImage(QPointF(left, top), band, QRectF(0, 0, right - left, height));
    }
    painter.restore();
    return true;
}

} // namespace EffectRaster
