#pragma once

#include <QProcess>
#include <QString>

// A dbus-daemon of the test's own, started with the session configuration, that any number of
// connections can join. It stops when the object goes.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Whether the daemon runs and told its address; errorText() says why not.
    bool isRunning() const { return !address_.isEmpty(); }
    QString errorText() const { return error_; }
    // The address to pass to QDBusConnection::connectToBus.
    QString address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
    QString error_;
};
