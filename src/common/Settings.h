#pragma once

#include "common/Instant.h"
#include "common/SettingsKeys.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// The user's settings by key. Registered defaults are a layer in memory that is never written; a read
// returns the stored value, else the registered default. A stored value of the wrong type reads as
// absent, so the registered default shows through it. Instants have no defaults. Every write and
// removal emits changed(key), so views bound to a key follow writes made elsewhere.
//
// Code reads and writes the keys of the settings table (SettingsKeys.h) through typed accessors named
// after them: `keepTintDuringSnooze()`, `setKeepTintDuringSnooze(false)`, `lastReportDay()`, …; code
// that picks a flag of the table at run time uses tableFlag() and setTableFlag().
class Settings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void registerDefaults(const QVariantMap& defaults);

#define WENDREL_SETTING_ACCESSORS(key, setter, kind, type, fallback, ...)                                    \
    auto key() const {                                                                                       \
        return kind(QString::fromLatin1(SettingsKeys::key));                                                 \
    }                                                                                                        \
    void setter(const type& value) {                                                                         \
        store(QString::fromLatin1(SettingsKeys::key), value);                                                \
    }
    WENDREL_SETTINGS_TABLE(WENDREL_SETTING_ACCESSORS)
#undef WENDREL_SETTING_ACCESSORS

    bool flag(const QString& key) const;
    std::optional<QString> text(const QString& key) const;
    std::optional<Instant> instant(const QString& key) const;
    QStringList list(const QString& key) const;

    void setFlag(const QString& key, bool value);
    void setText(const QString& key, const QString& value);
    void setInstant(const QString& key, Instant value);
    void setList(const QString& key, const QStringList& value);
    void remove(const QString& key);

    // The flag of the table under `key`, like its typed accessor; false for a key that is not a flag of
    // the table.
    bool tableFlag(const QString& key) const;
    // Writes the flag of the table under `key`; a key that is not one is refused: nothing is written and
    // the answer is false.
    bool setTableFlag(const QString& key, bool value);

signals:
    void changed(const QString& key);

protected:
    virtual std::optional<QVariant> storedValue(const QString& key) const = 0;
    virtual void storeValue(const QString& key, const QVariant& value) = 0;
    virtual void eraseValue(const QString& key) = 0;

private:
    // The stored value if `convert` accepts it, else the registered default if it accepts that.
    template <typename Convert>
    auto read(const QString& key, Convert convert) const -> decltype(convert(QVariant()));
    void write(const QString& key, const QVariant& value);
    // The writer of each type of the settings table, for the typed setters.
    void store(const QString& key, bool value) {
        setFlag(key, value);
    }
    void store(const QString& key, const QString& value) {
        setText(key, value);
    }
    void store(const QString& key, Instant value) {
        setInstant(key, value);
    }
    void store(const QString& key, const QStringList& value) {
        setList(key, value);
    }

    QVariantMap defaults_;
};

// Settings that live only as long as the object: tests, and runs that must not touch the user's file.
class MemorySettings final : public Settings {
    Q_OBJECT
public:
    using Settings::Settings;

protected:
    std::optional<QVariant> storedValue(const QString& key) const override;
    void storeValue(const QString& key, const QVariant& value) override;
    void eraseValue(const QString& key) override;

private:
    QVariantMap values_;
};
