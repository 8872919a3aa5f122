#include "common/Settings.h"

namespace {

std::optional<bool> asFlag(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    // Text-based stores give back what they wrote as text.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true")) {
            return true;
        }
        if (text == QLatin1String("false")) {
            return false;
        }
    }
    return std::nullopt;
}

} // namespace

void Settings::registerDefaults(const QVariantMap& defaults) {
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        defaults_.insert(it.key(), it.value());
    }
}

std::optional<QVariant> Settings::lookup(const QString& key) const {
    if (auto stored = storedValue(key)) {
        return stored;
    }
    if (defaults_.contains(key)) {
        return defaults_.value(key);
    }
    return std::nullopt;
}

bool Settings::flag(const QString& key) const {
    if (auto stored = storedValue(key)) {
        if (auto value = asFlag(*stored)) {
            return *value;
        }
    }
    if (defaults_.contains(key)) {
        return asFlag(defaults_.value(key)).value_or(false);
    }
    return false;
}

std::optional<QString> Settings::text(const QString& key) const {
    const auto value = lookup(key);
    if (!value || value->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value->toString();
}

std::optional<Instant> Settings::instant(const QString& key) const {
    const auto value = storedValue(key);
    if (!value || value->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return Instant::parseIso(value->toString());
}

QStringList Settings::list(const QString& key) const {
    const auto value = lookup(key);
    if (!value) {
        return {};
    }
    if (value->typeId() == QMetaType::QStringList) {
        return value->toStringList();
    }
    if (value->typeId() == QMetaType::QVariantList) {
        QStringList result;
        for (const QVariant& item : value->toList()) {
            if (item.typeId() != QMetaType::QString) {
                return {};
            }
            result.append(item.toString());
        }
        return result;
    }
    // A list of one element written by a text store reads back as a single text.
    if (value->typeId() == QMetaType::QString) {
        return {value->toString()};
    }
    return {};
}

void Settings::setFlag(const QString& key, bool value) {
    write(key, value);
}

void Settings::setText(const QString& key, const QString& value) {
    write(key, value);
}

void Settings::setInstant(const QString& key, Instant value) {
    write(key, value.toIsoUtcMilliseconds());
}

void Settings::setList(const QString& key, const QStringList& value) {
    write(key, value);
}

void Settings::remove(const QString& key) {
    eraseValue(key);
    emit changed(key);
}

void Settings::write(const QString& key, const QVariant& value) {
    storeValue(key, value);
    emit changed(key);
}

std::optional<QVariant> MemorySettings::storedValue(const QString& key) const {
    if (!values_.contains(key)) {
        return std::nullopt;
    }
    return values_.value(key);
}

void MemorySettings::storeValue(const QString& key, const QVariant& value) {
    values_.insert(key, value);
}

void MemorySettings::eraseValue(const QString& key) {
    values_.remove(key);
}
