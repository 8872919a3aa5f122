#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

// Tells when the computer or its screens wake: logind's PrepareForSleep(false) on the system bus, and
// ActiveChanged(false) of the freedesktop or GNOME screen saver on the session bus (screens back on or
// the screen unlocked). Only signals sent by the owner of those service names count.
//
// Subscribing waits for no service, so constructing never blocks on logind or the screen saver (Qt only
// asks the bus daemon itself who owns each name). A bus that is missing or disconnected is logged once,
// naming it, and the other bus is still listened to.
class WakeSignals final : public QObject {
    Q_OBJECT
public:
    using Logger = std::function<void(const QString& line)>;

    explicit WakeSignals(Logger log, const QDBusConnection& systemBus = QDBusConnection::systemBus(),
                         const QDBusConnection& sessionBus = QDBusConnection::sessionBus(),
                         QObject* parent = nullptr);

signals:
    void woke();

private slots:
    void onPrepareForSleep(bool goingToSleep);
    void onScreenSaverActiveChanged(bool active);

private:
    struct Source {
        const char* service;
        const char* path;
        const char* interface;
        const char* signal;
        const char* slot;
    };

    void listen(QDBusConnection& bus, const QString& busName, std::initializer_list<Source> sources);

    Logger log_;
    QDBusConnection systemBus_;
    QDBusConnection sessionBus_;
};
