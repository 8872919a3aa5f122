// Wake signals against two private buses of the test's own, one standing in for the system bus and one
// for the session bus, with fake logind and screen savers that own their names on separate connections.
#include "platform/linux/WakeSignals.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

enum class Bus { system, session };
// The owner holds the well-known name on its bus; a stranger sends the very same signal from a
// connection that holds none.
enum class Sender { owner, stranger };

// These have to match what WakeSignals subscribes to. The two screen savers share the signal name
// ActiveChanged and differ in path and interface.
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString login1Interface = QStringLiteral("org.freedesktop.login1.Manager");
const QString freedesktopPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString freedesktopInterface = QStringLiteral("org.freedesktop.ScreenSaver");
const QString gnomePath = QStringLiteral("/org/gnome/ScreenSaver");
const QString gnomeInterface = QStringLiteral("org.gnome.ScreenSaver");

// Sent after a signal under test by the same connection: the bus keeps one sender's messages in order,
// so once the fence arrives the signal before it has been delivered or dropped.
const QString fencePath = QStringLiteral("/app/wendrel/Test");
const QString fenceInterface = QStringLiteral("app.wendrel.Test");

// QDBusConnection::connect() delivers to a slot given by its text signature, so the fence needs a
// QObject; the slot passes it on as a signal that QSignalSpy can wait for.
class Fence final : public QObject {
    Q_OBJECT
signals:
    void passed();
public slots:
    void pass() { emit passed(); }
};

QDBusMessage signalMessage(const QString& path, const QString& interface, const QString& name,
                           const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
    message.setArguments(arguments);
    return message;
}

} // namespace

Q_DECLARE_METATYPE(Bus)
Q_DECLARE_METATYPE(Sender)

class WakeSignalsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void wakesOnlyOnWakeFromTheOwners_data();
    void wakesOnlyOnWakeFromTheOwners();
    void screenSaverThatStartsLaterIsHeard();
    void missingBusIsLoggedOnceAndTheOtherStillHeard_data();
    void missingBusIsLoggedOnceAndTheOtherStillHeard();

private:
    // Opens a new connection and notes its name for the cleanup. Tests that want one opened
    // earlier construct QDBusConnection from the name instead.
    QDBusConnection connect(Bus bus, const QString& name);
    // Sends the signal and then the fence from `sender`; true when the fence reached `listener`.
    bool sendThroughFence(QDBusConnection& sender, QDBusConnection& listener, const QDBusMessage& message);
    // Waits until the bus has handled everything `connection` sent so far (such as new subscriptions).
    static void sync(QDBusConnection& connection);

    std::unique_ptr<PrivateBus> systemBus_;
    std::unique_ptr<PrivateBus> sessionBus_;
    QStringList connectionNames_;
};

QDBusConnection WakeSignalsTest::connect(Bus bus, const QString& name) {
    connectionNames_.append(name);
    // Both buses must be running already, since the pointer is dereferenced without a check.
    const PrivateBus& daemon = bus == Bus::system ? *systemBus_ : *sessionBus_;
    return QDBusConnection::connectToBus(daemon.address(), name);
}

void WakeSignalsTest::sync(QDBusConnection& connection) {
    // call() blocks until the bus replies. The bus works through one connection's messages in
    // order, so the reply means that the match rules sent before it are in place. The reply's
    // content does not matter.
    connection.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
}

