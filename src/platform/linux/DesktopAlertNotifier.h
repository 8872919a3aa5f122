#pragma once

#include "notifications/AlertNotifier.h"
#include "notifications/AlertNotifierCallbacks.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// The alert as a notification of the desktop's notification server (org.freedesktop.Notifications),
// which stays until dismissed and offers Join, Snooze 2 min and Not joining.
//
// Every call is asynchronous with a timeout, and at most one Notify is on its way: a show or withdraw
// while one is waits for its id, and only the latest show is sent, so a second show always replaces the
// first notification instead of adding another. Only the server's own ActionInvoked and
// NotificationClosed for this notification count. Where no server answers, one line is logged until one
// does, and nothing is shown.
class DesktopAlertNotifier final : public QObject, public AlertNotifier {
    Q_OBJECT
public:
    using Logger = std::function<void(const QString& line)>;

    static constexpr std::chrono::milliseconds callTimeout{5000};
    static constexpr qsizetype maximumTitleLength = 200;
    static constexpr qsizetype maximumBodyLength = 1000;

    DesktopAlertNotifier(AlertNotifierCallbacks callbacks, Logger log,
                         const QDBusConnection& bus = QDBusConnection::sessionBus(),
                         QObject* parent = nullptr);
    ~DesktopAlertNotifier() override;

    void show(const AlertNotice& notice) override;
    void withdraw() override;
    // Whether no call is on its way to the server, so that the next show or withdraw is sent at once.
    bool isIdle() const { return !waiting_; }

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    // Sends what is waiting once nothing is on its way: the server's capabilities when not yet known,
    // then the latest notice, or the close of a withdrawn notification.
    void sendNext();
    void askCapabilities();
    void notify(const AlertNotice& notice);
    void close();
    void call(const QDBusMessage& message, std::function<void(const QDBusMessage& reply)> answered);
    void failed(const QString& problem);

    AlertNotifierCallbacks callbacks_;
    Logger log_;
    QDBusConnection bus_;
    // The server's id of the notification showing; 0 for none.
    uint id_ = 0;
    bool waiting_ = false;
    std::optional<AlertNotice> pendingNotice_;
    bool pendingWithdraw_ = false;
    // Whether the server reads markup in the body; unknown until it answers GetCapabilities.
    std::optional<bool> bodyMarkup_;
    bool failureLogged_ = false;
};
