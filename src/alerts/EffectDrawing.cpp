#include "alerts/EffectDrawing.h"

#include "alerts/raster/RasterCaches.h"

#include <QPainter>
#include <algorithm>

QColor EffectDrawing::colorAt(const QColor& base, double a) {
    QColor result = base;
    result.setAlphaF(static_cast<float>(std::clamp(a, 0.0, 1.0) * base.alphaF()));
    return result;
}

void EffectDrawing::draw(AlertEffect effect) const {
    if (context == nullptr || size.isEmpty()) {
        return;
    }
    if (caches == nullptr) {
        RasterCaches frameOnly;
        EffectDrawing withCaches = *this;
        withCaches.caches = &frameOnly;
        withCaches.draw(effect);
        return;
    }
    context->save();
    context->setRenderHint(QPainter::Antialiasing);
    context->setPen(Qt::NoPen);
    context->setBrush(Qt::NoBrush);
    switch (effect) {
    case AlertEffect::edgeGlow:
    case AlertEffect::random:
        drawEdgeGlow();
        break;
    case AlertEffect::countdownBorder:
        drawCountdownBorder();
        break;
    case AlertEffect::hazardTape:
        drawHazardTape();
        break;
    case AlertEffect::policeLights:
        drawPoliceLights();
        break;
    case AlertEffect::marchingAnts:
        drawMarchingAnts();
        break;
    case AlertEffect::tint:
        drawTint();
        break;
    case AlertEffect::heartbeat:
        drawHeartbeat();
        break;
    case AlertEffect::radar:
        drawRadar();
        break;
    case AlertEffect::ripples:
        drawRipples();
        break;
    case AlertEffect::flames:
        drawFlames();
        break;
    case AlertEffect::risingTide:
        drawRisingTide();
        break;
    case AlertEffect::hourglass:
        drawHourglass();
        break;
    case AlertEffect::curtains:
        drawCurtains();
        break;
    case AlertEffect::sunrise:
        drawSunrise();
        break;
    }
    context->restore();
}
