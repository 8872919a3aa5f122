#include "support/WendrelProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                            "BEGIN:VEVENT\r\nUID:review\r\nDTSTAMP:20260301T000000Z\r\n"
                            "DTSTART:20260302T100000Z\r\nDTEND:20260302T110000Z\r\nSUMMARY:Review\r\n"
                            "URL:https://zoom.us/j/123456789\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

} // namespace

class SimulateCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void runsTheDayWithActionsAndSettings();
    void usageErrorsNameTheProblem_data();
    void usageErrorsNameTheProblem();

private:
    QString write(const QString& name, const QByteArray& content);
    WendrelRun simulate(const QStringList& arguments);
    QTemporaryDir folder_;
};

void SimulateCommandTest::initTestCase() {
    QVERIFY(folder_.isValid());
    write(QStringLiteral("calendar.ics"), calendar);
}

QString SimulateCommandTest::write(const QString& name, const QByteArray& content) {
    const QString path = folder_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

WendrelRun SimulateCommandTest::simulate(const QStringList& arguments) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder_.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder_.filePath(QStringLiteral("cache")));
    return runWendrel(QStringList{QStringLiteral("simulate")} + arguments, environment);
}

void SimulateCommandTest::runsTheDayWithActionsAndSettings() {
    const QString actions =
        write(QStringLiteral("actions.json"),
              R"([{"at":"2026-03-02T09:58:30Z","action":"snooze","until":"2026-03-02T10:00:00Z"}])");
    const QString log = write(QStringLiteral("log.csv"), "key,title,start,joined_at,delay_seconds\n");
    const WendrelRun run =
        simulate({"--calendar", folder_.filePath("calendar.ics"), "--from", "2026-03-02T09:57:00Z", "--to",
                  "2026-03-02T10:00:30Z", "--set", "keepTintDuringSnooze=false", "--actions", actions,
                  "--log", log, "--json"});
    QCOMPARE(run.exitCode, 0);
    QStringList presented;
    for (const QByteArray& line : run.out.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        QVERIFY2(!event.isEmpty(), line.constData());
        if (event.value("event") == QLatin1String("present")) {
            presented.append(event.value("at").toString() + ' ' + event.value("level").toString() + ' ' +
                             event.value("beacon").toString());
        }
    }
    QCOMPARE(presented, (QStringList{"2026-03-02T09:58:00.000Z warning spinning yellow",
                                     "2026-03-02T09:58:30.000Z none idle",
                                     "2026-03-02T10:00:00.000Z critical spinning red"}));
    // The log given is a copy: the simulated day never writes it.
    QFile original(log);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), QByteArray("key,title,start,joined_at,delay_seconds\n"));
}

void SimulateCommandTest::usageErrorsNameTheProblem_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    const QString presence =
        write(QStringLiteral("presence.json"),
              R"([{"from":"2026-03-02T09:00:00Z","to":"2026-03-02T10:00:00Z","process":"zoom"},
                                       {"from":"soon","to":"2026-03-02T10:00:00Z","process":"zoom"}])");
    const QString unknownAction =
        write(QStringLiteral("unknown-action.json"), R"([{"at":"2026-03-02T09:00:00Z","action":"dance"}])");
    const QString notJson = write(QStringLiteral("not-json.json"), "[{");
    const QStringList day{"--demo", "--from", "2026-03-02T09:00:00Z", "--to", "2026-03-02T10:00:00Z"};
    QTest::newRow("no calendar") << QStringList{"--from", "2026-03-02T09:00:00Z", "--to",
                                                "2026-03-02T10:00:00Z"}
                                 << "--calendar SOURCE or --demo";
    QTest::newRow("no end") << QStringList{"--demo", "--from", "2026-03-02T09:00:00Z"} << "--to is required";
    QTest::newRow("unreadable start")
        << QStringList{"--demo", "--from", "nope", "--to", "2026-03-02T10:00:00Z"}
        << "--from: 'nope' is not a time";
    QTest::newRow("end before start")
        << QStringList{"--demo", "--from", "2026-03-02T10:00:00Z", "--to", "2026-03-02T09:00:00Z"}
        << "--to: '2026-03-02T09:00:00Z'";
    QTest::newRow("unknown setting") << day + QStringList{"--set", "volume=11"} << "--set: 'volume=11'";
    QTest::newRow("flag that is no flag") << day + QStringList{"--set", "autoJoinAtStart=yes"}
                                          << "--set autoJoinAtStart: 'yes' is not true or false";
    QTest::newRow("presence entry") << day + QStringList{"--presence", presence}
                                    << "entry 2: \"from\" is not a time";
    QTest::newRow("unknown action") << day + QStringList{"--actions", unknownAction}
                                    << "entry 1: unknown action 'dance'";
    QTest::newRow("not JSON") << day + QStringList{"--actions", notJson} << "is not JSON";
}

void SimulateCommandTest::usageErrorsNameTheProblem() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const WendrelRun run = simulate(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(QString::fromUtf8(run.err).contains(named), run.err.constData());
    QCOMPARE(run.err.count('\n'), 1);
}

QTEST_GUILESS_MAIN(SimulateCommandTest)
#include "tst_simulatecommand.moc"
