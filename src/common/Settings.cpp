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

std::optional<QString> asText(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        return value.toString();
    }
    return std::nullopt;
}

std::optional<QStringList> asList(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QStringList:
        return value.toStringList();
    case QMetaType::QVariantList: {
        QStringList result;
        for (const QVariant& item : value.toList()) {
            if (item.typeId() != QMetaType::QString) {
                return std::nullopt;
            }
            result.append(item.toString());
        }
        return result;
    }
    // A list of one element written by a text store reads back as a single text.
    case QMetaType::QString:
        return QStringList{value.toString()};
    // And an empty one as no value at all.
    case QMetaType::UnknownType:
        return QStringList{};
    default:
        return std::nullopt;
    }
}

bool isTableFlag(QStringView key) {
    const SettingsKeys::Entry* entry = SettingsKeys::find(key);
    return entry && entry->kind == SettingKind::flag;
}

} // namespace

void Settings::registerDefaults(const QVariantMap& defaults) {
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        defaults_.insert(it.key(), it.value());
    }
}

template <typename Convert>
auto Settings::read(const QString& key, Convert convert) const -> decltype(convert(QVariant())) {
    if (const auto stored = storedValue(key)) {
        if (auto value = convert(*stored)) {
            return value;
        }
    }
    const auto registered = defaults_.constFind(key);
    if (registered != defaults_.constEnd()) {
        return convert(*registered);
    }
    return std::nullopt;
}

bool Settings::flag(const QString& key) const {
    return read(key, asFlag).value_or(false);
}

std::optional<QString> Settings::text(const QString& key) const {
    return read(key, asText);
}

std::optional<Instant> Settings::instant(const QString& key) const {
    const auto stored = storedValue(key);
    if (!stored) {
        return std::nullopt;
    }
    const auto text = asText(*stored);
    return text ? Instant::parseIso(*text) : std::nullopt;
}

QStringList Settings::list(const QString& key) const {
    return read(key, asList).value_or(QStringList());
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

bool Settings::tableFlag(const QString& key) const {
    return isTableFlag(key) && flag(key);
}

bool Settings::setTableFlag(const QString& key, bool value) {
    if (!isTableFlag(key)) {
        return false;
    }
    setFlag(key, value);
    return true;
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
