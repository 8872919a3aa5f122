#include "platform/linux/QSettingsStore.h"

#include "common/PrivateFiles.h"
#include "common/XdgPaths.h"

#include <QFileInfo>

QSettingsStore::QSettingsStore(QObject* parent)
    : QSettingsStore(defaultFileName(), parent) {}

QSettingsStore::QSettingsStore(const QString& fileName, QObject* parent)
    : Settings(parent)
    , settings_(fileName, QSettings::IniFormat) {
    // QSettings writes the file with the umask's mode: its folder keeps everyone else out even then.
    PrivateFiles::makeFolder(QFileInfo(fileName).path());
    PrivateFiles::tighten(fileName);
}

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
    sync();
}

void QSettingsStore::eraseValue(const QString& key) {
    settings_.remove(key);
    sync();
}

void QSettingsStore::sync() {
    settings_.sync();
    // A file QSettings has just made has the umask's mode.
    PrivateFiles::tighten(settings_.fileName());
}
