#include "alerts/ui/AlertEffectView.h"

#include "alerts/raster/RasterCaches.h"
#include "common/Clock.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSurfaceFormat>
#include <algorithm>
#include <cmath>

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
    pace_.start();
    nextFrame_.setSingleShot(true);
    nextFrame_.setTimerType(Qt::PreciseTimer);
    connect(&nextFrame_, &QTimer::timeout, this, [this] { update(frameRegion()); });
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

QRegion AlertEffectView::frameRegion() const {
    const QRect window(QPoint(0, 0), size());
    const std::optional<double> reach = animation_.edgeReach();
    if (!reach) {
        return window;
    }
    // A point more for the antialiased edge of the band's last pixels.
    const int inset = static_cast<int>(std::ceil(*reach)) + 1;
    const QRect canvas(QPoint(0, 0), canvasSize());
    const QRegion band = QRegion(canvas).subtracted(canvas.adjusted(inset, inset, -inset, -inset));
    return band.translated(-canvasOffset_).intersected(window);
}

void AlertEffectView::paintEvent(QPaintEvent* event) {
    const qint64 frameStarted = pace_.elapsed();
    const Instant date = animation_.frameDate(clock_->now());
    {
        QPainter painter(this);
        // Only the part asked for is cleared and drawn; the rest of the window keeps the last frame's
        // pixels, which for an effect along the edges are the same transparent ones.
        painter.setClipRegion(event->region());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.translate(-canvasOffset_);
        animation_.drawFrame(painter, QSizeF(canvasSize()), date, caches_.get());
    }
    emit frameDrawn(AlertEffectAnimation::animationTime(date), animation_.progress(date));
    askForNextFrame(frameStarted);
}

void AlertEffectView::askForNextFrame(qint64 frameStarted) {
    // update() is delivered after the platform's own delay, which on X11 is a short timer rather than the
    // display's refresh: left to itself a fast machine draws a hundred frames a second and more. So the next
    // frame is asked for one refresh after this one began, less how late the frames have been coming.
    const QScreen* shownOn = screen();
    const double refreshRate =
        shownOn != nullptr && shownOn->refreshRate() >= 1 ? shownOn->refreshRate() : 60.0;
    const auto period = static_cast<qint64>(1000.0 / refreshRate);
    if (lastFrameStarted_ >= 0) {
        lateness_ = std::clamp<qint64>(lateness_ + (frameStarted - lastFrameStarted_) - period, 0, period);
    }
    lastFrameStarted_ = frameStarted;
    const qint64 wait = frameStarted + period - lateness_ - pace_.elapsed();
    nextFrame_.start(static_cast<int>(std::max<qint64>(0, wait)));
}

void AlertEffectView::hideEvent(QHideEvent* event) {
    nextFrame_.stop();
    lastFrameStarted_ = -1;
    caches_->clear();
    QRasterWindow::hideEvent(event);
}
