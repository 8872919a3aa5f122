// The alert as a desktop notification, on a private bus where the test plays the notification server on
// a connection of its own, and a stranger on another sends what only the server should.
#include "common/AppIdentity.h"
#include "platform/linux/DesktopAlertNotifier.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

const QString serverName = QStringLiteral("org.freedesktop.Notifications");
const QString serverPath = QStringLiteral("/org/freedesktop/Notifications");
const QString appId = QString::fromLatin1(AppIdentity::applicationId);

const QString fencePath = QStringLiteral("/app/wendrel/Test");
const QString fenceInterface = QStringLiteral("app.wendrel.Test");

// The notification server as the test plays it: records the calls and hands out ids from 41.
class PlayedServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        QString appName;
        uint replacesId;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
        uint id;
    };

    QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup"),
                             QStringLiteral("actions")};
    QList<Notification> notified;
    QList<uint> closed;

public slots:
    QStringList GetCapabilities() { return capabilities; }

    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int expireTimeout) {
        const uint id = replacesId != 0 ? replacesId : nextId_++;
        notified.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout, id});
        return id;
    }

    void CloseNotification(uint id) { closed.append(id); }

private:
    uint nextId_ = 41;
};

// Sent after a signal under test by the same connection: the bus keeps one sender's messages in order,
// so once the fence arrives the signal before it has been delivered or dropped.
class Fence final : public QObject {
    Q_OBJECT
signals:
    void passed();
public slots:
    void pass() { emit passed(); }
};

enum class Sender { server, stranger };
enum class Target { ours, another };

AlertNotice notice(const QString& body = QStringLiteral("Standup\n10:00"), bool critical = false,
                   bool canJoin = true) {
    return {critical ? QStringLiteral("Meeting is starting") : QStringLiteral("Upcoming meeting"), body,
            critical, canJoin};
}

} // namespace

Q_DECLARE_METATYPE(Sender)
Q_DECLARE_METATYPE(Target)

class DesktopAlertNotifierTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showSendsTheNoticeWithItsActions_data();
    void showSendsTheNoticeWithItsActions();
    void laterShowsReplaceTheFirst();
    void quickShowsAndWithdrawsLeaveNoStrayNotification();
    void withdrawOrQuittingClosesIt_data();
    void withdrawOrQuittingClosesIt();
    void actionsOfOurNotificationFromTheServerRunTheirCallback_data();
    void actionsOfOurNotificationFromTheServerRunTheirCallback();
    void onlyTheServerClosingOursStartsAFreshOne_data();
    void onlyTheServerClosingOursStartsAFreshOne();
    void calendarTextIsPlainShortAndEscaped_data();
    void calendarTextIsPlainShortAndEscaped();
    void withoutServerOneLineIsLogged_data();
    void withoutServerOneLineIsLogged();

private:
    QDBusConnection connect(const QString& role);
    void startServer();
    QDBusConnection serverBus() const { return QDBusConnection(serverConnection_); }
    // Shows a notice and waits until the notifier has the server's answer; the notification's id, or 0
    // when it never arrived.
    uint showAndWait(const AlertNotice& shown);
    // Sends the signal, if any, and then the fence from `sender`; true when the fence reached the
    // notifier's connection.
    bool sendThroughFence(QDBusConnection& sender, const QDBusMessage& message = {});

    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<PlayedServer> server_;
    std::unique_ptr<DesktopAlertNotifier> notifier_;
    QStringList connectionNames_;
    QString serverConnection_;
    QStringList log_;
    QStringList picked_;
    int connections_ = 0;
};

QDBusConnection DesktopAlertNotifierTest::connect(const QString& role) {
    const QString name = QStringLiteral("%1-%2").arg(role).arg(++connections_);
    connectionNames_.append(name);
    return QDBusConnection::connectToBus(bus_->address(), name);
}

void DesktopAlertNotifierTest::init() {
    bus_ = std::make_unique<PrivateBus>();
    QVERIFY2(bus_->isRunning(), qPrintable(bus_->errorText()));
    server_ = std::make_unique<PlayedServer>();
    log_.clear();
    picked_.clear();
    const AlertNotifierCallbacks callbacks{
        [this] { picked_.append(QStringLiteral("join")); },
        [this] { picked_.append(QStringLiteral("snooze")); },
        [this] { picked_.append(QStringLiteral("not joining")); },
    };
    notifier_ = std::make_unique<DesktopAlertNotifier>(
        callbacks, [this](const QString& line) { log_.append(line); }, connect(QStringLiteral("client")));
}

