#pragma once

#include "alerts/AlertEffect.h"
#include "common/Instant.h"

#include <QColor>
#include <QSizeF>
#include <optional>

class QPainter;
class RasterCaches;

// What an alert view animates: a built-in effect counting down to `target`. The view draws one frame
// of it per display refresh; this value decides what each frame shows.
struct AlertEffectAnimation {
    AlertEffect effect = AlertEffect::edgeGlow;
    QColor color;
    bool critical = false;
    Instant target;
    double lead = 0;                 // seconds of countdown that end at target
    double intensity = 1.0;          // 1.0 full strength, 0.55 for the wrap-up
    std::optional<Instant> frozenAt; // when set, every frame is drawn as at this instant

    // The instant a frame stands for: frozenAt when set, else the frame's own timestamp.
    Instant frameDate(Instant timestamp) const { return frozenAt.value_or(timestamp); }

    // 1 when critical; else 1 − (target − date) / max(1, lead), clamped to 0…1, NaN counting as 0.
    double progress(Instant date) const;

    // Animation time: seconds since 2001-01-01T00:00:00Z.
    static double animationTime(Instant date) { return date.secondsSince2001(); }

    // Draws the frame for `timestamp` over a canvas of `size` points. The painter's state is kept.
    // `caches` keeps the pixel routines' work between one view's frames; null keeps nothing.
    void drawFrame(QPainter& painter, QSizeF size, Instant timestamp, RasterCaches* caches = nullptr) const;

    // How far in from the canvas's edges the frames draw, in points, for an effect that keeps to a band
    // along them; none for one that may draw anywhere.
    std::optional<double> edgeReach() const;

    bool operator==(const AlertEffectAnimation&) const = default;
};
