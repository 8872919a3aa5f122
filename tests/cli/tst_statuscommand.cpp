#include "support/Fixtures.h"
#include "support/TinyHttpServer.h"
#include "support/WendrelProcess.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString fixture(const QString& name) {
    return Fixtures::path(QStringLiteral("calendars/") + name);
}

} // namespace

class StatusCommandTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home;

    // Runs the built program with a private configuration and cache, keeping the event loop going so that
    // a server in this process can answer it.
    WendrelRun run(const QStringList& arguments) {
        QProcessEnvironment environment;
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        environment.insert("XDG_CACHE_HOME", home.path() + "/cache");
        environment.insert("TZ", "Europe/Berlin");
        return runWendrel(QStringList{"status"} + arguments, environment);
    }

    void writeSettings(const QStringList& sources, const QStringList& addresses) {
        QSettings settings(home.path() + "/config/Wendrel/Wendrel.conf", QSettings::IniFormat);
        settings.setValue("calendarSources", sources);
        settings.setValue("calendarUserAddresses", addresses);
        settings.sync();
    }

private slots:
    void initTestCase() { QVERIFY(home.isValid()); }

    void jsonOfAFixture() {
        const WendrelRun result =
            run({"--calendar", fixture("recurring.ics"), "--at", "2027-03-15T10:29:00Z", "--json"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.err.isEmpty(), result.err.constData());
        const QJsonObject status = result.json();
        QCOMPARE(status.keys(), (QStringList{"level", "meeting", "now", "upcoming"}));
        QCOMPARE(status["now"].toString(), "2027-03-15T10:29:00Z");
        QCOMPARE(status["level"].toString(), "warning");
        const QJsonObject meeting = status["meeting"].toObject();
        QCOMPARE(meeting.keys(), (QStringList{"end", "joinLink", "key", "online", "start", "title"}));
        QCOMPARE(meeting["key"].toString(), "team-sync@example.com#20270315T090000Z|1805106600.0");
        QCOMPARE(meeting["title"].toString(), "Team sync (moved)");
        QCOMPARE(meeting["start"].toString(), "2027-03-15T10:30:00Z");
        QCOMPARE(meeting["end"].toString(), "2027-03-15T11:00:00Z");
        QCOMPARE(meeting["online"].toBool(), false);
        QVERIFY(meeting["joinLink"].isNull());
        const QJsonArray upcoming = status["upcoming"].toArray();
        QCOMPARE(upcoming.size(), 1);
        QCOMPARE(upcoming[0].toObject(), meeting);
    }

    void timesWithAnOffsetOrLocal_data() {
        QTest::addColumn<QString>("time");
        QTest::newRow("offset") << "2027-03-22T09:59:00+01:00";
        QTest::newRow("local time (Berlin)") << "2027-03-22T09:59:00";
        QTest::newRow("UTC") << "2027-03-22T08:59:00Z";
    }

    void timesWithAnOffsetOrLocal() {
        QFETCH(QString, time);
        const WendrelRun result = run({"--calendar", fixture("recurring.ics"), "--at", time, "--json"});
        QCOMPARE(result.exitCode, 0);
        const QJsonObject status = result.json();
        QCOMPARE(status["now"].toString(), "2027-03-22T08:59:00Z");
        QCOMPARE(status["level"].toString(), "warning");
        const QJsonObject link = status["meeting"].toObject()["joinLink"].toObject();
        QCOMPARE(link["service"].toString(), "zoom");
        QCOMPARE(link["zoomMeetingID"].toString(), "81234567890");
    }

    void sourcesAndAddressesFromTheSettings() {
        writeSettings({fixture("invitations.ics")}, {"MAILTO:ME@example.com"});
        // 09:00 is declined by the user, so at 09:05 nothing is critical; the Teams meeting at 10:00 is next.
        const WendrelRun result = run({"--at", "2027-03-10T09:05:00Z", "--json"});
        QCOMPARE(result.exitCode, 0);
        const QJsonObject status = result.json();
        QCOMPARE(status["level"].toString(), "none");
        QVERIFY(status["meeting"].isNull());
        QStringList titles;
        for (const QJsonValue& meeting : status["upcoming"].toArray()) {
            titles.append(meeting.toObject()["title"].toString());
        }
        QCOMPARE(titles, (QStringList{"Accepted planning", "Unanswered invitation", "Untitled meeting",
                                      "Reminder without end", "With a duration"}));
        QCOMPARE(status["upcoming"].toArray()[0].toObject()["joinLink"].toObject()["service"].toString(),
                 "teams");
        writeSettings({}, {});
    }

    void unreadableSourcesAreReportedAndSkipped() {
        const WendrelRun result =
            run({"--calendar", "/no/such/calendar.ics", "--calendar", fixture("not-a-calendar.ics"),
                 "--calendar", fixture("vdir"), "--at", "2027-03-10T00:59:00Z", "--json"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.err.contains("/no/such/calendar.ics"));
        QVERIFY(result.err.contains("not-a-calendar.ics"));
        QCOMPARE(result.json()["meeting"].toObject()["title"].toString(), "Work 1");
    }

    void exitCodes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no source can be read")
            << QStringList{"--calendar", "/no/such.ics"} << 1 << "/no/such.ics";
        QTest::newRow("no source at all") << QStringList{} << 1 << "--calendar";
        QTest::newRow("bad time") << QStringList{"--demo", "--at", "soon"} << 2 << "--at: 'soon'";
        QTest::newRow("missing value") << QStringList{"--calendar"} << 2 << "--calendar";
        QTest::newRow("unknown argument") << QStringList{"--demo", "--verbose"} << 2 << "--verbose";
        QTest::newRow("demo with a calendar")
            << QStringList{"--demo", "--calendar", fixture("vdir")} << 2 << "--demo";
    }

    void exitCodes() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const WendrelRun result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY(result.out.isEmpty());
        QVERIFY2(QString::fromUtf8(result.err).contains(message), result.err.constData());
        if (exitCode == 2) {
            QCOMPARE(result.err.count('\n'), 1);
        }
    }

    void demo() {
        const WendrelRun json = run({"--demo", "--json", "--at", "2026-12-16T10:00:00Z"});
        QCOMPARE(json.exitCode, 0);
        const QJsonObject status = json.json();
        QCOMPARE(status["level"].toString(), "warning");
        QCOMPARE(status["meeting"].toObject()["start"].toString(), "2026-12-16T10:02:00Z");
        QCOMPARE(status["meeting"].toObject()["joinLink"].toObject()["service"].toString(), "zoom");
        QCOMPARE(status["upcoming"].toArray().size(), 4);
        QCOMPARE(status["upcoming"].toArray()[3].toObject()["online"].toBool(), false);

        const WendrelRun text = run({"--demo"});
        QCOMPARE(text.exitCode, 0);
        for (const char* level : {"warning:", "critical:", "wrapUp:", "none:"}) {
            QVERIFY2(text.out.contains(level), level);
        }
    }

    void subscriptionLink() {
        TinyHttpServer server;
        QFile calendar(fixture("recurring.ics"));
        QVERIFY(calendar.open(QIODevice::ReadOnly));
        server.body = calendar.readAll();
        const QString link = server.url(QStringLiteral("/team.ics"));
        const WendrelRun result = run({"--calendar", link, "--at", "2027-03-22T08:59:00Z", "--json"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.json()["meeting"].toObject()["title"].toString(), "Team sync");
        QCOMPARE(QDir(home.path() + "/cache/Wendrel/calendars").entryList({"*.ics"}).size(), 1);

        // With the server gone the cached copy still answers, and the failure is reported.
        server.close();
        const WendrelRun offline = run({"--calendar", link, "--at", "2027-03-22T08:59:00Z", "--json"});
        QCOMPARE(offline.exitCode, 0);
        QVERIFY(offline.err.contains("fetch failed"));
        QCOMPARE(offline.json()["meeting"].toObject()["title"].toString(), "Team sync");
    }
};

QTEST_GUILESS_MAIN(StatusCommandTest)
#include "tst_statuscommand.moc"