void DesktopAlertNotifierTest::cleanup() {
    notifier_.reset();
    server_.reset();
    for (const QString& name : std::as_const(connectionNames_)) {
        QDBusConnection::disconnectFromBus(name);
    }
    connectionNames_.clear();
    bus_.reset();
}

void DesktopAlertNotifierTest::startServer() {
    QDBusConnection bus = connect(QStringLiteral("server"));
    serverConnection_ = bus.name();
    QVERIFY(bus.isConnected());
    QVERIFY(bus.registerObject(serverPath, server_.get(), QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(serverName));
}

uint DesktopAlertNotifierTest::showAndWait(const AlertNotice& shown) {
    const qsizetype before = server_->notified.size();
    notifier_->show(shown);
    if (!QTest::qWaitFor([&] { return server_->notified.size() > before; }, 5000)) {
        return 0;
    }
    // The server's answer went out before the fence.
    QDBusConnection server = serverBus();
    return sendThroughFence(server) ? server_->notified.constLast().id : 0;
}

bool DesktopAlertNotifierTest::sendThroughFence(QDBusConnection& sender, const QDBusMessage& message) {
    QDBusConnection listener = QDBusConnection(connectionNames_.constFirst());
    Fence fence;
    if (!listener.connect(QString(), fencePath, fenceInterface, QStringLiteral("Fence"), &fence,
                          SLOT(pass()))) {
        return false;
    }
    // Waits until the bus has the subscription.
    listener.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    QSignalSpy passed(&fence, &Fence::passed);
    const bool sent =
        (message.type() == QDBusMessage::InvalidMessage || sender.send(message)) &&
        sender.send(QDBusMessage::createSignal(fencePath, fenceInterface, QStringLiteral("Fence")));
    const bool arrived = sent && passed.wait(5000);
    listener.disconnect(QString(), fencePath, fenceInterface, QStringLiteral("Fence"), &fence, SLOT(pass()));
    return arrived;
}

void DesktopAlertNotifierTest::showSendsTheNoticeWithItsActions_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<bool>("canJoin");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("urgency");
    const QStringList join{QStringLiteral("join"), QStringLiteral("Join")};
    const QStringList others{QStringLiteral("snooze"), QStringLiteral("Snooze 2 min"),
                             QStringLiteral("not-joining"), QStringLiteral("Not joining")};
    QTest::newRow("warning with a link") << false << true << join + others << 1;
    QTest::newRow("critical with a link") << true << true << join + others << 2;
    QTest::newRow("critical in person") << true << false << others << 2;
}

void DesktopAlertNotifierTest::showSendsTheNoticeWithItsActions() {
    QFETCH(bool, critical);
    QFETCH(bool, canJoin);
    QFETCH(QStringList, actions);
    QFETCH(int, urgency);
    startServer();

    QVERIFY(showAndWait(notice(QStringLiteral("Standup\n10:00"), critical, canJoin)) != 0);
    QCOMPARE(server_->notified.size(), 1);
    const PlayedServer::Notification& sent = server_->notified.constFirst();
    QCOMPARE(sent.appName, QStringLiteral("Wendrel"));
    QCOMPARE(sent.replacesId, 0u);
    QCOMPARE(sent.appIcon, appId);
    QCOMPARE(sent.summary,
             critical ? QStringLiteral("Meeting is starting") : QStringLiteral("Upcoming meeting"));
    QCOMPARE(sent.body, QStringLiteral("Standup\n10:00"));
    QCOMPARE(sent.actions, actions);
    QCOMPARE(sent.expireTimeout, 0);
    // The types servers expect: a byte for urgency, a boolean for resident.
    const QVariant sentUrgency = sent.hints.value(QStringLiteral("urgency"));
    QCOMPARE(sentUrgency.metaType(), QMetaType::fromType<uchar>());
    QCOMPARE(sentUrgency.toInt(), urgency);
    QCOMPARE(sent.hints.value(QStringLiteral("desktop-entry")).toString(), appId);
    const QVariant resident = sent.hints.value(QStringLiteral("resident"));
    QCOMPARE(resident.metaType(), QMetaType::fromType<bool>());
    QCOMPARE(resident.toBool(), critical);
    QVERIFY(log_.isEmpty());
}

void DesktopAlertNotifierTest::laterShowsReplaceTheFirst() {
    startServer();
    const uint first = showAndWait(notice(QStringLiteral("Standup\n10:00"), false));
    QVERIFY(first != 0);
    QCOMPARE(showAndWait(notice(QStringLiteral("Standup\n10:00"), true)), first);
    QCOMPARE(showAndWait(notice(QStringLiteral("Standup\n10:00"), true)), first);
    QCOMPARE(server_->notified.at(1).replacesId, first);
    QCOMPARE(server_->notified.at(2).replacesId, first);
    QCOMPARE(server_->notified.at(1).summary, QStringLiteral("Meeting is starting"));
}

