#include "overlay/ui/OverlayEffectWindow.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

constexpr double fallbackRefreshRate = 60.0;
// An update request this close to its frame's time is served at once rather than timed again.
constexpr double pacingTolerance = 0.002;

} // namespace

QRegion OverlayEffectWindow::borderBand(QSize size) {
    const QRegion whole(QRect(QPoint(0, 0), size));
    const int inset = std::min(bandWidth, std::min(size.width(), size.height()) / 2);
    return whole.subtracted(QRegion(whole.boundingRect().adjusted(inset, inset, -inset, -inset)));
}

QList<QRect> OverlayEffectWindow::edgeStrips(QRect screen) {
    const int inset = std::min(bandWidth, std::min(screen.width(), screen.height()) / 2);
    const int sides = screen.height() - 2 * inset;
    return {QRect(screen.left(), screen.top(), screen.width(), inset),
            QRect(screen.left(), screen.bottom() - inset + 1, screen.width(), inset),
            QRect(screen.left(), screen.top() + inset, inset, sides),
            QRect(screen.right() - inset + 1, screen.top() + inset, inset, sides)};
}

OverlayEffectWindow::OverlayEffectWindow(AlertEffectAnimation animation, Surface surface, const Clock* clock)
    : AlertEffectView(std::move(animation), clock)
    , surface_(surface) {
    running_.start();
    pacer_.setSingleShot(true);
    pacer_.setTimerType(Qt::PreciseTimer);
    connect(&pacer_, &QTimer::timeout, this, [this] {
        QEvent request(QEvent::UpdateRequest);
        event(&request);
    });
}

OverlayEffectWindow::~OverlayEffectWindow() = default;

double OverlayEffectWindow::frameInterval() const {
    const double rate = screen() != nullptr ? screen()->refreshRate() : 0.0;
    return 1.0 / (rate >= 1.0 ? rate : fallbackRefreshRate);
}

double OverlayEffectWindow::secondsRunning() const {
    return static_cast<double>(running_.nsecsElapsed()) / 1e9;
}

bool OverlayEffectWindow::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) {
        const double now = secondsRunning();
        const double wait = nextFrameDue_ - now;
        if (wait > pacingTolerance) {
            if (!pacer_.isActive()) {
                pacer_.start(static_cast<int>(std::ceil(wait * 1000.0)));
            }
            return true;
        }
        // Frames keep to a grid of refreshes; after a stall the grid starts again from now.
        const double interval = frameInterval();
        nextFrameDue_ = nextFrameDue_ + interval < now ? now + interval : nextFrameDue_ + interval;
    }
    return AlertEffectView::event(event);
}

void OverlayEffectWindow::paintEvent(QPaintEvent* event) {
    AlertEffectView::paintEvent(event);
    if (surface_ == Surface::borderBand || surface_ == Surface::opaqueEdgeStrips) {
        // Under the glow, so that the band's translucent parts show a dark shade of the alert colour
        // instead of whatever the X server makes of their alpha.
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.setClipRegion(borderBand(canvasSize()).translated(-canvasOffset()));
        painter.fillRect(QRect(QPoint(0, 0), size()), animation().color.darker(170));
    }
}

void OverlayEffectWindow::resizeEvent(QResizeEvent* event) {
    AlertEffectView::resizeEvent(event);
    if (surface_ != Surface::translucent) {
        setMask(borderBand(canvasSize())
                    .translated(-canvasOffset())
                    .intersected(QRect(QPoint(0, 0), event->size())));
    }
}
