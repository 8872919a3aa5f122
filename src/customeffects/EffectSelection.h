#pragma once

#include "customeffects/EffectChoice.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

class CustomEffectStore;
class Settings;

// Turns the "alertEffect" setting into the effect to show for a meeting. The setting holds a built-in
// id ("radar"), "random", or "custom:" followed by a custom effect's identifier. Reads the setting and
// the effects folder on every call, so it always follows the latest state.
class EffectSelection {
public:
    static constexpr const char* customPrefix = "custom:";
    static constexpr const char* randomId = "random";

    EffectSelection(const Settings& settings, const CustomEffectStore& store)
        : settings_(settings)
        , store_(store) {}

    // The setting's text, or the default effect's id when it is absent.
    QString stored() const;
    // The choice a stored text names, without randomness: a custom effect whose file can be read, else
    // the built-in named, else (unknown text, "random", missing custom file) the default effect.
    EffectChoice choice(const QString& text) const;
    // The candidates of the random pick: the fourteen built-ins in catalogue order, then every custom
    // effect in the store's listing order.
    QList<EffectChoice> pool() const;
    // The effect for the meeting with this key: for "random" the pool element at FNV-1a(key) modulo the
    // pool's size, so both stages of one meeting show the same effect; else choice(stored()).
    EffectChoice resolved(const QString& meetingKey) const;

    // 64-bit FNV-1a: offset basis 0xcbf29ce484222325, prime 0x100000001b3.
    static quint64 fnv1a64(QByteArrayView bytes);

private:
    const Settings& settings_;
    const CustomEffectStore& store_;
};
