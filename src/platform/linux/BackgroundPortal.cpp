#include "platform/linux/BackgroundPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>
#include <memory>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Receives the one Response of a portal request, or gives up after a while.
class PortalRequest final : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(uint response, const QVariantMap& results)>;

    PortalRequest(const QString& handle, int timeoutMilliseconds, Answer answer, QObject* parent)
        : QObject(parent)
        , answer_(std::move(answer)) {
        QDBusConnection::sessionBus().connect(
            portalService, handle, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"), this, SLOT(respond(uint, QVariantMap)));
        QTimer::singleShot(timeoutMilliseconds, this, [this] { finish(2, {}); });
    }

    void finish(uint response, const QVariantMap& results) {
        if (answer_) {
            std::exchange(answer_, {})(response, results);
        }
        deleteLater();
    }

public slots:
    void respond(uint response, const QVariantMap& results) { finish(response, results); }

private:
    Answer answer_;
};

} // namespace

bool BackgroundPortal::isSandboxed() {
    return QFileInfo::exists(QStringLiteral("/.flatpak-info"));
}

BackgroundPortal::BackgroundPortal(QString program, QObject* parent)
    : QObject(parent)
    // The desktop writes the entry in the user's own configuration folder, outside the sandbox's.
    , hostEntry_(program, QDir::homePath() + QStringLiteral("/.config/autostart"), {})
    , program_(std::move(program)) {}

bool BackgroundPortal::isEnabled() const {
    if (QFileInfo(QDir::homePath() + QStringLiteral("/.config/autostart")).isReadable()) {
        return hostEntry_.isEnabled();
    }
    return lastAnswer_.value_or(false);
}

void BackgroundPortal::setEnabled(bool enabled, Completion done) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(QStringLiteral("no session bus"));
        return;
    }
    // The request's object path follows from the caller's name and a token, so the answer is listened
    // for before the call is made.
    const QString token = QStringLiteral("wendrel%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString handle = portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    auto* request = new PortalRequest(
        handle, answerTimeoutMilliseconds,
        [this, enabled, done](uint response, const QVariantMap& results) {
            if (response == 1) {
                done(QStringLiteral("the request was declined"));
                return;
            }
            if (response != 0) {
                done(results.value(QStringLiteral("error"), QStringLiteral("the portal did not answer"))
                         .toString());
                return;
            }
            lastAnswer_ = results.value(QStringLiteral("autostart")).toBool();
            done(*lastAnswer_ == enabled ? QString() : QStringLiteral("the desktop did not allow it"));
        },
        this);
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
                                                       QStringLiteral("org.freedesktop.portal.Background"),
                                                       QStringLiteral("RequestBackground"));
    call << QString()
         << QVariantMap{
                {QStringLiteral("handle_token"), token},
                {QStringLiteral("reason"), QStringLiteral("Start Wendrel with the computer")},
                {QStringLiteral("autostart"), enabled},
                {QStringLiteral("commandline"), QStringList{program_}},
            };
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request,
            [request](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                if (reply.isError()) {
                    request->finish(3, {{QStringLiteral("error"), reply.error().message()}});
                }
            });
}

#include "BackgroundPortal.moc"
