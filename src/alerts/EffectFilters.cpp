#include "alerts/EffectFilters.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Blurring at 1/scale resolution keeps at least this standard deviation in the small image, which is
// smooth enough for bilinear scaling back up to show no steps.
constexpr double smallestReducedSigma = 2.5;
constexpr int largestReduction = 8;

struct Layer {
    QImage image;
    QPoint origin; // device pixel of the image's top-left corner
    int scale = 1;
    QRect target; // device pixels to composite
};

double deviceScale(const QTransform& transform) {
    return std::sqrt(std::abs(transform.determinant()));
}

int reductionFor(double deviceSigma) {
    return std::clamp(static_cast<int>(deviceSigma / smallestReducedSigma), 1, largestReduction);
}

// Renders `paint` into an image covering the device area of `reach` grown by `margin` device pixels.
// The image grid is aligned to multiples of the reduction so that neighbouring strips rasterise the
// shape identically and meet without a seam.
Layer renderLayer(const QPainter& painter, const QRectF& reach, double margin, int scale,
                  const EffectFilters::Painting& paint) {
    const QTransform device = painter.deviceTransform();
    const QRectF deviceReach = device.mapRect(reach);
    const QRectF source = deviceReach.adjusted(-margin, -margin, margin, margin);
    const int left = static_cast<int>(std::floor(source.left() / scale)) * scale;
    const int top = static_cast<int>(std::floor(source.top() / scale)) * scale;
    const int right = static_cast<int>(std::ceil(source.right() / scale)) * scale;
    const int bottom = static_cast<int>(std::ceil(source.bottom() / scale)) * scale;

    Layer layer;
    layer.origin = QPoint(left, top);
    layer.scale = scale;
    // Rounding each edge (rather than growing outwards) lets neighbouring strips share their boundary
    // row exactly, with no row composited twice.
    layer.target = QRect(QPoint(qRound(deviceReach.left()), qRound(deviceReach.top())),
                         QPoint(qRound(deviceReach.right()) - 1, qRound(deviceReach.bottom()) - 1));
    layer.image = QImage(std::max(1, (right - left) / scale), std::max(1, (bottom - top) / scale),
                         QImage::Format_ARGB32_Premultiplied);
    layer.image.fill(Qt::transparent);
    QPainter offscreen(&layer.image);
    offscreen.setRenderHints(painter.renderHints());
    // At a reduced resolution shapes land on fractional pixels; without antialiasing they would snap
    // and lose or gain area.
    offscreen.setRenderHint(QPainter::Antialiasing,
                            painter.testRenderHint(QPainter::Antialiasing) || scale > 1);
    offscreen.setTransform(device * QTransform::fromTranslate(-left, -top) *
                           QTransform::fromScale(1.0 / scale, 1.0 / scale));
    paint(offscreen);
    return layer;
}

// Draws the layer's target area back onto the painter, shifted by `deviceOffset`.
void composite(QPainter& painter, const Layer& layer, QPointF deviceOffset) {
    const QRectF target = QRectF(layer.target).translated(deviceOffset);
    const QRectF source((layer.target.left() - layer.origin.x()) / static_cast<double>(layer.scale),
                        (layer.target.top() - layer.origin.y()) / static_cast<double>(layer.scale),
                        layer.target.width() / static_cast<double>(layer.scale),
                        layer.target.height() / static_cast<double>(layer.scale));
    painter.save();
    painter.resetTransform();
    const QTransform toLogical = painter.deviceTransform().inverted();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, layer.scale > 1);
    painter.drawImage(toLogical.mapRect(target), layer.image, source);
    painter.restore();
}

std::vector<std::uint32_t> gaussianKernel(double sigma) {
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> weights(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double weight = std::exp(-(i * i) / (2 * sigma * sigma));
        weights[static_cast<std::size_t>(i + radius)] = weight;
        sum += weight;
    }
    constexpr std::uint32_t unity = 1u << 16;
    std::vector<std::uint32_t> kernel(weights.size());
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        kernel[i] = static_cast<std::uint32_t>(std::lround(weights[i] / sum * unity));
        total += kernel[i];
    }
    kernel[static_cast<std::size_t>(radius)] += unity - total; // exact normalisation
    return kernel;
}

