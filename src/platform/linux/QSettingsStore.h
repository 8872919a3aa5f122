#pragma once

#include "common/Settings.h"

#include <QSettings>

// Settings kept in an INI file, by default $XDG_CONFIG_HOME/Wendrel/Wendrel.conf.
class QSettingsStore final : public Settings {
    Q_OBJECT
public:
    explicit QSettingsStore(QObject* parent = nullptr);
    QSettingsStore(const QString& fileName, QObject* parent);

    static QString defaultFileName();

protected:
    std::optional<QVariant> storedValue(const QString& key) const override;
    void storeValue(const QString& key, const QVariant& value) override;
    void eraseValue(const QString& key) override;

private:
    mutable QSettings settings_;
};
