#include "alerts/ui/AlertEffectView.h"

#include "alerts/raster/RasterCaches.h"
#include "common/Clock.h"

#include <QPainter>
#include <QSurfaceFormat>

AlertEffectView::AlertEffectView(AlertEffectAnimation animation, const Clock* clock, QWindow* parent)
    : QRasterWindow(parent)
    , animation_(std::move(animation))
    , ownClock_(clock == nullptr ? std::make_unique<SystemClock>() : nullptr)
    , clock_(clock == nullptr ? ownClock_.get() : clock)
    , caches_(std::make_unique<RasterCaches>()) {
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8);
    setFormat(surface);
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
}

AlertEffectView::~AlertEffectView() = default;

void AlertEffectView::setAnimation(AlertEffectAnimation animation) {
    animation_ = std::move(animation);
    update();
}

void AlertEffectView::setCanvas(QSize size, QPoint offset) {
    canvasSize_ = size;
    canvasOffset_ = offset;
    update();
}

void AlertEffectView::paintEvent(QPaintEvent*) {
    const Instant date = animation_.frameDate(clock_->now());
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.translate(-canvasOffset_);
        animation_.drawFrame(painter, QSizeF(canvasSize()), date, caches_.get());
    }
    emit frameDrawn(AlertEffectAnimation::animationTime(date), animation_.progress(date));
    // QPaintDeviceWindow::update() marks the window dirty and asks for the next frame through
    // requestUpdate(), which the platform delivers at the display's refresh.
    update();
}

void AlertEffectView::hideEvent(QHideEvent* event) {
    caches_->clear();
    QRasterWindow::hideEvent(event);
}