// Subscribes to the fence, syncs, sends both messages and waits. The listener must be the
// connection WakeSignals uses: only there does the fence arriving say anything about the signal
// before it.
bool WakeSignalsTest::sendThroughFence(QDBusConnection& sender, QDBusConnection& listener,
                                       const QDBusMessage& message) {
    Fence fence;
    // Matched by path, interface and name without naming a sender, so a stranger's fence gets
    // through even where its signal must not.
    if (!listener.connect(QString(), fencePath, fenceInterface, QStringLiteral("Fence"), &fence,
                          SLOT(pass()))) {
        return false;
    }
    // Sender and listener are different connections, and the bus promises no order between them.
    // Without this, the signal could be sent before the listener's subscriptions exist, including
    // those WakeSignals has just made on the same connection.
    sync(listener);
    QSignalSpy passed(&fence, &Fence::passed);
    // send() only queues a message, so true here does not mean delivered; the fence's arrival
    // shows that.
    const bool sent =
        sender.send(message) &&
        sender.send(QDBusMessage::createSignal(fencePath, fenceInterface, QStringLiteral("Fence")));
    // Runs the event loop for up to five seconds, which also delivers the signal under test to
    // WakeSignals before the fence.
    const bool arrived = sent && passed.wait(5000);
    // The listener connection outlives this call and gets a new Fence the next time, so this one
    // is taken off it.
    listener.disconnect(QString(), fencePath, fenceInterface, QStringLiteral("Fence"), &fence, SLOT(pass()));
    return arrived;
}

