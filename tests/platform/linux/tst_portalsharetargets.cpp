// Sharing through the desktop portals, on a private session bus where the test plays the portal, and the
// ways around a desktop without one.
#include "platform/linux/PortalShareTargets.h"
#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>
#include <unistd.h>

namespace {

const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// What was read from a descriptor passed over the bus.
QByteArray readDescriptor(const QDBusUnixFileDescriptor& descriptor) {
    QByteArray content;
    char buffer[4096];
    ::lseek(descriptor.fileDescriptor(), 0, SEEK_SET);
    for (ssize_t n; (n = ::read(descriptor.fileDescriptor(), buffer, sizeof buffer)) > 0;) {
        content.append(buffer, static_cast<qsizetype>(n));
    }
    return content;
}

// The portal as the test plays it: records each call; answers it, fails it, or answers and then sends the
// request's response.
class PlayedPortal : public QDBusVirtualObject {
public:
    enum class Answer { reply, error };

    explicit PlayedPortal(QDBusConnection bus)
        : bus_(std::move(bus)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls.append(message);
        if (answer == Answer::error) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                                     QStringLiteral("no mail program")));
            return true;
        }
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constLast());
        QString sender = connection.baseService();
        sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                   .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        if (message.interface() == QLatin1String("org.freedesktop.portal.Email")) {
            const auto descriptors = qdbus_cast<QList<QDBusUnixFileDescriptor>>(
                options.value(QStringLiteral("attachment_fds")).value<QDBusArgument>());
            for (const QDBusUnixFileDescriptor& descriptor : descriptors) {
                attachments.append(readDescriptor(descriptor));
            }
        }
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
        if (message.interface() == QLatin1String("org.freedesktop.portal.FileChooser")) {
            QDBusMessage response = QDBusMessage::createSignal(
                handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            response << saveResponse << QVariantMap{{QStringLiteral("uris"), QStringList{chosenUri}}};
            bus_.send(response);
        }
        return true;
    }

    QDBusConnection bus_;
    Answer answer = Answer::reply;
    uint saveResponse = 0;
    QString chosenUri;
    QList<QDBusMessage> calls;
    QList<QByteArray> attachments;
};

struct Launch {
    QString program;
    QStringList arguments;
};

struct Fallback {
    QByteArray bytes;
    QString name;
};

} // namespace

class PortalShareTargetsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mailGoesThroughThePortal();
    void mailFallsBackToXdgEmail_data();
    void mailFallsBackToXdgEmail();
    void fileChooserPicksWhereToSave_data();
    void fileChooserPicksWhereToSave();
    void saveFallsBackWithoutPortal();

private:
    std::unique_ptr<PortalShareTargets> targets();

    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<QDBusConnection> portalBus_;
    std::unique_ptr<PlayedPortal> portal_;
    QList<Launch> launches_;
    QList<Fallback> fallbacks_;
    QTemporaryDir files_;
    int connections_ = 0;
};

void PortalShareTargetsTest::initTestCase() {
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
    QVERIFY(files_.isValid());
}

void PortalShareTargetsTest::init() {
    bus_ = std::make_unique<PrivateBus>();
    QVERIFY2(bus_->isRunning(), qPrintable(bus_->errorText()));
    launches_.clear();
    fallbacks_.clear();
    portalBus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("portal%1").arg(++connections_)));
    QVERIFY(portalBus_->isConnected());
    portal_ = std::make_unique<PlayedPortal>(*portalBus_);
}

void PortalShareTargetsTest::cleanup() {
    portal_.reset();
    if (portalBus_) {
        QDBusConnection::disconnectFromBus(portalBus_->name());
    }
    portalBus_.reset();
    bus_.reset();
}

std::unique_ptr<PortalShareTargets> PortalShareTargetsTest::targets() {
    const QDBusConnection client =
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("client%1").arg(++connections_));
    return std::make_unique<PortalShareTargets>(
        client,
        [this](const QString& program, const QStringList& arguments) {
            launches_.append({program, arguments});
            return true;
        },
        [this](const QByteArray& bytes, const QString& name) {
            fallbacks_.append({bytes, name});
        });
}

