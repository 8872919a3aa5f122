#include "alerts/AlertEffect.h"

#include "common/Settings.h"

#include <array>
#include <vector>

namespace {

struct EffectInfo {
    AlertEffect effect;
    const char* id;
    const char* name;
    const char* summary;
    std::optional<AlertEffectBucket> bucket;
};

const std::array<EffectInfo, 15> catalogue{{
    {AlertEffect::edgeGlow, "edgeGlow", "Edge glow", "A shimmering, rotating glow hugs the screen edge.",
     AlertEffectBucket::border},
    {AlertEffect::countdownBorder, "countdownBorder", "Countdown border",
     "A bar runs around the screen edge and closes the loop at start time.", AlertEffectBucket::border},
    {AlertEffect::hazardTape, "hazardTape", "Hazard tape",
     "Striped warning tape scrolls along the top and bottom.", AlertEffectBucket::border},
    {AlertEffect::policeLights, "policeLights", "Police lights",
     "An emergency light bar strobes at the top of the screen.", AlertEffectBucket::border},
    {AlertEffect::marchingAnts, "marchingAnts", "Marching ants",
     "A dashed border marches faster as time runs out.", AlertEffectBucket::border},
    {AlertEffect::tint, "tint", "Classic tint", "The whole screen takes on the alert color.",
     AlertEffectBucket::fullScreen},
    {AlertEffect::heartbeat, "heartbeat", "Heartbeat", "The screen edges throb with a quickening heartbeat.",
     AlertEffectBucket::fullScreen},
    {AlertEffect::radar, "radar", "Radar sweep",
     "A radar beam sweeps the screen, faster as the meeting nears.", AlertEffectBucket::fullScreen},
    {AlertEffect::ripples, "ripples", "Shockwaves", "Rings pulse out from the center of the screen.",
     AlertEffectBucket::fullScreen},
    {AlertEffect::flames, "flames", "Flames", "Flames rise from the bottom, taller as the meeting nears.",
     AlertEffectBucket::filling},
    {AlertEffect::risingTide, "risingTide", "Rising tide", "Colored water fills the bottom of the screen.",
     AlertEffectBucket::filling},
    {AlertEffect::hourglass, "hourglass", "Hourglass sand", "Sand falls and piles up as the minutes drain.",
     AlertEffectBucket::filling},
    {AlertEffect::curtains, "curtains", "Closing curtains", "Curtains close in from both sides.",
     AlertEffectBucket::filling},
    {AlertEffect::sunrise, "sunrise", "Ember sunrise", "A warm glow rises from the bottom of the screen.",
     AlertEffectBucket::filling},
    {AlertEffect::random, "random", "Random", "A different effect for every meeting.", std::nullopt},
}};

constexpr std::array<AlertEffect, 15> allEffects{
    AlertEffect::edgeGlow,     AlertEffect::countdownBorder, AlertEffect::hazardTape,
    AlertEffect::policeLights, AlertEffect::marchingAnts,    AlertEffect::tint,
    AlertEffect::heartbeat,    AlertEffect::radar,           AlertEffect::ripples,
    AlertEffect::flames,       AlertEffect::risingTide,      AlertEffect::hourglass,
    AlertEffect::curtains,     AlertEffect::sunrise,         AlertEffect::random};

constexpr std::array<AlertEffectBucket, 3> allBuckets{
    AlertEffectBucket::border, AlertEffectBucket::fullScreen, AlertEffectBucket::filling};

const EffectInfo& info(AlertEffect effect) {
    return catalogue.at(static_cast<std::size_t>(effect));
}

} // namespace

namespace AlertEffects {

std::span<const AlertEffect> allCases() {
    return allEffects;
}

std::span<const AlertEffect> concrete() {
    return std::span<const AlertEffect>(allEffects).first(allEffects.size() - 1);
}

QString id(AlertEffect effect) {
    return QString::fromLatin1(info(effect).id);
}

QString name(AlertEffect effect) {
    return QString::fromLatin1(info(effect).name);
}

QString summary(AlertEffect effect) {
    return QString::fromLatin1(info(effect).summary);
}

std::optional<AlertEffectBucket> bucket(AlertEffect effect) {
    return info(effect).bucket;
}

std::optional<AlertEffect> fromId(const QString& text) {
    for (const auto& entry : catalogue) {
        if (text == QLatin1String(entry.id)) {
            return entry.effect;
        }
    }
    return std::nullopt;
}

AlertEffect current(const Settings& settings) {
    const auto stored = settings.alertEffect();
    if (!stored) {
        return defaultEffect;
    }
    return fromId(*stored).value_or(defaultEffect);
}

} // namespace AlertEffects

namespace AlertEffectBuckets {

std::span<const AlertEffectBucket> allCases() {
    return allBuckets;
}

QString id(AlertEffectBucket bucket) {
    switch (bucket) {
    case AlertEffectBucket::border:
        return QStringLiteral("border");
    case AlertEffectBucket::fullScreen:
        return QStringLiteral("fullScreen");
    case AlertEffectBucket::filling:
        return QStringLiteral("filling");
    }
    return {};
}

QString name(AlertEffectBucket bucket) {
    switch (bucket) {
    case AlertEffectBucket::border:
        return QStringLiteral("Border animation");
    case AlertEffectBucket::fullScreen:
        return QStringLiteral("Full-screen animation");
    case AlertEffectBucket::filling:
        return QStringLiteral("Gradually filling screen");
    }
    return {};
}

std::vector<AlertEffect> effects(AlertEffectBucket bucket) {
    std::vector<AlertEffect> result;
    for (const AlertEffect effect : allEffects) {
        if (info(effect).bucket == bucket) {
            result.push_back(effect);
        }
    }
    return result;
}

} // namespace AlertEffectBuckets
