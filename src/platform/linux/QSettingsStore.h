#pragma once

#include "common/Settings.h"

#include <QSettings>

// Settings kept in an INI file, by default $XDG_CONFIG_HOME/Wendrel/Wendrel.conf. Every write is flushed
// to the file at once. The INI format keeps no types: flags come back as the texts "true" and "false",
// a list of one element as its text, an empty list as no value; Settings reads all of these back.
class QSettingsStore final : public Settings {
    Q_OBJECT
public:
    explicit QSettingsStore(QObject* parent = nullptr);
    QSettingsStore(const QString& fileName, QObject* parent = nullptr);

    static QString defaultFileName();

protected:
    std::optional<QVariant> storedValue(const QString& key) const override;
    void storeValue(const QString& key, const QVariant& value) override;
    void eraseValue(const QString& key) override;

private:
    void sync();

    mutable QSettings settings_;
};