// Shows and withdraws come faster than the server answers: each must still end as one notification, or
// none, and never leave one behind that nothing replaces or closes.
void DesktopAlertNotifierTest::quickShowsAndWithdrawsLeaveNoStrayNotification() {
    startServer();
    // Before the server's capabilities are known, only the latest notice goes out.
    notifier_->show(notice(QStringLiteral("Standup\n10:00"), false));
    notifier_->show(notice(QStringLiteral("Standup\n10:00"), true));
    QTRY_COMPARE(server_->notified.size(), 1);
    const uint first = server_->notified.constFirst().id;
    QCOMPARE(server_->notified.constFirst().summary, QStringLiteral("Meeting is starting"));

    notifier_->withdraw();
    QTRY_COMPARE(server_->closed, QList<uint>{first});
    // The server has seen the close; the notifier may not have its answer yet.
    QTRY_VERIFY(notifier_->isIdle());

    // The second show waits for the first one's id and replaces it.
    notifier_->show(notice(QStringLiteral("Review\n11:00"), false));
    notifier_->show(notice(QStringLiteral("Review\n11:00"), true));
    QTRY_COMPARE(server_->notified.size(), 3);
    const uint second = server_->notified.at(1).id;
    QCOMPARE(server_->notified.at(1).replacesId, 0u);
    QCOMPARE(server_->notified.at(2).replacesId, second);

    // A withdraw while the notification is on its way closes it once its id is known.
    notifier_->withdraw();
    QTRY_COMPARE(server_->closed, (QList<uint>{first, second}));
    QTRY_VERIFY(notifier_->isIdle());
    notifier_->show(notice(QStringLiteral("Retro\n15:00"), false));
    notifier_->withdraw();
    QTRY_COMPARE(server_->closed.size(), 3);
    QCOMPARE(server_->closed.constLast(), server_->notified.constLast().id);
    QCOMPARE(server_->notified.size(), 4);
}

void DesktopAlertNotifierTest::withdrawOrQuittingClosesIt_data() {
    QTest::addColumn<bool>("quit");
    QTest::newRow("withdrawn") << false;
    QTest::newRow("program quits") << true;
}

void DesktopAlertNotifierTest::withdrawOrQuittingClosesIt() {
    QFETCH(bool, quit);
    startServer();
    const uint id = showAndWait(notice());
    QVERIFY(id != 0);
    if (quit) {
        notifier_.reset();
    } else {
        notifier_->withdraw();
    }
    QTRY_COMPARE(server_->closed, QList<uint>{id});
    if (!quit) {
        // Nothing is left to close.
        notifier_->withdraw();
        QTest::qWait(100);
        QCOMPARE(server_->closed, QList<uint>{id});
    }
}

void DesktopAlertNotifierTest::actionsOfOurNotificationFromTheServerRunTheirCallback_data() {
    QTest::addColumn<Sender>("sender");
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("picked");
    QTest::newRow("join") << Sender::server << Target::ours << "join" << QStringList{"join"};
    QTest::newRow("snooze") << Sender::server << Target::ours << "snooze" << QStringList{"snooze"};
    QTest::newRow("not joining") << Sender::server << Target::ours << "not-joining"
                                 << QStringList{"not joining"};
    QTest::newRow("clicked body") << Sender::server << Target::ours << "default" << QStringList{};
    QTest::newRow("another application's notification")
        << Sender::server << Target::another << "join" << QStringList{};
    QTest::newRow("sent by a stranger") << Sender::stranger << Target::ours << "join" << QStringList{};
}

void DesktopAlertNotifierTest::actionsOfOurNotificationFromTheServerRunTheirCallback() {
    QFETCH(Sender, sender);
    QFETCH(Target, target);
    QFETCH(QString, key);
    QFETCH(QStringList, picked);
    startServer();
    const uint id = showAndWait(notice());
    QVERIFY(id != 0);

    QDBusConnection from = sender == Sender::server ? serverBus() : connect(QStringLiteral("stranger"));
    QDBusMessage action = QDBusMessage::createSignal(serverPath, serverName, QStringLiteral("ActionInvoked"));
    action << (target == Target::ours ? id : id + 1) << key;
    QVERIFY(sendThroughFence(from, action));
    QCOMPARE(picked_, picked);
}

void DesktopAlertNotifierTest::onlyTheServerClosingOursStartsAFreshOne_data() {
    QTest::addColumn<Sender>("sender");
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("replaces");
    QTest::newRow("ours closed") << Sender::server << Target::ours << false;
    QTest::newRow("another closed") << Sender::server << Target::another << true;
    QTest::newRow("stranger says ours closed") << Sender::stranger << Target::ours << true;
}

