#include "alerts/EffectRaster.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Rows per image: small enough that Qt blends each image on the calling thread, in one go.
constexpr int stripRows = 32;

// Half the width of the disc of radius r on a row dy from its centre; −1 where the row misses it.
inline double halfChord(double r, double dy) {
    const double square = r * r - dy * dy;
    return r > 0 && square > 0 ? std::sqrt(square) : -1;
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
    const auto shaded = [solid](double coverage) {
        const int a = static_cast<int>(coverage * 256 + 0.5);
        const std::uint32_t rb = ((solid & 0x00ff00ffu) * static_cast<std::uint32_t>(a) >> 8) & 0x00ff00ffu;
        const std::uint32_t ag = (((solid >> 8) & 0x00ff00ffu) * static_cast<std::uint32_t>(a)) & 0xff00ff00u;
        return static_cast<QRgb>(rb | ag);
    };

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
