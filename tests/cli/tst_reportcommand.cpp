/*
 * Checks the punctuality report by writing a CSV log, running the report command at a fixed time
 * and comparing its JSON or text. init() gives each test an empty data folder, and a test that
 * wants a log calls writeLog() before run(). Times are given in UTC while days and weeks begin at
 * midnight in Berlin, so the expected period starts fall at 23:00 the day before.
 */
#include "support/WendrelProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built wendrel executable with its data folder in a temporary XDG_DATA_HOME.
class ReportCommandTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void weekAsJson();
    void dayAsJsonWithAnEmptyLog();
    void latestDailyReport();
    void textShowsTheOnTimeShare();
    void usageErrorsNameTheBadArgument_data();
    void usageErrorsNameTheBadArgument();

private:
    WendrelRun run(const QStringList& arguments);
    void writeLog(const QByteArray& rows);

    std::unique_ptr<QTemporaryDir> dataHome_;
};

void ReportCommandTest::init() {
    dataHome_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dataHome_->isValid());
}

// The zone decides where days begin and the locale fixes labels such as Mon, so neither depends on
// the machine. In the tests --at takes the place of the clock.
WendrelRun ReportCommandTest::run(const QStringList& arguments) {
    QProcessEnvironment environment;
    environment.insert("XDG_DATA_HOME", dataHome_->path());
    environment.insert("TZ", "Europe/Berlin");
    environment.insert("LC_ALL", "C.UTF-8");
    return runWendrel(QStringList{"report"} + arguments, environment);
}

