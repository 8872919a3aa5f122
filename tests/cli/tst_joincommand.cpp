#include "support/PrivateBus.h"
#include "support/WendrelProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString meetingLink = QStringLiteral("https://meet.jit.si/DesignReview");

// The desktop's notification server, played on the test's bus: the tray program, with no tray on the
// test's bare X server, shows each alert as a notification and withdraws it when the alert ends.
class NotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList shown;
    int withdrawn = 0;

public slots:
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    // The summary and the body of each notification, one text each.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        shown.append(summary + QLatin1Char('\n') + body);
        return 7;
    }
    void CloseNotification(uint) { ++withdrawn; }
};

QString icsTime(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

} // namespace

// `wendrel join` run as a key binding runs it: through the tray program on the test's session bus, and
// with no tray program at all. Links open through a stand-in xdg-open that writes them down.
class JoinCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void throughTheRunningTrayProgram();
    void withoutTrayProgramOpensDirectly();
    void nothingToJoinWithoutTrayProgram();
    void cleanup();

private:
    // A calendar with "Design review" starting `startsIn` seconds from now, with the link.
    void writeCalendar(int startsIn);
    WendrelRun join(const QStringList& arguments) {
        return runWendrel(QStringList{"join"} + arguments, environment_);
    }
    QStringList opened() const;
    // The time the punctuality log gives for joining "Design review"; empty while it has none.
    QString joinedAt() const;
    QString logFile() const { return home_.filePath(QStringLiteral("data/Wendrel/punctuality.csv")); }

    PrivateBus session_;
    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess tray_;
};

void JoinCommandTest::initTestCase() {
    QVERIFY2(session_.isRunning(), qPrintable(session_.errorText()));
    QVERIFY(home_.isValid());
    const QString bin = home_.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QFile opener(bin + QStringLiteral("/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1/opened'\n").arg(home_.path()).toUtf8());
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    environment_.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session_.address());
    environment_.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), session_.address());
    // The X server of the test (with-xvfb): links open through the desktop's services, which the offscreen
    // platform does not offer.
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    environment_.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
    environment_.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
    environment_.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    QProcessEnvironment trayEnvironment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment_.keys()) {
        trayEnvironment.insert(name, environment_.value(name));
    }
    tray_.setProcessEnvironment(trayEnvironment);
    tray_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

void JoinCommandTest::cleanup() {
    if (tray_.state() != QProcess::NotRunning) {
        tray_.kill();
        tray_.waitForFinished(5000);
    }
    QFile::remove(home_.filePath(QStringLiteral("opened")));
    QFile::remove(logFile());
}

void JoinCommandTest::writeCalendar(int startsIn) {
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(startsIn);
    const QString calendar = home_.filePath(QStringLiteral("work.ics"));
    QFile file(calendar);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
                       "UID:review@example.com\r\nDTSTAMP:%1\r\nDTSTART:%1\r\nDTEND:%2\r\n"
                       "SUMMARY:Design review\r\nDESCRIPTION:Join: %3\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
            .arg(icsTime(start), icsTime(start.addSecs(1800)), meetingLink)
            .toUtf8());
    file.close();
    const QString config = home_.filePath(QStringLiteral("config/Wendrel/Wendrel.conf"));
    QDir().mkpath(QFileInfo(config).path());
    QSettings settings(config, QSettings::IniFormat);
    settings.setValue(QStringLiteral("calendarSources"), QStringList{calendar});
    settings.setValue(QStringLiteral("calendarAccessGranted"), true);
    settings.setValue(QStringLiteral("onboardingDone"), true);
    settings.setValue(QStringLiteral("desktopCalendars"), false);
    settings.setValue(QStringLiteral("showDailyReport"), false);
    settings.setValue(QStringLiteral("showWeeklyReport"), false);
}

