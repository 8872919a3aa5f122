#include "support/PrivateBus.h"
#include "support/WendrelProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char* logText = "key,title,start,joined_at,delay_seconds\n"
                      "a|1,Standup,2020-03-02T08:00:00Z,2020-03-02T08:00:30Z,30\n";

// Connects a test's own connection to a private bus, under a name of its own.
QDBusConnection joinBus(const PrivateBus& bus, const QString& name) {
    return QDBusConnection::connectToBus(bus.address(), name);
}

} // namespace

// The tray program as a process: one per session, ended cleanly by SIGTERM, woken by the desktop's wake
// signals. It runs on the offscreen platform, on buses the test starts.
class TrayProgramTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void secondStartLeavesTheFirstRunning();
    void terminationEndsCleanlyAndKeepsTheLog();
    void wakeSignalsShowTheDailyReport_data();
    void wakeSignalsShowTheDailyReport();
    void cleanup();

private:
    void startFirst(const QVariantMap& settings = {});
    bool waitForName();
    QString configFile() const { return home_.filePath(QStringLiteral("config/Wendrel/Wendrel.conf")); }
    QString logFile() const { return home_.filePath(QStringLiteral("data/Wendrel/punctuality.csv")); }

    PrivateBus session_;
    PrivateBus system_;
    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess first_;
};

void TrayProgramTest::initTestCase() {
    QVERIFY2(session_.isRunning(), qPrintable(session_.errorText()));
    QVERIFY2(system_.isRunning(), qPrintable(system_.errorText()));
    QVERIFY(home_.isValid());
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session_.address());
    environment_.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), system_.address());
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    environment_.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
    environment_.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
    environment_.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    first_.setProcessEnvironment(environment_);
    first_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

void TrayProgramTest::cleanup() {
    if (first_.state() != QProcess::NotRunning) {
        first_.kill();
        first_.waitForFinished(5000);
    }
    QDir(home_.filePath(QStringLiteral("config"))).removeRecursively();
}

void TrayProgramTest::startFirst(const QVariantMap& settings) {
    QDir().mkpath(QFileInfo(configFile()).path());
    QDir().mkpath(QFileInfo(logFile()).path());
    {
        QSettings file(configFile(), QSettings::IniFormat);
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            file.setValue(it.key(), it.value());
        }
    }
    QFile log(logFile());
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write(logText);
    log.close();
    first_.start(wendrelExecutable(), {});
    QVERIFY(first_.waitForStarted(10000));
    QVERIFY2(waitForName(), "the tray program did not claim its name on the session bus");
}

bool TrayProgramTest::waitForName() {
    QDBusConnection bus = joinBus(session_, QStringLiteral("watcher"));
    const bool claimed = QTest::qWaitFor(
        [&] { return bus.interface()->isServiceRegistered(QStringLiteral("app.wendrel.Wendrel")).value(); },
        20000);
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    return claimed;
}

void TrayProgramTest::secondStartLeavesTheFirstRunning() {
    startFirst();
    QProcess second;
    second.setProcessEnvironment(environment_);
    second.start(wendrelExecutable(), {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTest::qWait(200);
    QCOMPARE(first_.state(), QProcess::Running);
}

void TrayProgramTest::terminationEndsCleanlyAndKeepsTheLog() {
    startFirst();
    first_.terminate();
    QVERIFY(first_.waitForFinished(10000));
    QCOMPARE(first_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first_.exitCode(), 0);
    QFile log(logFile());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray(logText));
}

void TrayProgramTest::wakeSignalsShowTheDailyReport_data() {
    QTest::addColumn<bool>("systemBus");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("signal");
    QTest::newRow("computer woke") << true << "org.freedesktop.login1"
                                   << "/org/freedesktop/login1"
                                   << "org.freedesktop.login1.Manager"
                                   << "PrepareForSleep";
    QTest::newRow("screen unlocked") << false << "org.gnome.ScreenSaver"
                                     << "/org/gnome/ScreenSaver"
                                     << "org.gnome.ScreenSaver"
                                     << "ActiveChanged";
}

void TrayProgramTest::wakeSignalsShowTheDailyReport() {
    QFETCH(bool, systemBus);
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(QString, interface);
    QFETCH(QString, signal);
    // Without calendar access the program starts on onboarding and shows no report at launch, so the
    // day is handled only by the wake signal.
    startFirst({{QStringLiteral("lastReportDay"), QStringLiteral("2020-01-01T00:00:00.000Z")}});

    QDBusConnection sender = joinBus(systemBus ? system_ : session_, QStringLiteral("desktop"));
    QVERIFY(sender.registerService(service));
    const QString today = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    const bool handled = QTest::qWaitFor(
        [&] {
            QDBusMessage message = QDBusMessage::createSignal(path, interface, signal);
            message << false;
            sender.send(message);
            QTest::qWait(100);
            return QSettings(configFile(), QSettings::IniFormat)
                .value(QStringLiteral("lastReportDay"))
                .toString()
                .startsWith(today);
        },
        20000);
    sender.unregisterService(service);
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    QVERIFY2(handled, "the wake signal did not reach the daily report");
}

QTEST_GUILESS_MAIN(TrayProgramTest)
#include "tst_trayprogram.moc"
