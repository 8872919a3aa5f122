#include "platform/linux/DesktopAlertNotifier.h"

#include "common/AppIdentity.h"
#include "common/PlainText.h"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

const QString joinAction = QStringLiteral("join");
const QString snoozeAction = QStringLiteral("snooze");
const QString notJoiningAction = QStringLiteral("not-joining");

// Calendar texts with the control characters taken out (line breaks kept where `keepLineBreaks`),
// shortened to `maximum` characters with an ellipsis, never between the halves of a surrogate pair.
QString plainText(const QString& text, qsizetype maximum, bool keepLineBreaks) {
    QString clean = keepLineBreaks ? PlainText::withoutControls(text, u"\n") : PlainText::oneLine(text);
    if (clean.size() > maximum) {
        qsizetype cut = maximum - 1;
        if (clean.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        clean.truncate(cut);
        clean.append(QChar(0x2026));
    }
    return clean;
}

// Servers that read markup in the body would take a meeting called "<b>" as markup, and an unescaped
// '&' can make them drop the whole body.
QString escapedForMarkup(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&')) {
            escaped.append(QStringLiteral("&amp;"));
        } else if (c == QLatin1Char('<')) {
            escaped.append(QStringLiteral("&lt;"));
        } else if (c == QLatin1Char('>')) {
            escaped.append(QStringLiteral("&gt;"));
        } else {
            escaped.append(c);
        }
    }
    return escaped;
}

} // namespace

DesktopAlertNotifier::DesktopAlertNotifier(AlertNotifierCallbacks callbacks, Logger log,
                                           const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , callbacks_(std::move(callbacks))
    , log_(std::move(log))
    , bus_(bus) {
    if (!bus_.isConnected()) {
        failed(QStringLiteral("no session bus (%1)")
                   .arg(bus_.lastError().isValid() ? bus_.lastError().message()
                                                   : QStringLiteral("not connected")));
        return;
    }
    // Naming the service makes only what its owner sends arrive.
    bus_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
    bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(onNotificationClosed(uint, uint)));
}

DesktopAlertNotifier::~DesktopAlertNotifier() {
    // Its actions would reach no one once the program ends.
    if (id_ != 0) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CloseNotification"));
        message << id_;
        bus_.send(message);
    }
}

void DesktopAlertNotifier::show(const AlertNotice& notice) {
    if (!bus_.isConnected()) {
        return;
    }
    pendingNotice_ = notice;
    pendingWithdraw_ = false;
    sendNext();
}

void DesktopAlertNotifier::withdraw() {
    pendingNotice_.reset();
    pendingWithdraw_ = true;
    sendNext();
}

void DesktopAlertNotifier::sendNext() {
    if (waiting_) {
        return;
    }
    if (pendingNotice_) {
        if (!bodyMarkup_) {
            askCapabilities();
            return;
        }
        const AlertNotice notice = *pendingNotice_;
        pendingNotice_.reset();
        notify(notice);
    } else if (pendingWithdraw_) {
        pendingWithdraw_ = false;
        close();
    }
}

void DesktopAlertNotifier::askCapabilities() {
    call(QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities")),
         [this](const QDBusMessage& reply) {
             const QStringList capabilities = reply.arguments().value(0).toStringList();
             bodyMarkup_ = capabilities.contains(QStringLiteral("body-markup"));
         });
}

void DesktopAlertNotifier::notify(const AlertNotice& notice) {
    QStringList actions;
    if (notice.canJoin) {
        actions << joinAction << QStringLiteral("Join");
    }
    actions << snoozeAction << QStringLiteral("Snooze 2 min") << notJoiningAction
            << QStringLiteral("Not joining");
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(notice.critical ? 2 : 1))},
        {QStringLiteral("desktop-entry"), QString::fromLatin1(AppIdentity::applicationId)},
        // A critical alert stays in place when the user picks an action, until the alert ends.
        {QStringLiteral("resident"), notice.critical},
    };
    QString body = plainText(notice.body, maximumBodyLength, true);
    if (bodyMarkup_.value_or(true)) {
        body = escapedForMarkup(body);
    }
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    message << QStringLiteral("Wendrel") << id_ << QString::fromLatin1(AppIdentity::applicationId)
            << plainText(notice.title, maximumTitleLength, false) << body << actions << hints << 0;
    call(message, [this](const QDBusMessage& reply) { id_ = reply.arguments().value(0).toUInt(); });
}

void DesktopAlertNotifier::close() {
    if (id_ == 0) {
        return;
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CloseNotification"));
    message << id_;
    id_ = 0;
    call(message, [](const QDBusMessage&) {});
}

void DesktopAlertNotifier::call(const QDBusMessage& message,
                                std::function<void(const QDBusMessage& reply)> answered) {
    waiting_ = true;
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(message, static_cast<int>(callTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, member = message.member(), answered = std::move(answered)] {
                watcher->deleteLater();
                waiting_ = false;
                if (watcher->isError()) {
                    failed(QStringLiteral("%1 was not answered (%2: %3)")
                               .arg(member, watcher->error().name(), watcher->error().message()));
                    // Without a server, what waits would fail the same way; the next show asks again.
                    pendingNotice_.reset();
                    if (member == QLatin1String("Notify")) {
                        id_ = 0;
                    }
                } else {
                    failureLogged_ = false;
                    answered(watcher->reply());
                }
                sendNext();
            });
}

void DesktopAlertNotifier::failed(const QString& problem) {
    if (failureLogged_) {
        return;
    }
    failureLogged_ = true;
    log_(QStringLiteral("Desktop notifications: %1; alerts show without a notification").arg(problem));
}

void DesktopAlertNotifier::onActionInvoked(uint id, const QString& actionKey) {
    if (id == 0 || id != id_) {
        return;
    }
    // A copy, since the controller may withdraw or even delete the notifier from the callback.
    std::function<void()> callback;
    if (actionKey == joinAction) {
        callback = callbacks_.onJoin;
    } else if (actionKey == snoozeAction) {
        callback = callbacks_.onSnooze;
    } else if (actionKey == notJoiningAction) {
        callback = callbacks_.onNotJoining;
    }
    if (callback) {
        callback();
    }
}

void DesktopAlertNotifier::onNotificationClosed(uint id, uint /*reason*/) {
    if (id != 0 && id == id_) {
        id_ = 0;
    }
}