QStringList JoinCommandTest::opened() const {
    QFile file(home_.filePath(QStringLiteral("opened")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString JoinCommandTest::joinedAt() const {
    QFile file(logFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // key,title,start,joined_at,delay_seconds
    const QStringList rows = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList fields =
        rows.filter(QStringLiteral(",Design review,")).value(0).split(QLatin1Char(','));
    return fields.value(3);
}

void JoinCommandTest::throughTheRunningTrayProgram() {
    NotificationServer notifications;
    QDBusConnection bus = QDBusConnection::connectToBus(session_.address(), QStringLiteral("notifications"));
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                               QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    writeCalendar(100);
    tray_.start(wendrelExecutable(), {});
    QVERIFY(tray_.waitForStarted(10000));
    // The warning runs from the first tick: it shows as a notification.
    QTRY_VERIFY_WITH_TIMEOUT(!notifications.shown.filter(QStringLiteral("Design review")).isEmpty(), 20000);
    QCOMPARE(notifications.withdrawn, 0);

    // Past the alerting meeting there is nothing within ten minutes.
    const WendrelRun next = join({QStringLiteral("--next")});
    QCOMPARE(next.exitCode, 1);
    QVERIFY2(next.err.startsWith("wendrel join: nothing to join"), next.err.constData());
    QVERIFY(next.out.isEmpty());

    // Printing names the meetingLink and changes nothing.
    const WendrelRun printed = join({QStringLiteral("--print")});
    QCOMPARE(printed.exitCode, 0);
    QCOMPARE(printed.out, (meetingLink + QLatin1Char('\n')).toUtf8());
    QVERIFY(opened().isEmpty());
    QCOMPARE(joinedAt(), QString());

    // Joining opens the meetingLink in the tray program, ends the alert and logs the join.
    const WendrelRun joined = join({});
    QVERIFY2(joined.exitCode == 0, joined.err.constData());
    QCOMPARE(joined.out, QStringLiteral("Joined \"Design review\": %1\n").arg(meetingLink).toUtf8());
    QTRY_COMPARE_WITH_TIMEOUT(opened(), QStringList{meetingLink}, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!joinedAt().isEmpty(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(notifications.withdrawn, 1, 10000);
    const QDateTime joinedTime = QDateTime::fromString(joinedAt(), Qt::ISODateWithMs);
    QVERIFY2(joinedTime.isValid(), qPrintable(joinedAt()));
    QVERIFY(qAbs(joinedTime.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    QCOMPARE(tray_.state(), QProcess::Running);

    QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
}

void JoinCommandTest::withoutTrayProgramOpensDirectly() {
    writeCalendar(300);
    const WendrelRun run = join({});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.out.startsWith("Wendrel is not running: opened \"Design review\" directly"),
             run.out.constData());
    QTRY_COMPARE_WITH_TIMEOUT(opened(), QStringList{meetingLink}, 10000);
    // Nothing runs that could log the join.
    QCOMPARE(joinedAt(), QString());

    // Without any display the link cannot be handed to the desktop: it says so and names the link.
    QFile::remove(home_.filePath(QStringLiteral("opened")));
    QProcessEnvironment headless = environment_;
    headless.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const WendrelRun nowhere = runWendrel(
        {QStringLiteral("join")}, headless,
        {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")});
    QCOMPARE(nowhere.exitCode, 1);
    QCOMPARE(nowhere.err,
             QStringLiteral("wendrel join: no display to open the link on: %1\n").arg(meetingLink).toUtf8());
    QVERIFY(opened().isEmpty());
}

void JoinCommandTest::nothingToJoinWithoutTrayProgram() {
    // Eleven minutes away: past the ten minutes a join looks ahead.
    writeCalendar(660);
    const WendrelRun run = join({});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.err.contains("wendrel join: nothing to join: no alert runs and no meeting with a link starts in "
                         "the next ten minutes"),
        run.err.constData());
    QVERIFY(run.out.isEmpty());
    QTest::qWait(300);
    QVERIFY(opened().isEmpty());
}

QTEST_MAIN(JoinCommandTest)
#include "tst_joincommand.moc"
