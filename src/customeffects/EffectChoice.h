#pragma once

#include "alerts/AlertEffect.h"
#include "customeffects/CustomEffect.h"

#include <variant>

// A built-in effect or a user script: what the overlay is asked to show.
struct EffectChoice {
    std::variant<AlertEffect, CustomEffect> value;

    static EffectChoice native(AlertEffect effect) { return EffectChoice{effect}; }
    static EffectChoice custom(CustomEffect effect) { return EffectChoice{std::move(effect)}; }

    bool isNative() const { return std::holds_alternative<AlertEffect>(value); }
    bool isCustom() const { return std::holds_alternative<CustomEffect>(value); }
    // The built-in effect, or nothing for a custom choice.
    std::optional<AlertEffect> nativeEffect() const;
    // The script, or null for a built-in choice.
    const CustomEffect* customEffect() const { return std::get_if<CustomEffect>(&value); }

    // The effect's identifier: the built-in id ("radar") or the custom effect's id.
    QString id() const;
    QString name() const;
    // "builtin" or "custom".
    QString kind() const;

    bool operator==(const EffectChoice&) const = default;
};
