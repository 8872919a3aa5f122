#pragma once

#include "common/AppIdentity.h"
#include "common/Autostart.h"

#include <QString>
#include <QStringList>

// The autostart registration as an XDG autostart entry: the desktop file app.wendrel.Wendrel.desktop in the user's
// autostart folder ($XDG_CONFIG_HOME/autostart) overrides one of the same name in the system's
// ($XDG_CONFIG_DIRS/…/autostart). The program starts at login when the entry that applies exists and
// is neither hidden nor disabled for GNOME.
class XdgAutostart final : public Autostart {
public:
    static constexpr const char* fileName = WENDREL_APPLICATION_ID ".desktop";

    // `program` is the executable the entry starts.
    explicit XdgAutostart(QString program);
    // For tests: the user's autostart folder and the system's, in order of preference.
    XdgAutostart(QString program, QString userFolder, QStringList systemFolders);

    bool isEnabled() const override;
    // Writes the user's entry atomically, or removes it; when a system entry would then still apply,
    // writes a hidden user entry instead. Completes at once.
    void setEnabled(bool enabled, Completion done) override;

    QString userEntryPath() const;
    // The entry's text for `program`.
    static QByteArray entryText(const QString& program, bool hidden = false);

private:
    // The entry that applies: the user's when it exists, else the first system one; empty when none.
    QString effectiveEntry() const;
    QString write(const QByteArray& text) const;

    QString program_;
    QString userFolder_;
    QStringList systemFolders_;
};