void DesktopAlertNotifierTest::onlyTheServerClosingOursStartsAFreshOne() {
    QFETCH(Sender, sender);
    QFETCH(Target, target);
    QFETCH(bool, replaces);
    startServer();
    const uint id = showAndWait(notice());
    QVERIFY(id != 0);

    QDBusConnection from = sender == Sender::server ? serverBus() : connect(QStringLiteral("stranger"));
    QDBusMessage closed =
        QDBusMessage::createSignal(serverPath, serverName, QStringLiteral("NotificationClosed"));
    // Reason 2: dismissed by the user.
    closed << (target == Target::ours ? id : id + 1) << 2u;
    QVERIFY(sendThroughFence(from, closed));
    QVERIFY(showAndWait(notice()) != 0);
    QCOMPARE(server_->notified.constLast().replacesId, replaces ? id : 0u);
    notifier_->withdraw();
    // A notification the server closed is not closed again.
    QTRY_COMPARE(server_->closed.size(), 1);
    QCOMPARE(server_->closed.constFirst(), server_->notified.constLast().id);
}

void DesktopAlertNotifierTest::calendarTextIsPlainShortAndEscaped_data() {
    QTest::addColumn<bool>("serverReadsMarkup");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("sent");
    const QString markup = QStringLiteral("<b>Tom & Jerry</b>\n10:00 · Room <4>");
    QTest::newRow("markup escaped") << true << markup
                                    << "&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;\n10:00 · Room &lt;4&gt;";
    QTest::newRow("server without markup") << false << markup << markup;
    QTest::newRow("control characters")
        << true << QStringLiteral("Stand\x1b[31mup\x07\t\r\n10:00\x7f\u0085") << "Stand[31mup\n10:00";
    const QString thousand = QString(999, QLatin1Char('a')) + QLatin1Char('z');
    QTest::newRow("1000 characters kept") << false << thousand << thousand;
    QTest::newRow("longer cut with an ellipsis")
        << false << QString(1500, QLatin1Char('a')) << QString(999, QLatin1Char('a')) + QChar(0x2026);
    // The emoji's two halves would straddle the cut.
    QTest::newRow("cut keeps a character whole")
        << false
        << QString(998, QLatin1Char('a')) + QStringLiteral("\U0001F600") + QString(10, QLatin1Char('b'))
        << QString(998, QLatin1Char('a')) + QChar(0x2026);
    // Cut before escaping: never in the middle of "&amp;".
    QTest::newRow("cut then escaped")
        << true << QString(1200, QLatin1Char('&')) << QStringLiteral("&amp;").repeated(999) + QChar(0x2026);
}

void DesktopAlertNotifierTest::calendarTextIsPlainShortAndEscaped() {
    QFETCH(bool, serverReadsMarkup);
    QFETCH(QString, body);
    QFETCH(QString, sent);
    if (!serverReadsMarkup) {
        server_->capabilities.removeAll(QStringLiteral("body-markup"));
    }
    startServer();
    QVERIFY(showAndWait(notice(body)) != 0);
    QCOMPARE(server_->notified.constLast().body, sent);
}

void DesktopAlertNotifierTest::withoutServerOneLineIsLogged_data() {
    QTest::addColumn<bool>("busConnected");
    QTest::newRow("no server on the bus") << true;
    QTest::newRow("no bus") << false;
}

void DesktopAlertNotifierTest::withoutServerOneLineIsLogged() {
    QFETCH(bool, busConnected);
    if (!busConnected) {
        notifier_ = std::make_unique<DesktopAlertNotifier>(
            AlertNotifierCallbacks{}, [this](const QString& line) { log_.append(line); },
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                          QStringLiteral("nobus")));
        connectionNames_.append(QStringLiteral("nobus"));
    }
    notifier_->show(notice());
    QTRY_COMPARE(log_.size(), 1);
    QVERIFY2(log_.constFirst().startsWith(QStringLiteral("Desktop notifications: ")),
             qPrintable(log_.first()));
    notifier_->show(notice());
    notifier_->withdraw();
    notifier_->show(notice());
    QTest::qWait(200);
    QCOMPARE(log_.size(), 1);
    if (busConnected) {
        // A server that starts later is used.
        startServer();
        QVERIFY(showAndWait(notice()) != 0);
        QCOMPARE(server_->notified.size(), 1);
        QCOMPARE(log_.size(), 1);
    }
}

QTEST_GUILESS_MAIN(DesktopAlertNotifierTest)
#include "tst_desktopalertnotifier.moc"
