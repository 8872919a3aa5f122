#pragma once

#include "alerts/EffectDrawing.h"
#include "alerts/raster/RasterCaches.h"
#include "common/Colors.h"

#include <QImage>
#include <QList>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <vector>

// Draws one frame of a built-in effect on a transparent canvas, for pixel probes. The canvas has
// `size` points of devicePixelRatio device pixels each.
struct EffectCanvas {
    QSize size{400, 300};
    double devicePixelRatio = 1.0;
    double t = 800000000.0;
    double progress = 0.5;
    bool critical = false;
    QColor color = SystemColors::orange();
    double intensity = 1.0;

    // `caches` as a view keeps them between frames; none keeps nothing.
    QImage draw(AlertEffect effect, RasterCaches* caches = nullptr) const {
        QImage image = blank();
        QPainter painter(&image);
        const EffectDrawing drawing{&painter, QSizeF(size), t, progress, critical, color, intensity, caches};
        drawing.draw(effect);
        return image;
    }

    // A transparent image of the canvas's size in device pixels.
    QImage blank() const {
        QImage image(qRound(size.width() * devicePixelRatio), qRound(size.height() * devicePixelRatio),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(Qt::transparent);
        return image;
    }
};

// Opacity of the pixel under the point (x, y) in canvas coordinates.
inline double alphaAt(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x), static_cast<int>(y)).alphaF();
}

// A paint device that records the paths filled or stroked on it, so tests can count shapes.
class RecordingPaintDevice final : public QPaintDevice {
public:
    explicit RecordingPaintDevice(QSize size)
        : size_(size) {}

    struct Shape {
        QPainterPath path;
        QBrush brush;
    };
    const std::vector<Shape>& shapes() const { return engine_.shapes; }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        default:
            return 0;
        }
    }

private:
    class Engine final : public QPaintEngine {
    public:
        Engine()
            : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& changed) override {
            if (changed.state() & DirtyBrush) {
                brush_ = changed.brush();
            }
            if (changed.state() & DirtyTransform) {
                transform_ = changed.transform();
            }
        }
        void drawPath(const QPainterPath& path) override { shapes.push_back({transform_.map(path), brush_}); }
        void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
            QPainterPath path;
            path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
            shapes.push_back({transform_.map(path), brush_});
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        Type type() const override { return User; }

        std::vector<Shape> shapes;

    private:
        QBrush brush_;
        QTransform transform_;
    };

    mutable Engine engine_;
    QSize size_;
};
