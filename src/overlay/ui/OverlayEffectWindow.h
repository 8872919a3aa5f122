#pragma once

#include "alerts/ui/AlertEffectView.h"

#include <QElapsedTimer>
#include <QRegion>
#include <QTimer>

// A built-in effect as one screen's overlay window. Frames are painted at the screen's refresh rate:
// X11 delivers update requests a few milliseconds after they are asked for, which would paint far more
// often than the display shows, so early requests wait for the next refresh.
//
// Without a compositing manager a translucent window shows as an opaque sheet. A window made for that
// case is cut to the band along the screen's edges and paints that band opaque under the effect, so
// that the rest of the screen stays the user's.
class OverlayEffectWindow final : public AlertEffectView {
    Q_OBJECT
public:
    // translucent: the whole screen; borderBand: one opaque window cut to the band along the edges;
    // edgeStrips: one of four translucent windows that together make that band; opaqueEdgeStrips: the
    // same without a compositing manager.
    enum class Surface { translucent, borderBand, edgeStrips, opaqueEdgeStrips };

    // Points from each screen edge that a border band covers: the edge glow's stroke at its widest.
    static constexpr int bandWidth = 24;
    // The border band of a window of `size` points.
    static QRegion borderBand(QSize size);
    // The four windows of the band along the edges of `screen`: top, bottom, left, right.
    static QList<QRect> edgeStrips(QRect screen);

    OverlayEffectWindow(AlertEffectAnimation animation, Surface surface, const Clock* clock = nullptr);
    ~OverlayEffectWindow() override;

    Surface surface() const { return surface_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double frameInterval() const;
    double secondsRunning() const;

    Surface surface_;
    QElapsedTimer running_;
    double nextFrameDue_ = 0.0; // seconds of running_
    QTimer pacer_;
};
