#pragma once

#include "common/SettingsKeys.h"
#include "customeffects/CustomEffect.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <optional>

class Settings;

// The effects folder: one UTF-8 file per effect, named after its identifier plus ".js". The folder is the
// whole database; files dropped in by hand are effects like any other. Also keeps, for this run only,
// the last failure message of each effect.
//
// Every save, removal and example installation made through the store is announced by effectsChanged(),
// so that whoever lists the effects of this folder reads them again; files changed by hand are not.
//
// An identifier is a file name. One that contains "/", NUL or another control character (a line break),
// is empty, or is "." or "..", never reaches the file system: it is not found, and saving or removing
// under it is refused. Identifiers that start with a dot (hidden files) are valid. Scripts larger than
// CustomEffect::maximumSourceBytes are neither listed nor saved.
class CustomEffectStore final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* hazardTapeExampleId = "hazard-tape-script";
    static constexpr const char* sirenExampleId = "3d-siren";

    // Creates the folder with its missing parents; a failure is ignored (reads then find nothing and
    // saves fail).
    explicit CustomEffectStore(const QString& directory, QObject* parent = nullptr);

    QString directory() const { return directory_; }

    // The locale whose collation orders all(); the user's locale unless set.
    void setCollationLocale(const QLocale& locale) { collationLocale_ = locale; }

    // Every effect in the folder, sorted by name ignoring case in the collation locale; effects with
    // equal names stay in identifier order. Files that are not valid UTF-8 are left out.
    QList<CustomEffect> all() const;
    std::optional<CustomEffect> effect(const QString& id) const;

    struct SaveResult {
        std::optional<CustomEffect> effect; // the stored record, absent on failure
        QString error;                      // the reason, when absent

        explicit operator bool() const { return effect.has_value(); }
    };
    // Stores the source as a new effect under a unique identifier made from its name, or over the
    // effect `replacing`. The file is replaced atomically; on failure nothing changes and nothing is
    // announced.
    SaveResult save(const QString& source, const std::optional<QString>& replacing = std::nullopt);
    // Removes the effect's file; true when a file was removed, which alone is announced. lastError is not
    // touched.
    bool remove(const QString& id);

    // Installs the two examples the first time it is called for this user. The setting is set before
    // anything is written, so examples the user deletes never come back.
    void installExamplesIfNeeded(Settings& settings);

    std::optional<QString> lastError(const QString& id) const;
    const QHash<QString, QString>& lastErrors() const { return lastErrors_; }
    void setLastError(const QString& id, const QString& message);
    void clearLastError(const QString& id);

    static bool isValidIdentifier(const QString& id);
    // Whether the folder holds a file for this identifier (readable or not).
    bool exists(const QString& id) const;
    // The file identifier a new effect of this name would get in the folder as it is now.
    QString uniqueSlug(const QString& name) const;

signals:
    void lastErrorChanged(const QString& id);
    // After an effect was saved, removed or installed through this store.
    void effectsChanged();

private:
    QString filePath(const QString& id) const;
    QString writeAtomically(const QString& path, const QString& text) const;

    QString directory_;
    QLocale collationLocale_;
    QHash<QString, QString> lastErrors_;
};
