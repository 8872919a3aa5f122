#include "alerts/raster/EffectFilters.h"

#include "alerts/raster/EffectRaster.h"
#include "alerts/raster/RasterCaches.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Blurring at 1/scale resolution keeps at least this standard deviation in the small image, which is
// smooth enough for bilinear scaling back up to show no steps.
constexpr double smallestReducedSigma = 2.0;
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

QRect roundedDeviceRect(const QPainter& painter, const QRectF& rect);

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
    layer.target = roundedDeviceRect(painter, reach);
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

// Two premultiplied pixels mixed as a·(256 − weight) + b·weight, weight in 0…256, each channel rounded.
inline QRgb mix(QRgb a, QRgb b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t rb = ((a & 0x00ff00ffu) * keep + (b & 0x00ff00ffu) * weight + 0x00800080u) >> 8;
    const std::uint32_t ag =
        ((a >> 8) & 0x00ff00ffu) * keep + ((b >> 8) & 0x00ff00ffu) * weight + 0x00800080u;
    return (rb & 0x00ff00ffu) | (ag & 0xff00ff00u);
}

// Pixel `index` of the layer and its weight towards the next one, for a sample at `position` (in layer
// pixels, 8 fraction bits), held at the layer's edge.
struct Sample {
    int index;
    std::uint32_t weight;
};

inline Sample sampleAt(std::int64_t position, int size) {
    const auto index = static_cast<int>(position >> 8);
    if (index < 0) {
        return {0, 0};
    }
    if (index >= size - 1) {
        return {size - 1, 0};
    }
    return {index, static_cast<std::uint32_t>(position & 0xff)};
}

// Mixes two rows of premultiplied pixels as mix() does; a null row is transparent.
void mixRows(const QRgb* upper, const QRgb* lower, std::uint32_t weight, QRgb* out, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i take = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i half = _mm_set1_epi16(128);
    const auto load = [zero](const QRgb* row, int index) {
        return row == nullptr ? zero : _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + index));
    };
    // Eight channels at a time in 16 bits: 255·256 + 128 still fits.
    const auto blend = [&](__m128i a, __m128i b) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)), half), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i a = load(upper, i);
        const __m128i b = load(lower, i);
        const __m128i low = blend(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = blend(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) {
        out[i] = mix(upper == nullptr ? 0 : upper[i], lower == nullptr ? 0 : lower[i], weight);
    }
}

// Draws `target` (device pixels) of a layer back, shifted by `deviceOffset`, scaled up bilinearly with
// samples at pixel centres as QPainter's smooth scaling takes them. Computed here: Qt's scaled image
// drawing runs through generic per-pixel code and hands every large draw to its thread pool, which
// costs more than the scaling. Each layer row is widened once; device rows mix the two nearest.
// Two widened layer rows and the layer columns of each device column, kept between calls.
struct WideRow {
    int index = -1;
    bool empty = true;
    std::vector<QRgb> pixels;
};

// The two layer columns each device column mixes, and the weight of the second.
struct Columns {
    int index;
    int next;
    std::uint32_t weight;
};

struct CompositeScratch {
    WideRow wide[2];
    std::vector<Columns> columns;
};

void compositeRows(QPainter& painter, RasterCaches& caches, const Layer& layer, const QRect& target,
                   QPointF deviceOffset) {
    const QRect area = target.translated(qRound(deviceOffset.x()), qRound(deviceOffset.y()));
    const QImage& image = layer.image;
    const int width = image.width();
    const int height = image.height();
    const double inverse = 1.0 / layer.scale;
    constexpr double fraction = 256;
    // Layer position of the centre of device pixel (x, y) is (u0 + x / scale, v0 + y / scale).
    const double u0 = (0.5 - deviceOffset.x() - layer.origin.x()) * inverse - 0.5;
    const double v0 = (0.5 - deviceOffset.y() - layer.origin.y()) * inverse - 0.5;
    // Positions with 16 fraction bits, so that stepping by a third or a fifth does not drift.
    const auto uStep = static_cast<std::int64_t>(std::llround(inverse * fraction * 256));
    const std::int64_t uStart = std::llround((u0 + area.left() * inverse) * fraction * 256);

    CompositeScratch& scratch = caches.kept<CompositeScratch>();
    WideRow(&wide)[2] = scratch.wide;
    for (WideRow& row : wide) {
        row.index = -1;
        row.pixels.resize(static_cast<std::size_t>(area.width()));
    }
    std::vector<Columns>& columns = scratch.columns;
    columns.resize(static_cast<std::size_t>(area.width()));
    std::int64_t u = uStart;
    for (Columns& column : columns) {
        const Sample sample = sampleAt(u >> 8, width);
        column = {sample.index, std::min(sample.index + 1, width - 1), sample.weight};
        u += uStep;
    }
    const auto widened = [&](int index) -> const WideRow& {
        WideRow& row = wide[index & 1];
        if (row.index == index) {
            return row;
        }
        row.index = index;
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(index));
        row.empty = std::all_of(line, line + width, [](QRgb pixel) { return pixel == 0; });
        if (row.empty) {
            return row;
        }
        for (std::size_t i = 0; i < row.pixels.size(); ++i) {
            const QRgb a = line[columns[i].index];
            const QRgb b = line[columns[i].next];
            row.pixels[i] = a == b ? a : mix(a, b, columns[i].weight);
        }
        return row;
    };
    EffectRaster::drawRows(painter, caches, {area}, [&](int y, int x, int count, QRgb* pixels) {
        const Sample sample = sampleAt(std::llround((v0 + y * inverse) * fraction), height);
        const WideRow& upper = widened(sample.index);
        const WideRow& lower = widened(std::min(sample.index + 1, height - 1));
        const auto offset = static_cast<std::size_t>(x - area.left());
        if (upper.empty && (lower.empty || sample.weight == 0)) {
            std::fill_n(pixels, count, 0);
        } else if (sample.weight == 0) {
            std::copy_n(upper.pixels.data() + offset, count, pixels);
        } else {
            mixRows(upper.empty ? nullptr : upper.pixels.data() + offset,
                    lower.empty ? nullptr : lower.pixels.data() + offset, sample.weight, pixels, count);
        }
    });
}