void PortalShareTargetsTest::mailGoesThroughThePortal() {
    QVERIFY(portalBus_->registerVirtualObject(portalPath, portal_.get()));
    QVERIFY(portalBus_->registerService(portalName));
    const QString attachment = files_.filePath(QStringLiteral("Punctuality This week.png"));
    QFile file(attachment);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG picture");
    file.close();

    const auto share = targets();
    share->composeEmail(QStringLiteral("I joined 5 of 8 meetings on time this week (63%)."), attachment);
    QTRY_COMPARE(portal_->calls.size(), 1);
    const QDBusMessage call = portal_->calls.constFirst();
    QCOMPARE(call.interface(), QStringLiteral("org.freedesktop.portal.Email"));
    QCOMPARE(call.member(), QStringLiteral("ComposeEmail"));
    QCOMPARE(call.arguments().constFirst().toString(), QString());
    const QVariantMap options = qdbus_cast<QVariantMap>(call.arguments().constLast());
    QCOMPARE(options.value(QStringLiteral("body")).toString(),
             QStringLiteral("I joined 5 of 8 meetings on time this week (63%)."));
    QCOMPARE(portal_->attachments, QList<QByteArray>{QByteArray("\x89PNG picture")});
    // Nothing else was tried.
    QTest::qWait(100);
    QVERIFY(launches_.isEmpty());
}

void PortalShareTargetsTest::mailFallsBackToXdgEmail_data() {
    QTest::addColumn<bool>("portalRuns");
    QTest::newRow("no portal on the bus") << false;
    QTest::newRow("the portal fails") << true;
}

void PortalShareTargetsTest::mailFallsBackToXdgEmail() {
    QFETCH(bool, portalRuns);
    if (portalRuns) {
        portal_->answer = PlayedPortal::Answer::error;
        QVERIFY(portalBus_->registerVirtualObject(portalPath, portal_.get()));
        QVERIFY(portalBus_->registerService(portalName));
    }
    const QString attachment = files_.filePath(QStringLiteral("Punctuality Today.png"));
    QFile file(attachment);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();

    const auto share = targets();
    share->composeEmail(QStringLiteral("Caption; with $(no) shell"), attachment);
    QTRY_COMPARE(launches_.size(), 1);
    QCOMPARE(launches_.constFirst().program, QStringLiteral("xdg-email"));
    QCOMPARE(
        launches_.constFirst().arguments,
        (QStringList{QStringLiteral("--utf8"), QStringLiteral("--body"),
                     QStringLiteral("Caption; with $(no) shell"), QStringLiteral("--attach"), attachment}));
    QCOMPARE(portal_->calls.size(), portalRuns ? 1 : 0);
}

void PortalShareTargetsTest::fileChooserPicksWhereToSave_data() {
    QTest::addColumn<uint>("response");
    QTest::addColumn<bool>("written");
    QTest::newRow("chosen") << 0u << true;
    QTest::newRow("cancelled") << 1u << false;
}

void PortalShareTargetsTest::fileChooserPicksWhereToSave() {
    QFETCH(uint, response);
    QFETCH(bool, written);
    const QString chosen = files_.filePath(QStringLiteral("chosen-%1.png").arg(response));
    portal_->saveResponse = response;
    portal_->chosenUri = QUrl::fromLocalFile(chosen).toString();
    QVERIFY(portalBus_->registerVirtualObject(portalPath, portal_.get()));
    QVERIFY(portalBus_->registerService(portalName));

    const auto share = targets();
    QSignalSpy saved(share.get(), &PortalShareTargets::saved);
    share->saveFile(QByteArray("picture bytes"), QStringLiteral("Punctuality Yesterday.png"));
    QTRY_COMPARE(portal_->calls.size(), 1);
    const QDBusMessage call = portal_->calls.constFirst();
    QCOMPARE(call.interface(), QStringLiteral("org.freedesktop.portal.FileChooser"));
    QCOMPARE(call.member(), QStringLiteral("SaveFile"));
    const QVariantMap options = qdbus_cast<QVariantMap>(call.arguments().constLast());
    QCOMPARE(options.value(QStringLiteral("current_name")).toString(),
             QStringLiteral("Punctuality Yesterday.png"));

    if (written) {
        QTRY_COMPARE(saved.size(), 1);
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("picture bytes"));
    } else {
        QTest::qWait(200);
        QVERIFY(saved.isEmpty());
        QVERIFY(!QFile::exists(chosen));
    }
    QVERIFY(fallbacks_.isEmpty());
}

void PortalShareTargetsTest::saveFallsBackWithoutPortal() {
    const auto share = targets();
    share->saveFile(QByteArray("picture bytes"), QStringLiteral("Punctuality This week.png"));
    QTRY_COMPARE(fallbacks_.size(), 1);
    QCOMPARE(fallbacks_.constFirst().bytes, QByteArray("picture bytes"));
    QCOMPARE(fallbacks_.constFirst().name, QStringLiteral("Punctuality This week.png"));
}

QTEST_GUILESS_MAIN(PortalShareTargetsTest)
#include "tst_portalsharetargets.moc"
