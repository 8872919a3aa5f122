#pragma once

#include "overlay/AlertOverlay.h"

// The overlay where no window can be put over the screens as an overlay (a Wayland session without
// XWayland): shows nothing; the alert reaches the user through the tray icon, the panel and a desktop
// notification.
class NoScreenOverlay final : public AlertOverlay {
public:
    using AlertOverlay::AlertOverlay;

    void show(const EffectChoice&, const QColor&, bool, Instant, double, double, FailureHandler) override {}
    void hide() override {}
};
