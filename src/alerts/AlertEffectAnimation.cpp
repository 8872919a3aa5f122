#include "alerts/AlertEffectAnimation.h"

#include "alerts/EffectDrawing.h"

#include <algorithm>
#include <cmath>

double AlertEffectAnimation::progress(Instant date) const {
    if (critical) {
        return 1.0;
    }
    const double value = 1.0 - (target - date) / std::max(1.0, lead);
    if (std::isnan(value)) {
        return 0.0;
    }
    return std::clamp(value, 0.0, 1.0);
}

std::optional<double> AlertEffectAnimation::edgeReach() const {
    if (effect == AlertEffect::edgeGlow || effect == AlertEffect::random) {
        return EffectDrawing::edgeGlowReach();
    }
    return std::nullopt;
}

void AlertEffectAnimation::drawFrame(QPainter& painter, QSizeF size, Instant timestamp,
                                     RasterCaches* caches) const {
    const Instant date = frameDate(timestamp);
    const EffectDrawing drawing{&painter, size,  animationTime(date), progress(date),
                                critical, color, intensity,           caches};
    drawing.draw(effect);
}
