#pragma once

#include "alerts/AlertEffect.h"
#include "alerts/raster/RasterCanvas.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;
class RasterCaches;

// One frame of a built-in effect. Built per frame and per screen. Every effect is a pure function of
// these fields, above all of the absolute time `t`: what `caches` keeps between frames (shapes'
// coverage, colour tables, pixel directions) only saves work and never changes a pixel. Coordinates are
// points with the origin at the top-left corner and y growing downwards.
struct EffectDrawing {
    QPainter* context = nullptr; // the canvas of this frame
    QSizeF size;                 // the whole screen
    double t = 0;                // seconds since 2001-01-01T00:00:00Z
    double progress = 0;         // 0 at the start of the countdown, 1 at the target; 1 when critical
    bool critical = false;
    QColor color;           // the alert colour
    double intensity = 1.0; // multiplies every opacity
    // What the pixel routines keep between this view's frames; null keeps nothing past this frame.
    RasterCaches* caches = nullptr;

    // Draws `effect`; `random` draws the edge glow. The painter's state is left as it was found.
    void draw(AlertEffect effect) const;

    double w() const { return size.width(); }
    double h() const { return size.height(); }
    QRectF bounds() const { return QRectF(QPointF(0, 0), size); }
    // The bounds inset by d on every side.
    QRectF insetBounds(double d) const { return QRectF(d, d, w() - 2 * d, h() - 2 * d); }
    // The alert colour at opacity a (clamped to 0…1); intensity is not applied here.
    QColor alert(double a) const { return colorAt(color, a); }

    static QColor colorAt(const QColor& base, double a);
    // How far in from the canvas's edges the edge glow draws at its widest (critical), in points: its
    // frames change nothing further in.
    static double edgeGlowReach();

private:
    // The pixel routines over the context; `caches` is set while draw() runs.
    RasterCanvas canvas() const { return RasterCanvas(*context, *caches); }

    // Border effects.
    void drawEdgeGlow() const;
    void drawCountdownBorder() const;
    void drawHazardTape() const;
    void drawPoliceLights() const;
    void drawMarchingAnts() const;
    // Full-screen effects.
    void drawTint() const;
    void drawHeartbeat() const;
    void drawRadar() const;
    void drawRipples() const;
    // Filling effects.
    void drawFlames() const;
    void drawRisingTide() const;
    void drawHourglass() const;
    void drawCurtains() const;
    void drawSunrise() const;
};