// Draws `target` (device pixels) of the layer back onto the painter, shifted by `deviceOffset`.
void composite(QPainter& painter, RasterCaches& caches, const Layer& layer, const QRect& target,
               QPointF deviceOffset) {
    if (EffectRaster::available(painter)) {
        compositeRows(painter, caches, layer, target, deviceOffset);
        return;
    }
    const QRectF source((target.left() - layer.origin.x()) / static_cast<double>(layer.scale),
                        (target.top() - layer.origin.y()) / static_cast<double>(layer.scale),
                        target.width() / static_cast<double>(layer.scale),
                        target.height() / static_cast<double>(layer.scale));
    painter.save();
    painter.resetTransform();
    const QTransform toLogical = painter.deviceTransform().inverted();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, layer.scale > 1);
    painter.drawImage(toLogical.mapRect(QRectF(target).translated(deviceOffset)), layer.image, source);
    painter.restore();
}

void composite(QPainter& painter, RasterCaches& caches, const Layer& layer, QPointF deviceOffset) {
    composite(painter, caches, layer, layer.target, deviceOffset);
}

// A logical rectangle in device pixels, each edge rounded, so that rectangles sharing an edge share
// it in device pixels too.
QRect roundedDeviceRect(const QPainter& painter, const QRectF& rect) {
    const QRectF device = painter.deviceTransform().mapRect(rect);
    return QRect(QPoint(qRound(device.left()), qRound(device.top())),
                 QPoint(qRound(device.right()) - 1, qRound(device.bottom()) - 1));
}

// Weights of a Gaussian in 1/256ths that add up to exactly 256, so that a sum of weighted bytes stays
// within 16 bits.
std::vector<std::uint16_t> gaussianKernel(double sigma) {
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> weights(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double weight = std::exp(-(i * i) / (2 * sigma * sigma));
        weights[static_cast<std::size_t>(i + radius)] = weight;
        sum += weight;
    }
    constexpr std::int64_t unity = 256;
    std::vector<std::uint16_t> kernel(weights.size());
    std::int64_t total = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const std::int64_t weight = std::lround(weights[i] / sum * unity);
        kernel[i] = static_cast<std::uint16_t>(weight);
        total += weight;
    }
    kernel[static_cast<std::size_t>(radius)] = static_cast<std::uint16_t>(
        static_cast<std::int64_t>(kernel[static_cast<std::size_t>(radius)]) + unity - total);
    return kernel;
}

// Adds `weight` times each byte of `source` to `sums`.
inline void accumulate(std::uint16_t* sums, const std::uint8_t* source, std::uint16_t weight,
                       std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<short>(weight));
    for (; i + 16 <= count; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        auto* low = reinterpret_cast<__m128i*>(sums + i);
        auto* high = reinterpret_cast<__m128i*>(sums + i + 8);
        _mm_storeu_si128(low, _mm_add_epi16(_mm_loadu_si128(low),
                                            _mm_mullo_epi16(_mm_unpacklo_epi8(bytes, zero), factor)));
        _mm_storeu_si128(high, _mm_add_epi16(_mm_loadu_si128(high),
                                             _mm_mullo_epi16(_mm_unpackhi_epi8(bytes, zero), factor)));
    }
#endif
    for (; i < count; ++i) {
        sums[i] = static_cast<std::uint16_t>(sums[i] + source[i] * weight);
    }
}

// Writes the sums divided by 256, rounded.
inline void store(std::uint8_t* target, const std::uint16_t* sums, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i half = _mm_set1_epi16(128);
    for (; i + 16 <= count; i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i),
                         _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(low, half), 8),
                                          _mm_srli_epi16(_mm_add_epi16(high, half), 8)));
    }
#endif
    for (; i < count; ++i) {
        target[i] = static_cast<std::uint8_t>((sums[i] + 128) >> 8);
    }
}