// One pass of the separable blur: `count` lines of `length` pixels; `stride` steps along a line and
// `lineStride` from one line to the next.
void blurPass(const std::uint32_t* in, std::uint32_t* out, int count, int length, int stride, int lineStride,
              const std::vector<std::uint32_t>& kernel) {
    const int radius = static_cast<int>(kernel.size() / 2);
    for (int line = 0; line < count; ++line) {
        const std::uint32_t* source = in + static_cast<std::ptrdiff_t>(line) * lineStride;
        std::uint32_t* target = out + static_cast<std::ptrdiff_t>(line) * lineStride;
        for (int i = 0; i < length; ++i) {
            std::uint32_t a = 0, r = 0, g = 0, b = 0;
            const int from = std::max(0, i - radius);
            const int to = std::min(length - 1, i + radius);
            for (int j = from; j <= to; ++j) {
                const std::uint32_t pixel = source[static_cast<std::ptrdiff_t>(j) * stride];
                if (pixel == 0) {
                    continue;
                }
                const std::uint32_t weight = kernel[static_cast<std::size_t>(j - i + radius)];
                a += (pixel >> 24) * weight;
                r += ((pixel >> 16) & 0xff) * weight;
                g += ((pixel >> 8) & 0xff) * weight;
                b += (pixel & 0xff) * weight;
            }
            constexpr std::uint32_t half = 1u << 15;
            target[static_cast<std::ptrdiff_t>(i) * stride] = (((a + half) >> 16) << 24) |
                                                              (((r + half) >> 16) << 16) |
                                                              (((g + half) >> 16) << 8) | ((b + half) >> 16);
        }
    }
}

} // namespace

namespace EffectFilters {

void gaussianBlur(QImage& image, double sigma) {
    if (sigma <= 0 || image.isNull()) {
        return;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const auto kernel = gaussianKernel(sigma);
    const int width = image.width();
    const int height = image.height();
    const int rowStride = static_cast<int>(image.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    std::vector<std::uint32_t> between(static_cast<std::size_t>(rowStride) *
                                       static_cast<std::size_t>(height));
    blurPass(pixels, between.data(), height, width, 1, rowStride, kernel);
    blurPass(between.data(), pixels, width, height, rowStride, 1, kernel);
}

void drawBlurred(QPainter& painter, const QList<QRectF>& reach, double radius, const Painting& paint) {
    const double sigma = radius * deviceScale(painter.deviceTransform());
    const int scale = reductionFor(sigma);
    const double margin = std::ceil(3 * sigma) + 2 * scale;
    for (const QRectF& area : reach) {
        if (area.isEmpty()) {
            continue;
        }
        Layer layer = renderLayer(painter, area, margin, scale, paint);
        gaussianBlur(layer.image, sigma / scale);
        composite(painter, layer, QPointF());
    }
}

void drawWithShadow(QPainter& painter, const QList<QRectF>& reach, const QColor& shadowColor, double radius,
                    QPointF offset, const Painting& paint) {
    const QTransform device = painter.deviceTransform();
    const double sigma = radius / 2 * deviceScale(device);
    const int scale = reductionFor(sigma);
    const double margin = std::ceil(3 * sigma) + 2 * scale;
    const QPointF deviceOffset = device.map(offset) - device.map(QPointF());
    for (const QRectF& area : reach) {
        if (area.isEmpty()) {
            continue;
        }
        // The shadow is drawn from where the shape sits, so render the area it is shifted from.
        Layer layer = renderLayer(painter, area.translated(-offset), margin, scale, paint);
        {
            QPainter tint(&layer.image);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(layer.image.rect(), shadowColor);
        }
        gaussianBlur(layer.image, sigma / scale);
        composite(painter, layer, deviceOffset);
    }
    paint(painter);
}

void drawReduced(QPainter& painter, const QPainterPath& shape, int reduction, const Painting& paint) {
    const QRectF reach = shape.boundingRect();
    if (reach.isEmpty()) {
        return;
    }
    const int scale = std::clamp(reduction, 1, largestReduction);
    const Layer layer = renderLayer(painter, reach, 2 * scale, scale, paint);
    const QTransform device = painter.deviceTransform();
    painter.save();
    painter.resetTransform();
    const QTransform toLogical = painter.deviceTransform().inverted();
    // The small image as a texture: its pixel (u, v) lies at device origin + scale·(u, v). Filling the
    // shape with it samples only the pixels inside the shape.
    QBrush texture(layer.image);
    texture.setTransform(QTransform::fromScale(scale, scale) *
                         QTransform::fromTranslate(layer.origin.x(), layer.origin.y()) * toLogical);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale > 1);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.fillPath(toLogical.map(device.map(shape)), texture);
    painter.restore();
}

QList<QRectF> edgeBand(const QRectF& bounds, double thickness) {
    if (2 * thickness >= std::min(bounds.width(), bounds.height())) {
        return {bounds};
    }
    const double t = thickness;
    return {QRectF(bounds.left(), bounds.top(), bounds.width(), t),
            QRectF(bounds.left(), bounds.bottom() - t, bounds.width(), t),
            QRectF(bounds.left(), bounds.top() + t, t, bounds.height() - 2 * t),
            QRectF(bounds.right() - t, bounds.top() + t, t, bounds.height() - 2 * t)};
}

} // namespace EffectFilters