// Opening for writing empties the file, so a second call would replace the log. The QFile closes
// on return, before run() starts the executable.
void ReportCommandTest::writeLog(const QByteArray& rows) {
    QDir().mkpath(dataHome_->filePath("Wendrel"));
    QFile file(dataHome_->filePath("Wendrel/punctuality.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("key,title,start,joined_at,delay_seconds\n" + rows);
}

void ReportCommandTest::weekAsJson() {
    // Week of Monday 2 March 2026 (UTC+1): Monday on time, Tuesday 90 s late, Sunday not joined.
    writeLog("mon,Standup,2026-03-02T08:00:00Z,2026-03-02T08:00:30Z,30\n"
             "tue,\"Plan, review\",2026-03-03T09:00:00Z,2026-03-03T09:01:30Z,90\n"
             "sun,Retro,2026-03-08T10:00:00Z,,\n"
             "before,Old,2026-02-20T10:00:00Z,,\n"
             "after,New,2026-03-20T10:00:00Z,,\n");
    // This is the Wednesday, so the command has to find the Monday itself. The rows before and
    // after lie in other weeks and must not count in the stats.
    const WendrelRun result = run({"week", "--at", "2026-03-04T12:00:00Z", "--json"});
    QCOMPARE(result.exitCode, 0);
    QJsonParseError error{};
    const QJsonObject report = QJsonDocument::fromJson(result.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);

    QCOMPARE(report["period"].toString(), "Week");
    QCOMPARE(report["start"].toString(), "2026-03-01T23:00:00Z");
    QCOMPARE(report["title"].toString(), "Weekly punctuality");
    QCOMPARE(report["periodLabel"].toString(), "This week");
    QCOMPARE(report["scheduled"].toBool(true), false);
    // Weeks without meetings are skipped: 20 February is in the week of Monday the 16th, so that
    // of the 23rd is passed over. In the same way 20 March leads to the week of the 16th, not the
    // 9th.
    QCOMPARE(report["previous"].toString(), "2026-02-15T23:00:00Z");
    QCOMPARE(report["next"].toString(), "2026-03-15T23:00:00Z");
    const QJsonObject stats = report["stats"].toObject();
    QCOMPARE(stats["total"].toInt(), 3);
    QCOMPARE(stats["onTime"].toInt(), 1);
    QCOMPARE(stats["late"].toInt(), 1);
    QCOMPARE(stats["notJoined"].toInt(), 1);
    // Averaged over late joins alone: with the 30 s of Standup included it would be 60.
    QCOMPARE(stats["averageDelay"].toDouble(), 90.0);

    const QJsonArray days = report["days"].toArray();
    QStringList labels;
    for (const QJsonValue& day : days) {
        labels << day["label"].toString();
    }
    // Monday to Friday are listed even without meetings, but Saturday has none and is left out.
    // That puts Sunday at index 5.
    QCOMPARE(labels, (QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sun"}));
    QCOMPARE(days[1]["stats"]["late"].toInt(), 1);
    QVERIFY(days[2]["stats"]["averageDelay"].isNull());
    QCOMPARE(days[5]["stats"]["notJoined"].toInt(), 1);

    const QJsonObject quote = report["quote"].toObject();
    QVERIFY(!quote["text"].toString().isEmpty());
    QVERIFY(!quote["author"].toString().isEmpty());
    QVERIFY(quote["funny"].isBool());
}

void ReportCommandTest::dayAsJsonWithAnEmptyLog() {
    // writeLog() is not called, so not even the file exists, and the report must still come out
    // with zeros and nulls.
    const WendrelRun result = run({"day", "--json", "--at", "2026-03-04T12:00:00Z"});
    QCOMPARE(result.exitCode, 0);
    const QJsonObject report = QJsonDocument::fromJson(result.out).object();
    QCOMPARE(report["period"].toString(), "Day");
    QCOMPARE(report["start"].toString(), "2026-03-03T23:00:00Z");
    QCOMPARE(report["periodLabel"].toString(), "Today");
    QVERIFY(report["previous"].isNull());
    QVERIFY(report["next"].isNull());
    // The default of -1 tells a missing key from a real 0.
    QCOMPARE(report["stats"]["total"].toInt(-1), 0);
    QVERIFY(report["stats"]["averageDelay"].isNull());
    QVERIFY(report["days"].toArray().isEmpty());
}

void ReportCommandTest::latestDailyReport() {
    QCOMPARE(run({"--latest-daily", "--json", "--at", "2026-03-04T12:00:00Z"}).out.trimmed(),
             QByteArray("null"));

    // Seen from 4 March, the latest finished day with a meeting is the 2nd: the 3rd is empty, and
    // the row Today is on the day still running. For the same reason next goes from the 2nd
    // straight to the 4th.
    writeLog("a,Standup,2026-03-02T08:00:00Z,2026-03-02T08:05:00Z,300\n"
             "b,Today,2026-03-04T08:00:00Z,,\n");
    const WendrelRun result = run({"--latest-daily", "--at", "2026-03-04T12:00:00Z", "--json"});
    QCOMPARE(result.exitCode, 0);
    const QJsonObject report = QJsonDocument::fromJson(result.out).object();
    QCOMPARE(report["start"].toString(), "2026-03-01T23:00:00Z");
    QCOMPARE(report["scheduled"].toBool(), true);
    QCOMPARE(report["title"].toString(), "Good morning");
    QCOMPARE(report["stats"]["averageDelay"].toDouble(), 300.0);
    QCOMPARE(report["next"].toString(), "2026-03-03T23:00:00Z");
}

void ReportCommandTest::textShowsTheOnTimeShare() {
    // Delays of 0 and 59 s count as on time. The meeting not joined stays in the total, so the
    // share is 2 / 3 = 66.7, rounded to 67%.
    writeLog("a,A,2026-03-04T08:00:00Z,2026-03-04T08:00:00Z,0\n"
             "b,B,2026-03-04T09:00:00Z,2026-03-04T09:00:59Z,59\n"
             "c,C,2026-03-04T10:00:00Z,,\n");
    const WendrelRun result = run({"day", "--at", "2026-03-04T12:00:00Z"});
    QCOMPARE(result.exitCode, 0);
    const QString text = QString::fromUtf8(result.out);
    QVERIFY2(text.contains("Daily punctuality"), qPrintable(text));
    QVERIFY2(text.contains("2 of 3 (67%)"), qPrintable(text));
    QVERIFY2(text.contains("Not joined: 1"), qPrintable(text));
}

void ReportCommandTest::usageErrorsNameTheBadArgument_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    // There is no bad argument to quote here, so the message has to list the choices.
    QTest::newRow("no period") << QStringList{} << "day, week or --latest-daily";
    QTest::newRow("unknown period") << QStringList{"month"} << "month";
    QTest::newRow("unknown option") << QStringList{"day", "--csv"} << "--csv";
    QTest::newRow("missing time") << QStringList{"day", "--at"} << "--at";
    QTest::newRow("unreadable time") << QStringList{"week", "--at", "noonish"} << "noonish";
    // The first period is accepted, and the second is the one reported.
    QTest::newRow("two periods") << QStringList{"day", "week"} << "week";
    QTest::newRow("period with latest daily") << QStringList{"--latest-daily", "day"} << "--latest-daily";
}

void ReportCommandTest::usageErrorsNameTheBadArgument() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const WendrelRun result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY(result.out.isEmpty());
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY2(QString::fromUtf8(result.err).contains(named), result.err.constData());
}

QTEST_GUILESS_MAIN(ReportCommandTest)
#include "tst_reportcommand.moc"
