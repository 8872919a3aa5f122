// `wendrel settings` end to end, with the settings file in a temporary home.
#include "support/WendrelProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class SettingsCommandTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void getPrintsTheDefaultWhenNothingIsStored_data();
    void getPrintsTheDefaultWhenNothingIsStored();
    void setThenGetRoundTrips_data();
    void setThenGetRoundTrips();
    void listShowsEveryKey();
    void refusals_data();
    void refusals();
    void meetingLinkHostsReachTheLinkCommand();

private:
    WendrelRun wendrel(const QStringList& arguments) const;

    std::unique_ptr<QTemporaryDir> home_;
};

void SettingsCommandTest::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
}

WendrelRun SettingsCommandTest::wendrel(const QStringList& arguments) const {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_->path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home_->path() + QStringLiteral("/data"));
    return runWendrel(QStringList{QStringLiteral("settings")} + arguments, environment);
}

void SettingsCommandTest::getPrintsTheDefaultWhenNothingIsStored_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("flag true") << QStringLiteral("keepTintDuringSnooze") << QByteArray("true\n");
    QTest::newRow("flag false") << QStringLiteral("autoJoinAtStart") << QByteArray("false\n");
    QTest::newRow("text") << QStringLiteral("alertEffect") << QByteArray("edgeGlow\n");
    QTest::newRow("instant") << QStringLiteral("lastReportDay") << QByteArray();
    QTest::newRow("list") << QStringLiteral("calendarSources") << QByteArray();
}

void SettingsCommandTest::getPrintsTheDefaultWhenNothingIsStored() {
    QFETCH(QString, key);
    QFETCH(QByteArray, out);
    const WendrelRun run = wendrel({QStringLiteral("get"), key});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
    // Reading writes nothing.
    QVERIFY(!QFile::exists(home_->path() + QStringLiteral("/config/Wendrel/Wendrel.conf")) ||
            !QFile(home_->path() + QStringLiteral("/config/Wendrel/Wendrel.conf")).size());
}

void SettingsCommandTest::setThenGetRoundTrips_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("json");
    QTest::newRow("flag") << QStringLiteral("keepTintDuringSnooze") << QStringLiteral("false")
                          << QByteArray("false\n") << QStringLiteral("false");
    QTest::newRow("text") << QStringLiteral("alertEffect") << QStringLiteral("custom:3d-siren")
                          << QByteArray("custom:3d-siren\n") << QStringLiteral("\"custom:3d-siren\"");
    QTest::newRow("instant with offset")
        << QStringLiteral("lastReportDay") << QStringLiteral("2026-12-16T10:00:00+01:00")
        << QByteArray("2026-12-16T09:00:00.000Z\n") << QStringLiteral("\"2026-12-16T09:00:00.000Z\"");
    QTest::newRow("list") << QStringLiteral("calendarSources")
                          << QStringLiteral("/home/me/work.ics, https://example.com/a.ics")
                          << QByteArray("/home/me/work.ics\nhttps://example.com/a.ics\n")
                          << QStringLiteral("[\"/home/me/work.ics\",\"https://example.com/a.ics\"]");
    QTest::newRow("list of one") << QStringLiteral("calendarUserAddresses")
                                 << QStringLiteral("me@example.com") << QByteArray("me@example.com\n")
                                 << QStringLiteral("[\"me@example.com\"]");
    QTest::newRow("empty list") << QStringLiteral("calendarSources") << QString() << QByteArray()
                                << QStringLiteral("[]");
    QTest::newRow("meeting link hosts")
        << QStringLiteral("meetingLinkHosts")
        << QStringLiteral("jitsi.example.com=jitsi, Bbb.Example.org = bigbluebutton")
        << QByteArray("jitsi.example.com=jitsi\nBbb.Example.org = bigbluebutton\n")
        << QStringLiteral("[\"jitsi.example.com=jitsi\",\"Bbb.Example.org = bigbluebutton\"]");
}

void SettingsCommandTest::setThenGetRoundTrips() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, out);
    QFETCH(QString, json);
    const WendrelRun set = wendrel({QStringLiteral("set"), key, value});
    QVERIFY2(set.exitCode == 0, set.err.constData());
    QVERIFY(set.out.isEmpty());

    const WendrelRun get = wendrel({QStringLiteral("get"), key});
    QCOMPARE(get.exitCode, 0);
    QCOMPARE(get.out, out);

    const WendrelRun getJson = wendrel({QStringLiteral("get"), key, QStringLiteral("--json")});
    QCOMPARE(getJson.exitCode, 0);
    const QJsonObject object = getJson.json();
    QCOMPARE(object.value(QStringLiteral("key")).toString(), key);
    const QJsonValue expected = QJsonDocument::fromJson(("[" + json + "]").toUtf8()).array().at(0);
    QCOMPARE(object.value(QStringLiteral("value")), expected);
}

