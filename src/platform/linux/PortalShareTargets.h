#pragma once

#include "common/ShareTargets.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>

// Sharing through the desktop portals: a mail from org.freedesktop.portal.Email with the file passed
// as a descriptor, a file name from org.freedesktop.portal.FileChooser. Without a portal (no service,
// an error, no answer in time) a mail goes through xdg-email and a file name comes from `saveFallback`.
class PortalShareTargets final : public QObject, public ShareTargets {
    Q_OBJECT
public:
    // Starts a program without waiting for it; true when it started.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;
    // Asks for a file name another way and writes the bytes there.
    using SaveFallback = std::function<void(const QByteArray& bytes, const QString& suggestedName)>;

    static constexpr std::chrono::milliseconds callTimeout{5000};

    PortalShareTargets(const QDBusConnection& bus, Launcher launcher, SaveFallback saveFallback,
                       QObject* parent = nullptr);

    void composeEmail(const QString& body, const QString& attachmentPath) override;
    void saveFile(const QByteArray& bytes, const QString& suggestedName) override;

    // The xdg-email command line for a mail with `body` and the file attached.
    static QStringList xdgEmailArguments(const QString& body, const QString& attachmentPath);
    // Starts a program detached.
    static bool startDetached(const QString& program, const QStringList& arguments);

signals:
    // A file was written where the user chose (for the program's log and tests).
    void saved(const QString& path);

private slots:
    void onSaveResponse(uint response, const QVariantMap& results);

private:
    void emailWithoutPortal(const QString& body, const QString& attachmentPath);
    void listenForSaveResponse(const QString& path);
    void writeChosenFile(const QString& path);

    QDBusConnection bus_;
    Launcher launcher_;
    SaveFallback saveFallback_;
    QByteArray pendingBytes_;
    QString pendingName_;
    QString requestPath_;
    int requestCounter_ = 0;
};
