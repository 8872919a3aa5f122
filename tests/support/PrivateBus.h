#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The configuration of a test's own session bus: sockets in `socketFolder`, no service folders, so that no
// service of the machine starts by activation; with `everyUser`, connections of other users are let in
// too (a desktop run as another user than the test).
QByteArray privateBusConfiguration(const QString& socketFolder, bool everyUser = false);

// A dbus-daemon of the test's own, a session bus that any number of connections can join. It starts no
// service by activation: a test plays the services it needs, and the machine's own (a desktop portal, a
// notification server) never answer in their place. It stops when the object goes.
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
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QString error_;
};
