#pragma once

#include "overlay/AlertOverlay.h"

#include <QJsonValue>
#include <functional>

// An overlay that remembers what it would show, as {"effect","color","critical","target","lead",
// "intensity"} or null when hidden; calls `changed` after each show and each hide that removed something.
class RecordingOverlay final : public AlertOverlay {
public:
    using AlertOverlay::AlertOverlay;

    void show(const EffectChoice& choice, const QColor& color, bool critical, Instant target, double lead,
              double intensity, FailureHandler onCustomFailure) override;
    void hide() override;

    const QJsonValue& shown() const { return shown_; }

    std::function<void()> changed;

private:
    QJsonValue shown_ = QJsonValue::Null;
};
