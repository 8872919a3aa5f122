#include "customeffects/EffectChoice.h"

std::optional<AlertEffect> EffectChoice::nativeEffect() const {
    if (const auto* effect = std::get_if<AlertEffect>(&value)) {
        return *effect;
    }
    return std::nullopt;
}

QString EffectChoice::id() const {
    if (const auto* effect = customEffect()) {
        return effect->id;
    }
    return AlertEffects::id(std::get<AlertEffect>(value));
}

QString EffectChoice::name() const {
    if (const auto* effect = customEffect()) {
        return effect->name;
    }
    return AlertEffects::name(std::get<AlertEffect>(value));
}

QString EffectChoice::kind() const {
    return isCustom() ? QStringLiteral("custom") : QStringLiteral("builtin");
}
