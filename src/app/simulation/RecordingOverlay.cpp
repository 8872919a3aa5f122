#include "app/simulation/RecordingOverlay.h"

#include "app/simulation/ColorNames.h"
#include "customeffects/EffectSelection.h"

#include <QJsonObject>

void RecordingOverlay::show(const EffectChoice& choice, const QColor& color, bool critical, Instant target,
                            double lead, double intensity, FailureHandler) {
    const QString effect =
        choice.isCustom() ? QLatin1String(EffectSelection::customPrefix) + choice.id() : choice.id();
    shown_ = QJsonObject{
        {QStringLiteral("effect"), effect},     {QStringLiteral("color"), ColorNames::nameOf(color)},
        {QStringLiteral("critical"), critical}, {QStringLiteral("target"), target.toIsoUtcMilliseconds()},
        {QStringLiteral("lead"), lead},         {QStringLiteral("intensity"), intensity},
    };
    if (changed) {
        changed();
    }
}

void RecordingOverlay::hide() {
    if (shown_.isNull()) {
        return;
    }
    shown_ = QJsonValue::Null;
    if (changed) {
        changed();
    }
}