inline bool allZero(const std::uint8_t* bytes, std::size_t count) {
    return std::all_of(bytes, bytes + count, [](std::uint8_t byte) { return byte == 0; });
}

// The separable blur over rows of premultiplied channels: each pass weighs whole rows (or whole rows
// shifted by a pixel) at once. Rows that are entirely transparent are skipped.
void blurBytes(std::uint8_t* pixels, int width, int height, qsizetype bytesPerLine, int channels,
               const std::vector<std::uint16_t>& kernel) {
    const int radius = static_cast<int>(kernel.size() / 2);
    const auto rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    const auto margin = static_cast<std::size_t>(radius) * static_cast<std::size_t>(channels);
    std::vector<std::uint16_t> sums(rowBytes);
    std::vector<std::uint8_t> padded(rowBytes + 2 * margin, 0);
    std::vector<bool> empty(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels + y * bytesPerLine;
        empty[static_cast<std::size_t>(y)] = allZero(row, rowBytes);
        if (empty[static_cast<std::size_t>(y)]) {
            continue;
        }
        std::copy_n(row, rowBytes, padded.data() + margin);
        std::fill(sums.begin(), sums.end(), 0);
        for (std::size_t j = 0; j < kernel.size(); ++j) {
            accumulate(sums.data(), padded.data() + j * static_cast<std::size_t>(channels), kernel[j],
                       rowBytes);
        }
        store(row, sums.data(), rowBytes);
    }
    // The vertical pass reads the rows as the horizontal pass left them.
    std::vector<std::uint8_t> source(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels + y * bytesPerLine, rowBytes,
                    source.data() + static_cast<std::size_t>(y) * rowBytes);
    }
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        bool touched = false;
        for (int j = -radius; j <= radius; ++j) {
            const int from = y + j;
            if (from < 0 || from >= height || empty[static_cast<std::size_t>(from)]) {
                continue;
            }
            accumulate(sums.data(), source.data() + static_cast<std::size_t>(from) * rowBytes,
                       kernel[static_cast<std::size_t>(j + radius)], rowBytes);
            touched = true;
        }
        std::uint8_t* row = pixels + y * bytesPerLine;
        if (touched) {
            store(row, sums.data(), rowBytes);
        } else {
            std::fill_n(row, rowBytes, 0);
        }
    }
}

// The shadow of a layer: its coverage blurred (one channel instead of four), then given the shadow's
// colour. Blurring is linear, so this is the same as blurring the layer painted in that colour.
void castShadow(QImage& image, const QColor& color, double sigma) {
    const int width = image.width();
    const int height = image.height();
    QImage coverage(width, height, QImage::Format_Alpha8);
    for (int y = 0; y < height; ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* target = coverage.scanLine(y);
        for (int x = 0; x < width; ++x) {
            target[x] = static_cast<uchar>(qAlpha(source[x]));
        }
    }
    EffectFilters::gaussianBlur(coverage, sigma);
    const QRgb solid = qPremultiply(color.rgba());
    for (int y = 0; y < height; ++y) {
        const uchar* source = coverage.constScanLine(y);
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            target[x] = PixelMath::coveredPixel(solid, source[x]);
        }
    }
}

} // namespace

namespace EffectFilters {

void gaussianBlur(QImage& image, double sigma) {
    if (sigma <= 0 || image.isNull()) {
        return;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_Alpha8) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const int channels = image.format() == QImage::Format_Alpha8 ? 1 : 4;
    blurBytes(image.bits(), image.width(), image.height(), image.bytesPerLine(), channels,
              gaussianKernel(sigma));
}

void drawBlurred(QPainter& painter, RasterCaches& caches, const QList<QRectF>& reach, double radius,
                 const Painting& paint) {
    const double sigma = radius * deviceScale(painter.deviceTransform());
    const int scale = reductionFor(sigma);
    const double margin = std::ceil(3 * sigma) + 2 * scale;
    for (const QRectF& area : reach) {
        if (area.isEmpty()) {
            continue;
        }
        Layer layer = renderLayer(painter, area, margin, scale, paint);
        gaussianBlur(layer.image, sigma / scale);
        composite(painter, caches, layer, QPointF());
    }
}

void drawWithShadow(QPainter& painter, RasterCaches& caches, const QList<QRectF>& reach,
                    const QColor& shadowColor, double radius, QPointF offset, const Painting& paint) {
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
        castShadow(layer.image, shadowColor, sigma / scale);
        composite(painter, caches, layer, deviceOffset);
    }
    paint(painter);
}

void drawReduced(QPainter& painter, RasterCaches& caches, const QList<QRectF>& pieces, int reduction,
                 const Painting& paint) {
    QRectF reach;
    for (const QRectF& piece : pieces) {
        reach = reach.united(piece);
    }
    if (reach.isEmpty()) {
        return;
    }
    const int scale = std::clamp(reduction, 1, largestReduction);
    const Layer layer = renderLayer(painter, reach, 2 * scale, scale, paint);
    for (const QRectF& piece : pieces) {
        composite(painter, caches, layer, roundedDeviceRect(painter, piece), QPointF());
    }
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
