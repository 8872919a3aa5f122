#pragma once

#include "alerts/AlertEffectAnimation.h"

#include <QElapsedTimer>
#include <QRasterWindow>
#include <QRegion>
#include <QTimer>
#include <memory>

class Clock;
class RasterCaches;

// A transparent, click-through window that draws a built-in alert effect and redraws it at the refresh
// rate of its screen. Each painted frame asks for the next one, so nothing runs while the window is
// hidden. Placing the window on a screen is its owner's job.
class AlertEffectView : public QRasterWindow {
    Q_OBJECT
public:
    // `clock` supplies the frame timestamps; the system clock when null. It must outlive the view.
    explicit AlertEffectView(AlertEffectAnimation animation, const Clock* clock = nullptr,
                             QWindow* parent = nullptr);
    ~AlertEffectView() override;

    const AlertEffectAnimation& animation() const { return animation_; }
    // Goes on drawing with `animation` from the next frame: the change from warning to critical keeps the
    // window.
    void setAnimation(AlertEffectAnimation animation);
    // Draws the effect as on a canvas of `size` of which this window shows the part at `offset`: one of
    // several windows that together cover a screen. Without a canvas the window is the whole canvas.
    void setCanvas(QSize size, QPoint offset);
    QSize canvasSize() const { return canvasSize_.isEmpty() ? size() : canvasSize_; }
    QPoint canvasOffset() const { return canvasOffset_; }

signals:
    // After each frame, with the animation time and progress it was drawn with.
    void frameDrawn(double t, double progress);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Drops what the pixel routines kept for this screen: a hidden overlay draws nothing.
    void hideEvent(QHideEvent* event) override;

private:
    void askForNextFrame(qint64 frameStarted);
    // What the next frame changes: the band along the canvas's edges an effect keeps to, in this
    // window's coordinates, else the whole window.
    QRegion frameRegion() const;

    AlertEffectAnimation animation_;
    QElapsedTimer pace_;
    QTimer nextFrame_;
    // When the last frame began (pace_'s time), -1 before the first; how much sooner than one refresh
    // after it the next must be asked for to come in time.
    qint64 lastFrameStarted_ = -1;
    qint64 lateness_ = 0;
    QSize canvasSize_;
    QPoint canvasOffset_;
    std::unique_ptr<Clock> ownClock_;
    const Clock* clock_;
    std::unique_ptr<RasterCaches> caches_;
};
