#include "alerts/EffectRaster.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace {

// Rows per image: small enough that Qt blends each image on the calling thread, in one go.
constexpr int stripRows = 32;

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
// (a line and the blur layers of four edges), and one view per screen draws it: room for four screens.
const Coverage& coverageOf(const QPainterPath& path, const QTransform& device, const QList<QRect>& rects) {
    constexpr std::size_t kept = 20;
    thread_local std::list<Coverage> cache;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->device == device && it->rects == rects && it->path == path) {
            cache.splice(cache.begin(), cache, it);
            return cache.front();
        }
    }
    cache.push_front(computeCoverage(path, device, rects));
    if (cache.size() > kept) {
        cache.pop_back();
    }
    return cache.front();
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

void drawRows(QPainter& painter, const QList<QRect>& deviceRects, const RowShader& shade) {
    const QPaintDevice* device = painter.device();
    const double ratio = device->devicePixelRatioF();
    const QRect deviceArea(0, 0, static_cast<int>(device->width() * ratio),
                           static_cast<int>(device->height() * ratio));
    // One scratch image, reused for every strip of every call on this thread.
    thread_local QImage strip;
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

bool fillPath(QPainter& painter, const QPainterPath& path, const QList<QRectF>& cover,
              const RowShader& shade) {
    if (!available(painter)) {
        return false;
    }
    const QTransform device = toDevice(painter);
    const Coverage& coverage = coverageOf(path, device, deviceRectsCovering(device, cover));
    qsizetype current = 0;
    drawRows(painter, coverage.rects, [&](int y, int x, int count, QRgb* pixels) {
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

bool strokeCircle(QPainter& painter, QPointF centre, double radius, double width, const QColor& color) {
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
    drawRows(painter, rects, [&](int y, int x, int count, QRgb* pixels) {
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
