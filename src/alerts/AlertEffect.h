#pragma once

#include "common/SettingsKeys.h"

#include <QString>
#include <optional>
#include <span>
#include <vector>

class Settings;

// The built-in effects in catalogue order. The id text is what the "alertEffect" setting stores.
enum class AlertEffect {
    edgeGlow,
    countdownBorder,
    hazardTape,
    policeLights,
    marchingAnts,
    tint,
    heartbeat,
    radar,
    ripples,
    flames,
    risingTide,
    hourglass,
    curtains,
    sunrise,
    random,
};

enum class AlertEffectBucket { border, fullScreen, filling };

namespace AlertEffects {

inline constexpr const char* defaultsKey = SettingsKeys::alertEffect;
inline constexpr AlertEffect defaultEffect = AlertEffect::edgeGlow;

// All fifteen cases in catalogue order.
std::span<const AlertEffect> allCases();
// The fourteen drawable effects: allCases without random.
std::span<const AlertEffect> concrete();

QString id(AlertEffect effect);
QString name(AlertEffect effect);
QString summary(AlertEffect effect);
std::optional<AlertEffectBucket> bucket(AlertEffect effect);
std::optional<AlertEffect> fromId(const QString& id);

// The built-in effect the setting names; the default effect when absent or not a built-in id.
AlertEffect current(const Settings& settings);

} // namespace AlertEffects

namespace AlertEffectBuckets {

std::span<const AlertEffectBucket> allCases();
// "border", "fullScreen", "filling".
QString id(AlertEffectBucket bucket);
QString name(AlertEffectBucket bucket);
// The bucket's effects in catalogue order.
std::vector<AlertEffect> effects(AlertEffectBucket bucket);

} // namespace AlertEffectBuckets
