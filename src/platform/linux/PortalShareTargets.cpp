/*
 * Shares a picture by mail or saves it to a file through the desktop portal on D-Bus, with a
 * fallback for when the portal cannot be reached. A mail needs one answer, the reply to the call.
 * A save needs two: the reply, which names the request path, and later a Response signal on that
 * path with the user's choice. The bytes, name and path of a save live in members, so one save can
 * be pending at a time and a new one takes its place.
 */
#include "platform/linux/PortalShareTargets.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QUrl>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The path a portal request with `token` answers on, made from the caller's unique bus name.
QString requestPathFor(const QDBusConnection& bus, const QString& token) {
    // A bus name of :1.42 and the token wendrel_save_3 give a path ending in
    // request/1_42/wendrel_save_3.
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace

PortalShareTargets::PortalShareTargets(const QDBusConnection& bus, Launcher launcher,
                                       SaveFallback saveFallback, QObject* parent)
    : QObject(parent)
    , bus_(bus)
    , launcher_(std::move(launcher))
    , saveFallback_(std::move(saveFallback)) {
    // Must run before a call carries a descriptor list, or Qt cannot write that type into the
    // message.
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
}

QStringList PortalShareTargets::xdgEmailArguments(const QString& body, const QString& attachmentPath) {
    return {QStringLiteral("--utf8"), QStringLiteral("--body"), body, QStringLiteral("--attach"),
            attachmentPath};
}

// True means that the program was started, not that it did its work.
bool PortalShareTargets::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

void PortalShareTargets::composeEmail(const QString& body, const QString& attachmentPath) {
    QFile attachment(attachmentPath);
    // A file that cannot be read here is still passed on by path, so xdg-email decides what to do
    // with it.
    if (!bus_.isConnected() || !attachment.open(QIODevice::ReadOnly)) {
        emailWithoutPortal(body, attachmentPath);
        return;
    }
    // The descriptor is duplicated into the message, so the file may close once the call is made.
    const QList<QDBusUnixFileDescriptor> descriptors{QDBusUnixFileDescriptor(attachment.handle())};
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
                                                       QStringLiteral("org.freedesktop.portal.Email"),
                                                       QStringLiteral("ComposeEmail"));
    const QVariantMap options{
        {QStringLiteral("handle_token"), QStringLiteral("wendrel_email_%1").arg(++requestCounter_)},
        {QStringLiteral("body"), body},
        {QStringLiteral("attachment_fds"), QVariant::fromValue(descriptors)},
    };
    call << QString() << options;
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(call, static_cast<int>(callTimeout.count())), this);
    // The answer arrives after composeEmail has returned, so body and path are captured by value.
    // A timeout also ends as an error and leads to xdg-email. The outcome of the mail window
    // itself is not listened for.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, body, attachmentPath] {
        // Deleted later, because the watcher is still sending the signal that runs this code.
        watcher->deleteLater();
        if (watcher->isError()) {
            qInfo().noquote() << "Wendrel: the mail portal did not answer (" + watcher->error().message() +
                                     "); using xdg-email";
            emailWithoutPortal(body, attachmentPath);
        }
    });
}

void PortalShareTargets::emailWithoutPortal(const QString& body, const QString& attachmentPath) {
    if (!launcher_(QStringLiteral("xdg-email"), xdgEmailArguments(body, attachmentPath))) {
        qWarning().noquote() << "Wendrel: xdg-email could not be started; no mail was written";
    }
}

void PortalShareTargets::saveFile(const QByteArray& bytes, const QString& suggestedName) {
    // Kept for the time after this call returns, when the user has picked a place or the portal
    // has failed.
    pendingBytes_ = bytes;
    pendingName_ = suggestedName;
    if (!bus_.isConnected()) {
        saveFallback_(bytes, suggestedName);
        return;
    }
    const QString token = QStringLiteral("wendrel_save_%1").arg(++requestCounter_);
    // Listen before asking, so that a quick answer is not missed.
    listenForSaveResponse(requestPathFor(bus_, token));
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
                                                       QStringLiteral("org.freedesktop.portal.FileChooser"),
                                                       QStringLiteral("SaveFile"));
    const QVariantMap options{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("current_name"), suggestedName},
        {QStringLiteral("modal"), true},
    };
    call << QString() << QStringLiteral("Save image") << options;
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(call, static_cast<int>(callTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            // Listening ends before the fallback runs, so a late Response cannot save the picture
            // a second time.
            listenForSaveResponse(QString());
            saveFallback_(pendingBytes_, pendingName_);
            return;
        }
        // Older portals answer on a path of their own choosing.
        if (reply.value().path() != requestPath_) {
            listenForSaveResponse(reply.value().path());
        }
    });
}

// Keeps at most one subscription: the old path is dropped before the new one is taken, and an
// empty path just stops listening.
void PortalShareTargets::listenForSaveResponse(const QString& path) {
    if (!requestPath_.isEmpty()) {
        // The arguments must equal those of the connect call below, or the old subscription stays.
        // The slot is named by its text, so renaming onSaveResponse is not caught by the compiler.
        bus_.disconnect(QString(), requestPath_, requestInterface, QStringLiteral("Response"), this,
                        SLOT(onSaveResponse(uint, QVariantMap)));
    }
    requestPath_ = path;
    if (!path.isEmpty()) {
        bus_.connect(QString(), path, requestInterface, QStringLiteral("Response"), this,
                     SLOT(onSaveResponse(uint, QVariantMap)));
    }
}

// A request answers once, so the subscription is dropped first, whatever the outcome. A cancelled
// dialog ends here without the fallback, since the user has decided.
void PortalShareTargets::onSaveResponse(uint response, const QVariantMap& results) {
    listenForSaveResponse(QString());
    // 0: chosen; 1: cancelled by the user; 2: ended otherwise.
    if (response != 0) {
        return;
    }
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    if (uris.isEmpty()) {
        return;
    }
    const QUrl chosen(uris.constFirst());
    if (!chosen.isLocalFile()) {
        qWarning().noquote() << "Wendrel: the file chooser gave a place that is not a local file:" << chosen;
        return;
    }
    writeChosenFile(chosen.toLocalFile());
}

void PortalShareTargets::writeChosenFile(const QString& path) {
    // QSaveFile writes to a temporary file and puts it in place on commit, so an existing file
    // survives a failed save. The order of the tests matters: a short write returns before commit,
    // and the temporary file is thrown away.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pendingBytes_) != pendingBytes_.size() ||
        !file.commit()) {
        qWarning().noquote() << "Wendrel: the picture could not be saved to" << path << ":"
                             << file.errorString();
        return;
    }
    emit saved(path);
}
