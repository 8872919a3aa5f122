#include "customeffects/EffectSelection.h"

#include "common/Settings.h"
#include "customeffects/CustomEffectStore.h"

QString EffectSelection::stored() const {
    return settings_.alertEffect().value_or(AlertEffects::id(AlertEffects::defaultEffect));
}

EffectChoice EffectSelection::choice(const QString& text) const {
    const QLatin1String prefix(customPrefix);
    if (text.startsWith(prefix)) {
        if (auto effect = store_.effect(text.mid(prefix.size()))) {
            return EffectChoice::custom(std::move(*effect));
        }
    }
    const auto effect = AlertEffects::fromId(text);
    if (!effect || *effect == AlertEffect::random) {
        return EffectChoice::native(AlertEffects::defaultEffect);
    }
    return EffectChoice::native(*effect);
}

QList<EffectChoice> EffectSelection::pool() const {
    QList<EffectChoice> candidates;
    for (const AlertEffect effect : AlertEffects::concrete()) {
        candidates.append(EffectChoice::native(effect));
    }
    for (const CustomEffect& effect : store_.all()) {
        candidates.append(EffectChoice::custom(effect));
    }
    return candidates;
}

EffectChoice EffectSelection::resolved(const QString& meetingKey) const {
    const QString text = stored();
    if (text != QLatin1String(randomId)) {
        return choice(text);
    }
    const QList<EffectChoice> candidates = pool();
    const quint64 index = fnv1a64(meetingKey.toUtf8()) % static_cast<quint64>(candidates.size());
    return candidates.at(static_cast<qsizetype>(index));
}

quint64 EffectSelection::fnv1a64(QByteArrayView bytes) {
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes) {
        hash ^= static_cast<quint8>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}