void SettingsCommandTest::listShowsEveryKey() {
    QCOMPARE(wendrel({QStringLiteral("set"), QStringLiteral("showWeeklyReport"), QStringLiteral("false")})
                 .exitCode,
             0);
    const WendrelRun text = wendrel({});
    QCOMPARE(text.exitCode, 0);
    QVERIFY2(text.out.contains("showWeeklyReport "), text.out.constData());
    QVERIFY(text.out.contains("alertEffect "));

    const WendrelRun json = wendrel({QStringLiteral("list"), QStringLiteral("--json")});
    QCOMPARE(json.exitCode, 0);
    const QJsonArray rows = QJsonDocument::fromJson(json.out).array();
    QVERIFY(!rows.isEmpty());
    QJsonObject weekly;
    for (const QJsonValue& row : rows) {
        if (row[QStringLiteral("key")] == QStringLiteral("showWeeklyReport")) {
            weekly = row.toObject();
        }
    }
    QCOMPARE(weekly.value(QStringLiteral("type")).toString(), QStringLiteral("flag"));
    QCOMPARE(weekly.value(QStringLiteral("value")), QJsonValue(false));
    QCOMPARE(rows.first()[QStringLiteral("key")].toString(), QStringLiteral("alertEffect"));
}

void SettingsCommandTest::refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown key for get")
        << QStringList{QStringLiteral("get"), QStringLiteral("colour")}
        << QStringLiteral("wendrel settings get: KEY: 'colour' is not a setting (one of alertEffect, ");
    QTest::newRow("unknown key for set")
        << QStringList{QStringLiteral("set"), QStringLiteral("colour"), QStringLiteral("red")}
        << QStringLiteral("wendrel settings set: KEY: 'colour' is not a setting");
    QTest::newRow("flag")
        << QStringList{QStringLiteral("set"), QStringLiteral("autoJoinAtStart"), QStringLiteral("yes")}
        << QStringLiteral("wendrel settings set: autoJoinAtStart: 'yes' is not a flag (true or false)");
    QTest::newRow("instant")
        << QStringList{QStringLiteral("set"), QStringLiteral("lastReportDay"), QStringLiteral("monday")}
        << QStringLiteral("wendrel settings set: lastReportDay: 'monday' is not an instant (ISO 8601");
    QTest::newRow("missing value") << QStringList{QStringLiteral("set"), QStringLiteral("alertEffect")}
                                   << QStringLiteral("wendrel settings set: missing VALUE");
    const auto hosts = [](const char* value) {
        return QStringList{QStringLiteral("set"), QStringLiteral("meetingLinkHosts"),
                           QString::fromUtf8(value)};
    };
    QTest::newRow("host without service")
        << hosts("jitsi.example.com=jitsi, meet.example.org")
        << QStringLiteral(
               "wendrel settings set: meetingLinkHosts: 'meet.example.org' names no service: write "
               "HOST=SERVICE, e.g. jitsi.example.com=jitsi");
    QTest::newRow("unknown service")
        << hosts("meet.example.org=jitsy")
        << QStringLiteral(
               "wendrel settings set: meetingLinkHosts: 'jitsy' is not a meeting service (one of zoom, "
               "teams, meet, webex, slack, jitsi, bigbluebutton, ");
    QTest::newRow("a link, not a host")
        << hosts("https://meet.example.org/room=jitsi")
        << QStringLiteral(
               "wendrel settings set: meetingLinkHosts: 'https://meet.example.org/room' is not a host "
               "name: write the host alone, without scheme, port or path");
    QTest::newRow("host with port") << hosts("meet.example.org:8443=jitsi")
                                    << QStringLiteral("wendrel settings set: meetingLinkHosts: "
                                                      "'meet.example.org:8443' is not a host name");
    QTest::newRow("service on every host")
        << hosts("cloud.example.org=nextcloudtalk")
        << QStringLiteral("wendrel settings set: meetingLinkHosts: 'nextcloudtalk' needs no host");
}

void SettingsCommandTest::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const WendrelRun run = wendrel(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).startsWith(message), run.err.constData());
    QVERIFY(run.out.isEmpty());
    // Nothing was written.
    QVERIFY(!QFile::exists(home_->path() + QStringLiteral("/config/Wendrel/Wendrel.conf")));
}

// A company's own server named in the setting is the service's for every reader of links.
void SettingsCommandTest::meetingLinkHostsReachTheLinkCommand() {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_->path() + QStringLiteral("/config"));
    const QStringList link{QStringLiteral("link"), QStringLiteral("--notes"),
                           QStringLiteral("Room: https://video.example.org/TeamSync"),
                           QStringLiteral("--json")};
    QCOMPARE(runWendrel(link, environment).out, QByteArray("null\n"));

    QCOMPARE(wendrel({QStringLiteral("set"), QStringLiteral("meetingLinkHosts"),
                      QStringLiteral("video.example.org=jitsi")})
                 .exitCode,
             0);
    const WendrelRun found = runWendrel(link, environment);
    QCOMPARE(found.exitCode, 0);
    QCOMPARE(found.json().value(QStringLiteral("service")).toString(), QStringLiteral("jitsi"));
    QCOMPARE(found.json().value(QStringLiteral("title")).toString(), QStringLiteral("Join Jitsi"));
}

QTEST_GUILESS_MAIN(SettingsCommandTest)
#include "tst_settingscommand.moc"
