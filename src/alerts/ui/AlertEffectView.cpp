#include "alerts/ui/AlertEffectView.h"

#include "alerts/raster/RasterCaches.h"
#include "common/Clock.h"

#include <QPainter>
#include <QScreen>
#include <QSurfaceFormat>
#include <algorithm>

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
    connect(&nextFrame_, &QTimer::timeout, this, [this] { update(); });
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
    const qint64 frameStarted = pace_.elapsed();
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
