/*
 * Maps the three storage operations of Settings onto one INI file, syncing after each change so
 * that a write or removal does not wait for the event loop.
 */
#include "platform/linux/QSettingsStore.h"

#include "common/XdgPaths.h"

QSettingsStore::QSettingsStore(QObject* parent)
    : QSettingsStore(defaultFileName(), parent) {}

QSettingsStore::QSettingsStore(const QString& fileName, QObject* parent)
    : Settings(parent)
    , settings_(fileName, QSettings::IniFormat) {}

QString QSettingsStore::defaultFileName() {
    return XdgPaths::configHome() + QStringLiteral("/Wendrel/Wendrel.conf");
}

std::optional<QVariant> QSettingsStore::storedValue(const QString& key) const {
    // Tells a missing key apart from one stored with an empty value.
    if (!settings_.contains(key)) {
        return std::nullopt;
    }
    return settings_.value(key);
}

void QSettingsStore::storeValue(const QString& key, const QVariant& value) {
    settings_.setValue(key, value);
    settings_.sync();
}

void QSettingsStore::eraseValue(const QString& key) {
    settings_.remove(key);
    settings_.sync();
}
