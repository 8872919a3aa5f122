#pragma once

#include "common/Autostart.h"
#include "platform/linux/XdgAutostart.h"

#include <QObject>
#include <QVariantMap>
#include <optional>

// The autostart registration inside a Flatpak sandbox, where the autostart folder is not the program's to write:
// the Background portal (org.freedesktop.portal.Background, RequestBackground with "autostart") asks
// the desktop, which writes the entry itself. The entry is read back from the user's autostart folder
// when the sandbox lets it be seen, else the portal's last answer stands.
class BackgroundPortal final : public QObject, public Autostart {
    Q_OBJECT
public:
    // The longest the portal may take to answer (it may ask the user first).
    static constexpr int answerTimeoutMilliseconds = 120000;

    // The file a Flatpak sandbox has at its root.
    static bool isSandboxed();

    explicit BackgroundPortal(QString program, QObject* parent = nullptr);

    bool isEnabled() const override;
    void setEnabled(bool enabled, Completion done) override;

private:
    XdgAutostart hostEntry_;
    QString program_;
    std::optional<bool> lastAnswer_;
};