void WakeSignalsTest::initTestCase() {
    systemBus_ = std::make_unique<PrivateBus>();
    sessionBus_ = std::make_unique<PrivateBus>();
    QVERIFY2(systemBus_->isRunning(), qPrintable(systemBus_->errorText()));
    QVERIFY2(sessionBus_->isRunning(), qPrintable(sessionBus_->errorText()));

    // The local objects are only handles: the connections stay open under their names, and the
    // tests fetch them again by those names.
    QDBusConnection logind = connect(Bus::system, QStringLiteral("logind"));
    QDBusConnection screenSavers = connect(Bus::session, QStringLiteral("screen-savers"));
    QVERIFY(logind.isConnected());
    QVERIFY(screenSavers.isConnected());
    QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    // One connection owns both screen saver names, so it can send either desktop's signal as its
    // owner.
    QVERIFY(screenSavers.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    QVERIFY(screenSavers.registerService(QStringLiteral("org.gnome.ScreenSaver")));
    // Strangers and listeners register no well-known name; they differ only in which side of the
    // test uses them.
    QVERIFY(connect(Bus::system, QStringLiteral("system-stranger")).isConnected());
    QVERIFY(connect(Bus::session, QStringLiteral("session-stranger")).isConnected());
    QVERIFY(connect(Bus::system, QStringLiteral("system-listener")).isConnected());
    QVERIFY(connect(Bus::session, QStringLiteral("session-listener")).isConnected());
}

void WakeSignalsTest::cleanupTestCase() {
    // Connections are closed before the two buses they lead to are stopped.
    for (const QString& name : std::as_const(connectionNames_)) {
        QDBusConnection::disconnectFromBus(name);
    }
    systemBus_.reset();
    sessionBus_.reset();
}

void WakeSignalsTest::wakesOnlyOnWakeFromTheOwners_data() {
    QTest::addColumn<Bus>("bus");
    QTest::addColumn<Sender>("sender");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("arguments");
    // Expected number of woke signals: 1 only for an owner sending `false` on the right bus,
    // otherwise 0.
    QTest::addColumn<int>("wakes");

    const QString sleep = QStringLiteral("PrepareForSleep");
    const QString active = QStringLiteral("ActiveChanged");
    // PrepareForSleep carries true before the computer sleeps and false after it wakes, and
    // ActiveChanged carries false when the screen saver ends, so `false` is the value that counts
    // in both.
    QTest::newRow("computer woke") << Bus::system << Sender::owner << login1Path << login1Interface << sleep
                                   << QVariantList{false} << 1;
    QTest::newRow("computer going to sleep")
        << Bus::system << Sender::owner << login1Path << login1Interface << sleep << QVariantList{true} << 0;
    QTest::newRow("freedesktop screen saver off")
        << Bus::session << Sender::owner << freedesktopPath << freedesktopInterface << active
        << QVariantList{false} << 1;
    QTest::newRow("freedesktop screen saver on") << Bus::session << Sender::owner << freedesktopPath
                                                 << freedesktopInterface << active << QVariantList{true} << 0;
    QTest::newRow("GNOME screen unlocked")
        << Bus::session << Sender::owner << gnomePath << gnomeInterface << active << QVariantList{false} << 1;
    QTest::newRow("GNOME screen locked")
        << Bus::session << Sender::owner << gnomePath << gnomeInterface << active << QVariantList{true} << 0;
    QTest::newRow("woke, sent by another connection") << Bus::system << Sender::stranger << login1Path
                                                      << login1Interface << sleep << QVariantList{false} << 0;
    QTest::newRow("screen saver off, sent by another connection")
        << Bus::session << Sender::stranger << freedesktopPath << freedesktopInterface << active
        << QVariantList{false} << 0;
    QTest::newRow("GNOME unlocked, sent by another connection")
        << Bus::session << Sender::stranger << gnomePath << gnomeInterface << active << QVariantList{false}
        << 0;
    // A missing argument must not be read as false, which would count as a wake.
    QTest::newRow("woke without its argument")
        << Bus::system << Sender::owner << login1Path << login1Interface << sleep << QVariantList{} << 0;
    // The sender here is the logind connection, which owns a name on the system bus but not the
    // screen saver's; that signal counts on the session bus alone.
    QTest::newRow("screen saver off on the system bus")
        << Bus::system << Sender::owner << freedesktopPath << freedesktopInterface << active
        << QVariantList{false} << 0;
}

void WakeSignalsTest::wakesOnlyOnWakeFromTheOwners() {
    QFETCH(Bus, bus);
    QFETCH(Sender, sender);
    QFETCH(QString, path);
    QFETCH(QString, interface);
    QFETCH(QString, name);
    QFETCH(QVariantList, arguments);
    QFETCH(int, wakes);

    // Constructing from a name gives the connection opened in initTestCase(), not a new one.
    QDBusConnection systemListener(QStringLiteral("system-listener"));
    QDBusConnection sessionListener(QStringLiteral("session-listener"));
    QStringList logged;
    // The callback holds `logged` by reference, so the list is declared first and outlives `wake`.
    WakeSignals wake([&](const QString& line) { logged.append(line); }, systemListener, sessionListener);
    QSignalSpy woke(&wake, &WakeSignals::woke);
    // With both buses up, construction has nothing to report; a line here would mean that a
    // subscription failed.
    QVERIFY2(logged.isEmpty(), qPrintable(logged.join(QLatin1Char('\n'))));

    const bool system = bus == Bus::system;
    const bool owner = sender == Sender::owner;
    // Chooses the sending connection from bus and sender: system with owner gives "logind",
    // session with stranger gives "session-stranger".
    QDBusConnection from(
        system ? (owner ? QStringLiteral("logind") : QStringLiteral("system-stranger"))
               : (owner ? QStringLiteral("screen-savers") : QStringLiteral("session-stranger")));
    // Must be on the same bus as `from`, or the fence could never arrive and the helper would time
    // out.
    QDBusConnection& listener = system ? systemListener : sessionListener;
    QVERIFY(sendThroughFence(from, listener, signalMessage(path, interface, name, arguments)));
    // Once the fence has passed, a count of 0 means the signal was dropped and not merely late.
    QCOMPARE(woke.count(), wakes);
}

void WakeSignalsTest::screenSaverThatStartsLaterIsHeard() {
    QDBusConnection screenSavers(QStringLiteral("screen-savers"));
    // Frees the name before WakeSignals exists, so that it starts without an owner for it and the
    // late connection can register it.
    QVERIFY(screenSavers.unregisterService(QStringLiteral("org.gnome.ScreenSaver")));
    QDBusConnection sessionListener(QStringLiteral("session-listener"));
    QStringList logged;
    WakeSignals wake([&](const QString& line) { logged.append(line); },
                     QDBusConnection(QStringLiteral("system-listener")), sessionListener);
    QSignalSpy woke(&wake, &WakeSignals::woke);
    // Makes sure that what WakeSignals sent while being constructed has been handled before the
    // name gets its new owner.
    sync(sessionListener);

    QDBusConnection lateScreenSaver = connect(Bus::session, QStringLiteral("late-screen-saver"));
    // registerService() waits for the bus to answer, so the name already belongs to this
    // connection when the signal is sent.
    QVERIFY(lateScreenSaver.registerService(QStringLiteral("org.gnome.ScreenSaver")));
    QVERIFY(
        sendThroughFence(lateScreenSaver, sessionListener,
                         signalMessage(gnomePath, gnomeInterface, QStringLiteral("ActiveChanged"), {false})));
    QCOMPARE(woke.count(), 1);

    // The first screen saver's signals no longer count once it has given up the name.
    QVERIFY(
        sendThroughFence(screenSavers, sessionListener,
                         signalMessage(gnomePath, gnomeInterface, QStringLiteral("ActiveChanged"), {false})));
    // Still 1: the fence came through from the former owner, but its signal added nothing.
    QCOMPARE(woke.count(), 1);

    // Hands the name back to the shared connection for whatever runs next. The late one has to let
    // go first, because a name has one owner at a time.
    QVERIFY(lateScreenSaver.unregisterService(QStringLiteral("org.gnome.ScreenSaver")));
    QVERIFY(screenSavers.registerService(QStringLiteral("org.gnome.ScreenSaver")));
    QVERIFY(logged.isEmpty());
}

void WakeSignalsTest::missingBusIsLoggedOnceAndTheOtherStillHeard_data() {
    QTest::addColumn<bool>("systemUp");
    QTest::addColumn<bool>("sessionUp");
    QTest::newRow("no system bus") << false << true;
    QTest::newRow("no session bus") << true << false;
    QTest::newRow("no bus at all") << false << false;
}

void WakeSignalsTest::missingBusIsLoggedOnceAndTheOtherStillHeard() {
    QFETCH(bool, systemUp);
    QFETCH(bool, sessionUp);

    // What a bus address pointing at nothing gives.
    connectionNames_.append(QStringLiteral("missing"));
    // No socket exists at this path, so the connection fails at once and leaves an unconnected
    // object, which the next check confirms.
    QDBusConnection missing = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/wendrel/bus"), QStringLiteral("missing"));
    QVERIFY(!missing.isConnected());
    // In the "no bus at all" row both listeners are the same unconnected object, and each must
    // still be reported by itself.
    QDBusConnection systemListener = systemUp ? QDBusConnection(QStringLiteral("system-listener")) : missing;
    QDBusConnection sessionListener =
        sessionUp ? QDBusConnection(QStringLiteral("session-listener")) : missing;

    QStringList logged;
    WakeSignals wake([&](const QString& line) { logged.append(line); }, systemListener, sessionListener);
    QSignalSpy woke(&wake, &WakeSignals::woke);

    // Signals go only to buses that are up, since sendThroughFence() needs a working listener.
    if (systemUp) {
        QDBusConnection logind(QStringLiteral("logind"));
        QVERIFY(sendThroughFence(
            logind, systemListener,
            signalMessage(login1Path, login1Interface, QStringLiteral("PrepareForSleep"), {false})));
    }
    if (sessionUp) {
        QDBusConnection screenSavers(QStringLiteral("screen-savers"));
        QVERIFY(sendThroughFence(
            screenSavers, sessionListener,
            signalMessage(freedesktopPath, freedesktopInterface, QStringLiteral("ActiveChanged"), {false})));
    }
    // Without the system bus this is 0 + 1 = 1 wake and 1 log line; without either bus it is 0
    // wakes and 2 lines.
    QCOMPARE(woke.count(), (systemUp ? 1 : 0) + (sessionUp ? 1 : 0));

    QCOMPARE(logged.size(), (systemUp ? 0 : 1) + (sessionUp ? 0 : 1));
    // The total alone would accept the wrong bus being named, so the text of the lines is matched
    // too.
    QCOMPARE(logged.filter(QStringLiteral("system bus")).size(), systemUp ? 0 : 1);
    QCOMPARE(logged.filter(QStringLiteral("session bus")).size(), sessionUp ? 0 : 1);
}

QTEST_GUILESS_MAIN(WakeSignalsTest)
#include "tst_wakesignals.moc"
