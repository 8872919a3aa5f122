#include "LogFolder.h"

#include <QTest>
#include <sys/stat.h>

namespace {

const QByteArray header = "key,title,start,joined_at,delay_seconds\n";

// The records as sorted lines "key|title|start|joinedAt", easy to compare in a table.
QStringList describe(const QHash<QString, TimelinessRecord>& records) {
    QStringList lines;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        lines << QStringList{it.key(), it.value().title, IsoDateTime::format(it.value().start),
                             it.value().joinedAt ? IsoDateTime::format(*it.value().joinedAt) : QString()}
                     .join(u'|');
    }
    lines.sort();
    return lines;
}

} // namespace

class TimelinessTrackerTest : public QObject {
    Q_OBJECT
private slots:
    void writesTheLogFileExactly();
    void titlesReadBackUnchanged_data();
    void titlesReadBackUnchanged();
    void loadsRows_data();
    void loadsRows();
    void keepsTheFirstTitleAndStart();
    void firstJoinWinsAndLaterJoinsWriteNothing();
    void joinOfAnUntrackedMeetingCreatesItsRecord();
    void recreatesAMissingFolderWhenSaving();
    void failedSaveKeepsRecordsForTheNextSave();
    void migratesTheLegacyFile();
    void leavesAnUndecodableLegacyFileInPlace_data();
    void leavesAnUndecodableLegacyFileInPlace();
    void keepsALegacyFileThatWouldNotMakeAReadableLog_data();
    void keepsALegacyFileThatWouldNotMakeAReadableLog();
    void ignoresTheLegacyFileOnceTheLogExists();
    void keepsAFileWithUnreadableRowsAtTheFirstSave_data();
    void keepsAFileWithUnreadableRowsAtTheFirstSave();
    void keepsEarlierKeptFiles();
    void keepsALogThatIsNotUtf8();
    void setsAsideALogOverTheSizeLimit_data();
    void setsAsideALogOverTheSizeLimit();
};

void TimelinessTrackerTest::writesTheLogFileExactly() {
    LogFolder folder;
    auto tracker = folder.open();
    QVERIFY(!folder.exists("punctuality.csv"));

    const Instant nine = at("2025-03-04T09:00:00Z");
    tracker->track(meeting("late|1", "Plan, \"review\"\nand lunch", nine + 7200.25));
    tracker->track(meeting("early|1", "Standup", nine));
    tracker->track(meeting("open|1", "1:1", nine + 3600.0));
    tracker->markJoined(meeting("early|1", "Standup", nine), nine - 90.0);
    tracker->markJoined(meeting("late|1", "ignored", nine), nine + 7200.25 + 75.8);
    // 0.4 s early: the time falls in the second before, the delay truncates toward zero.
    tracker->markJoined(meeting("open|1", "1:1", nine + 3600.0), nine + 3600.0 - 0.4);

    const QByteArray expected = header + "early|1,Standup,2025-03-04T09:00:00Z,2025-03-04T08:58:30Z,-90\n"
                                         "open|1,1:1,2025-03-04T10:00:00Z,2025-03-04T09:59:59Z,0\n"
                                         "late|1,\"Plan, \"\"review\"\"\nand lunch\",2025-03-04T11:00:00Z,"
                                         "2025-03-04T11:01:16Z,75\n";
    QCOMPARE(folder.read("punctuality.csv"), expected);
}

void TimelinessTrackerTest::titlesReadBackUnchanged_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("comma") << "Budget, final";
    QTest::newRow("quotes") << "\"Quoted\" title \"\"";
    QTest::newRow("line feed") << "Line one\nline two";
    QTest::newRow("CRLF") << "Line one\r\nline two";
    QTest::newRow("trailing line feed") << "Ends with a break\n";
    QTest::newRow("non-ASCII") << "R\u00e9union \u00e9quipe \U0001F4C5";
    QTest::newRow("empty") << "";
}

void TimelinessTrackerTest::titlesReadBackUnchanged() {
    QFETCH(QString, title);
    LogFolder folder;
    const QString key = "id," + title + "|1741080600.0";
    folder.open()->track(meeting(key, title, at("2025-03-04T09:30:00Z")));

    const auto reopened = folder.open();
    QCOMPARE(reopened->records().size(), 1);
    QCOMPARE(reopened->records().value(key).title, title);
}

void TimelinessTrackerTest::loadsRows_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("records");
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("header only") << header << QStringList{};
    QTest::newRow("first row skipped whatever it holds")
        << QByteArray("a,A,2025-03-04T09:00:00Z,,\nb,B,2025-03-04T10:00:00Z,,\n")
        << QStringList{"b|B|2025-03-04T10:00:00Z|"};
    QTest::newRow("four fields") << header + "a,A,2025-03-04T09:00:00Z,2025-03-04T09:00:30Z\n"
                                 << QStringList{"a|A|2025-03-04T09:00:00Z|2025-03-04T09:00:30Z"};
    QTest::newRow("extra fields ignored") << header + "a,A,2025-03-04T09:00:00Z,,,x,y\n"
                                          << QStringList{"a|A|2025-03-04T09:00:00Z|"};
    QTest::newRow("delay column ignored")
        << header + "a,A,2025-03-04T09:00:00Z,2025-03-04T08:58:30Z,12345\nb,B,2025-03-04T10:00:00Z,,-7\n"
        << QStringList{"a|A|2025-03-04T09:00:00Z|2025-03-04T08:58:30Z", "b|B|2025-03-04T10:00:00Z|"};
    QTest::newRow("duplicate keys: last row wins")
        << header + "a,First,2025-03-04T09:00:00Z,2025-03-04T09:01:00Z,60\n"
                    "b,B,2025-03-04T10:00:00Z,,\n"
                    "a,Second,2025-03-05T09:00:00Z,,\n"
        << QStringList{"a|Second|2025-03-05T09:00:00Z|", "b|B|2025-03-04T10:00:00Z|"};
    QTest::newRow("start that does not parse skipped alone")
        << header + "a,A,yesterday,,\nb,B,2025-03-04T10:00:00Z,,\nc,C,,,\n"
        << QStringList{"b|B|2025-03-04T10:00:00Z|"};
    QTest::newRow("too few fields skipped alone")
        << header + "a,A,2025-03-04T09:00:00Z\nb,B,2025-03-04T10:00:00Z,,\n\n"
        << QStringList{"b|B|2025-03-04T10:00:00Z|"};
    QTest::newRow("join time that does not parse reads as not joined")
        << header + "a,A,2025-03-04T09:00:00Z,soon,\n"
        << QStringList{"a|A|2025-03-04T09:00:00Z|"};
    QTest::newRow("offsets and fractions accepted")
        << header + "a,A,2025-03-04T10:00:00+01:00,2025-03-04T09:00:05.500Z,\n"
        << QStringList{"a|A|2025-03-04T09:00:00Z|2025-03-04T09:00:05Z"};
    QTest::newRow("CRLF line ends") << header + "a,A,2025-03-04T09:00:00Z,,\r\nb,B,2025-03-04T10:00:00Z,,\r\n"
                                    << QStringList{"a|A|2025-03-04T09:00:00Z|", "b|B|2025-03-04T10:00:00Z|"};
    QTest::newRow("quoted fields")
        << header + "\"k,1\",\"Plan, \"\"review\"\"\nand lunch\",\"2025-03-04T09:00:00Z\",,\n"
        << QStringList{"k,1|Plan, \"review\"\nand lunch|2025-03-04T09:00:00Z|"};
    QTest::newRow("unclosed quote costs only its row")
        << header + "a,\"Open,2025-03-04T09:00:00Z,,\nb,B,2025-03-04T10:00:00Z,,\n"
        << QStringList{"a|\"Open|2025-03-04T09:00:00Z|", "b|B|2025-03-04T10:00:00Z|"};
    QTest::newRow("unclosed quote in the last field")
        << header + "a,A,2025-03-04T09:00:00Z,\"2025-03-04T09:00:30Z\nb,B,2025-03-04T10:00:00Z,,\n"
        << QStringList{"a|A|2025-03-04T09:00:00Z|", "b|B|2025-03-04T10:00:00Z|"};
    QTest::newRow("byte that is not UTF-8 costs only its field")
        << header + "a,R\xe9union,2025-03-04T09:00:00Z,,\nb,B,2025-03-04T10:00:00Z,,\n"
        << QStringList{"a|R\uFFFDunion|2025-03-04T09:00:00Z|", "b|B|2025-03-04T10:00:00Z|"};
    QTest::newRow("no final line end")
        << header + "a,A,2025-03-04T09:00:00Z,," << QStringList{"a|A|2025-03-04T09:00:00Z|"};
}

void TimelinessTrackerTest::loadsRows() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, records);
    LogFolder folder;
    folder.write("punctuality.csv", file);
    // A legacy file beside a readable log is never read.
    folder.write("timeliness.json", R"({"legacy": {"title": "Old", "start": 700000000}})");

    const auto tracker = folder.open();
    QCOMPARE(describe(tracker->records()), records);
    QVERIFY(folder.exists("timeliness.json"));
    QCOMPARE(folder.read("punctuality.csv"), file);
}

void TimelinessTrackerTest::keepsTheFirstTitleAndStart() {
    LogFolder folder;
    auto tracker = folder.open();
    const Instant start = at("2025-03-04T09:00:00Z");
    tracker->track(meeting("m", "Original", start));
    folder.remove("punctuality.csv");

    tracker->track(meeting("m", "Renamed", start + 3600.0));
    QVERIFY2(!folder.exists("punctuality.csv"), "tracking a known meeting must not save");
    tracker->markJoined(meeting("m", "Renamed again", start + 7200.0), start + 30.0);

    const TimelinessRecord expected{"Original", start, start + 30.0};
    QCOMPARE(tracker->records().value("m"), expected);
    QCOMPARE(folder.open()->records().value("m"), expected);
}

void TimelinessTrackerTest::firstJoinWinsAndLaterJoinsWriteNothing() {
    LogFolder folder;
    auto tracker = folder.open();
    const Instant start = at("2025-03-04T09:00:00Z");
    tracker->track(meeting("m", "Standup", start));
    tracker->markJoined(meeting("m", "Standup", start), start + 10.0);
    const QByteArray written = folder.read("punctuality.csv");
    folder.remove("punctuality.csv");

    tracker->markJoined(meeting("m", "Standup", start), start + 500.0);
    tracker->markJoined(meeting("m", "Standup", start), start - 500.0);
    QVERIFY2(!folder.exists("punctuality.csv"), "a second join must not save");
    QCOMPARE(tracker->records().value("m").joinedAt, std::optional<Instant>(start + 10.0));
    QVERIFY(written.contains(",2025-03-04T09:00:10Z,10\n"));
}

void TimelinessTrackerTest::joinOfAnUntrackedMeetingCreatesItsRecord() {
    LogFolder folder;
    const Instant start = at("2025-03-04T09:00:00Z");
    folder.open()->markJoined(meeting("new", "Walk-in", start), start + 61.0);
    QCOMPARE(folder.read("punctuality.csv"),
             header + "new,Walk-in,2025-03-04T09:00:00Z,2025-03-04T09:01:01Z,61\n");
}

void TimelinessTrackerTest::recreatesAMissingFolderWhenSaving() {
    QTemporaryDir root;
    const QString folder = root.filePath("data/Wendrel");
    RecordingSystemServices services;
    TimelinessTracker tracker(folder, services);
    QVERIFY(QDir(folder).exists());
    QVERIFY(QDir(folder).removeRecursively());

    tracker.track(meeting("m", "Standup", at("2025-03-04T09:00:00Z")));
    QVERIFY(QFile::exists(folder + "/punctuality.csv"));
}

void TimelinessTrackerTest::failedSaveKeepsRecordsForTheNextSave() {
    QTemporaryDir root;
    QFile blocker(root.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The data folder cannot exist while a file stands where its parent should be.
    const QString folder = root.filePath("blocker/Wendrel");
    RecordingSystemServices services;
    TimelinessTracker tracker(folder, services);

    const Instant start = at("2025-03-04T09:00:00Z");
    tracker.track(meeting("first", "First", start));
    tracker.markJoined(meeting("first", "First", start), start + 5.0);
    QCOMPARE(tracker.records().size(), 1);
    QVERIFY(tracker.records().value("first").joinedAt.has_value());

    QVERIFY(QFile::remove(root.filePath("blocker")));
    tracker.track(meeting("second", "Second", start + 60.0));
    QFile file(folder + "/punctuality.csv");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), header + "first,First,2025-03-04T09:00:00Z,2025-03-04T09:00:05Z,5\n"
                                      "second,Second,2025-03-04T09:01:00Z,,\n");
}

void TimelinessTrackerTest::migratesTheLegacyFile() {
    LogFolder folder;
    // 762773400 s after 2001-01-01 is 2025-03-04T09:30:00Z.
    folder.write("timeliness.json", R"({
        "joined": {"title": "Standup, daily", "start": 762773400, "joinedAt": 762773475.8},
        "nulljoin": {"title": "Review", "start": 762777000.5, "joinedAt": null},
        "nojoin": {"title": "Retro", "start": 762780600, "extra": true}
    })");
    const auto tracker = folder.open();

    QCOMPARE(describe(tracker->records()),
             (QStringList{"joined|Standup, daily|2025-03-04T09:30:00Z|2025-03-04T09:31:15Z",
                          "nojoin|Retro|2025-03-04T11:30:00Z|", "nulljoin|Review|2025-03-04T10:30:00Z|"}));
    QCOMPARE(tracker->records().value("joined").joinedAt->secondsSince2001(), 762773475.8);
    QVERIFY(!folder.exists("timeliness.json"));
    QCOMPARE(folder.read("punctuality.csv"),
             header + "joined,\"Standup, daily\",2025-03-04T09:30:00Z,2025-03-04T09:31:15Z,75\n"
                      "nulljoin,Review,2025-03-04T10:30:00Z,,\n"
                      "nojoin,Retro,2025-03-04T11:30:00Z,,\n");

    LogFolder empty;
    empty.write("timeliness.json", "{}");
    QVERIFY(empty.open()->records().isEmpty());
    QCOMPARE(empty.read("punctuality.csv"), header);
    QVERIFY(!empty.exists("timeliness.json"));
}

void TimelinessTrackerTest::leavesAnUndecodableLegacyFileInPlace_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not JSON") << QByteArray("{\"a\": ");
    QTest::newRow("an array") << QByteArray("[]");
    QTest::newRow("value not an object") << QByteArray(R"({"a": 5})");
    QTest::newRow("missing title") << QByteArray(R"({"a": {"start": 1}})");
    QTest::newRow("missing start") << QByteArray(R"({"a": {"title": "A"}})");
    QTest::newRow("start as text") << QByteArray(R"({"a": {"title": "A", "start": "1"}})");
    QTest::newRow("title as number") << QByteArray(R"({"a": {"title": 1, "start": 1}})");
    QTest::newRow("joinedAt as text") << QByteArray(R"({"a": {"title": "A", "start": 1, "joinedAt": "x"}})");
    QTest::newRow("one bad member among good ones")
        << QByteArray(R"({"a": {"title": "A", "start": 1}, "b": {"title": "B"}})");
}

void TimelinessTrackerTest::leavesAnUndecodableLegacyFileInPlace() {
    QFETCH(QByteArray, json);
    LogFolder folder;
    folder.write("timeliness.json", json);
    QVERIFY(folder.open()->records().isEmpty());
    QCOMPARE(folder.read("timeliness.json"), json);
    QVERIFY(!folder.exists("punctuality.csv"));
}

void TimelinessTrackerTest::keepsALegacyFileThatWouldNotMakeAReadableLog_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("special");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("logWritten");
    QTest::addColumn<QString>("why");
    const QByteArray small = R"({"a": {"title": "A", "start": 1}, "b": {"title": "B", "start": 2}})";
    // A pipe with no writer held the program in open() before its event loop; a device was read until
    // memory ran out.
    QTest::newRow("a pipe") << QByteArray() << "pipe" << TimelinessTracker::maximumLogBytes << false
                            << "not a regular file";
    QTest::newRow("a device") << QByteArray() << "/dev/zero" << TimelinessTracker::maximumLogBytes << false
                              << "not a regular file";
    QTest::newRow("larger than the log may be")
        << small << QString() << qint64(small.size() - 1) << false << "cannot read it (larger than";
    // 66 bytes in the legacy file make a log of 94: its header and the dates written out.
    QTest::newRow("a log larger than it may be")
        << small << QString() << qint64(small.size() + 10) << false << "the log would be larger than";
    // A lone surrogate cannot be written as UTF-8.
    QTest::newRow("a title that does not read back")
        << QByteArray(R"({"a": {"title": "Broken \ud800 title", "start": 1}})") << QString()
        << TimelinessTracker::maximumLogBytes << true << "the new log does not read back the same";
}

void TimelinessTrackerTest::keepsALegacyFileThatWouldNotMakeAReadableLog() {
    QFETCH(QByteArray, json);
    QFETCH(QString, special);
    QFETCH(qint64, limit);
    QFETCH(bool, logWritten);
    QFETCH(QString, why);
    LogFolder folder;
    const QString legacy = folder.path("timeliness.json");
    if (special == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(legacy).constData(), 0600), 0);
    } else if (!special.isEmpty()) {
        QVERIFY(QFile::link(special, legacy));
    } else {
        folder.write("timeliness.json", json);
    }

    TimelinessTracker tracker(folder.folder(), folder.services, limit);
    QCOMPARE(folder.exists("punctuality.csv"), logWritten);
    QVERIFY(QFileInfo::exists(legacy));
    if (!json.isEmpty()) {
        QCOMPARE(folder.read("timeliness.json"), json);
    }
    QCOMPARE(folder.services.logLines.size(), 1);
    QVERIFY2(folder.services.logLines.first().startsWith("Wendrel: timeliness.json was not moved into "
                                                         "punctuality.csv: "),
             qPrintable(folder.services.logLines.first()));
    QVERIFY2(folder.services.logLines.first().contains(why), qPrintable(folder.services.logLines.first()));
}

void TimelinessTrackerTest::ignoresTheLegacyFileOnceTheLogExists() {
    LogFolder folder;
    folder.write("timeliness.json", "not json");
    folder.open()->track(meeting("m", "Standup", at("2025-03-04T09:00:00Z")));
    QVERIFY(folder.exists("punctuality.csv"));

    // Now decodable, but the log exists, so the legacy file is never read again.
    folder.write("timeliness.json", R"({"old": {"title": "Old", "start": 1}})");
    QCOMPARE(describe(folder.open()->records()), QStringList{"m|Standup|2025-03-04T09:00:00Z|"});
    QVERIFY(folder.exists("timeliness.json"));
}

void TimelinessTrackerTest::keepsAFileWithUnreadableRowsAtTheFirstSave_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("kept");
    QTest::newRow("start that does not parse") << header + "a,A,2025-03-04T09:00:00Z,,\nb,B,tomorrow,,\n"
                                               << true;
    QTest::newRow("too few fields") << header + "a,A,2025-03-04T09:00:00Z,,\nb,B\n" << true;
    QTest::newRow("join time that does not parse") << header + "a,A,2025-03-04T09:00:00Z,soon,\n" << true;
    QTest::newRow("byte that is not UTF-8") << header + "a,R\xe9union,2025-03-04T09:00:00Z,,\n" << true;
    QTest::newRow("repeated key") << header + "a,A,2025-03-04T09:00:00Z,2025-03-04T09:01:00Z,60\n"
                                              "a,A,2025-03-04T09:00:00Z,,\n"
                                  << true;
    QTest::newRow("unclosed quote in the last field")
        << header + "a,A,2025-03-04T09:00:00Z,\"2025-03-04T09:00:30Z\nb,B,2025-03-04T10:00:00Z,,\n"
        << true;
    QTest::newRow("clean file") << header + "a,A,2025-03-04T09:00:00Z,,\n" << false;
    QTest::newRow("blank lines hold nothing") << header + "a,A,2025-03-04T09:00:00Z,,\n\n\n" << false;
    QTest::newRow("header only") << header << false;
}

void TimelinessTrackerTest::keepsAFileWithUnreadableRowsAtTheFirstSave() {
    QFETCH(QByteArray, file);
    QFETCH(bool, kept);
    LogFolder folder;
    folder.write("punctuality.csv", file);
    auto tracker = folder.open();
    QCOMPARE(folder.files(), QStringList{"punctuality.csv"});
    QVERIFY(folder.services.logLines.isEmpty());

    const Instant start = at("2025-03-05T09:00:00Z");
    tracker->track(meeting("new", "New", start));
    const QString keptName = "punctuality-unreadable-rows.csv";
    QCOMPARE(folder.exists(keptName), kept);
    QVERIFY(folder.read("punctuality.csv").endsWith("new,New,2025-03-05T09:00:00Z,,\n"));
    if (!kept) {
        QVERIFY(folder.services.logLines.isEmpty());
        return;
    }
    QCOMPARE(folder.read(keptName), file);
    QCOMPARE(folder.services.logLines.size(), 1);
    QVERIFY(folder.services.logLines.first().startsWith("Wendrel: punctuality.csv"));
    QVERIFY(folder.services.logLines.first().contains(keptName));

    // Later saves replace the log as usual and keep nothing more.
    tracker->markJoined(meeting("new", "New", start), start);
    QCOMPARE(folder.files(), (QStringList{"punctuality-unreadable-rows.csv", "punctuality.csv"}));
    QCOMPARE(folder.services.logLines.size(), 1);
}

void TimelinessTrackerTest::keepsEarlierKeptFiles() {
    LogFolder folder;
    folder.write("punctuality-unreadable-rows.csv", "from an earlier run\n");
    folder.write("punctuality-unreadable-rows-2.csv", "from another run\n");
    const QByteArray broken = header + "b,B,never,,\n";
    folder.write("punctuality.csv", broken);

    folder.open()->track(meeting("m", "M", at("2025-03-05T09:00:00Z")));
    QCOMPARE(folder.read("punctuality-unreadable-rows.csv"), QByteArray("from an earlier run\n"));
    QCOMPARE(folder.read("punctuality-unreadable-rows-2.csv"), QByteArray("from another run\n"));
    QCOMPARE(folder.read("punctuality-unreadable-rows-3.csv"), broken);
}

void TimelinessTrackerTest::keepsALogThatIsNotUtf8() {
    LogFolder folder;
    const QByteArray latin1 = header + "a,R\xe9union,2025-03-04T09:00:00Z,,\nb,B,2025-03-04T10:00:00Z,,\n";
    folder.write("punctuality.csv", latin1);
    folder.write("timeliness.json", R"({"old": {"title": "Old", "start": 762773400}})");

    // The log is read around its bad byte, so the legacy file stays unread; the first save keeps the
    // original bytes aside and writes every row it read.
    const auto tracker = folder.open();
    QCOMPARE(describe(tracker->records()),
             (QStringList{"a|R\uFFFDunion|2025-03-04T09:00:00Z|", "b|B|2025-03-04T10:00:00Z|"}));
    tracker->track(meeting("c", "C", at("2025-03-05T09:00:00Z")));
    QCOMPARE(folder.read("punctuality-unreadable-rows.csv"), latin1);
    QCOMPARE(describe(folder.open()->records()),
             (QStringList{"a|R\uFFFDunion|2025-03-04T09:00:00Z|", "b|B|2025-03-04T10:00:00Z|",
                          "c|C|2025-03-05T09:00:00Z|"}));
    QVERIFY(folder.exists("timeliness.json"));
    QCOMPARE(folder.services.logLines.size(), 1);
}

void TimelinessTrackerTest::setsAsideALogOverTheSizeLimit_data() {
    QTest::addColumn<qint64>("bytesOverLimit");
    QTest::addColumn<QStringList>("earlierKept");
    QTest::newRow("at the limit") << qint64(0) << QStringList();
    QTest::newRow("one byte over") << qint64(1) << QStringList();
    QTest::newRow("over, a kept log already there") << qint64(1) << QStringList{"punctuality-too-large.csv"};
}

void TimelinessTrackerTest::setsAsideALogOverTheSizeLimit() {
    QFETCH(qint64, bytesOverLimit);
    QFETCH(QStringList, earlierKept);
    LogFolder folder;
    for (const QString& name : earlierKept) {
        folder.write(name, "from an earlier run\n");
    }
    const QByteArray log = header + "a,A,2025-03-04T09:00:00Z,,\nb,B,2025-03-04T10:00:00Z,,\n";
    folder.write("punctuality.csv", log);
    const qint64 limit = log.size() - bytesOverLimit;

    TimelinessTracker tracker(folder.folder(), folder.services, limit);
    const Instant start = at("2025-03-05T09:00:00Z");
    if (bytesOverLimit == 0) {
        QCOMPARE(tracker.records().size(), 2);
        tracker.track(meeting("c", "C", start));
        QCOMPARE(folder.files(), QStringList{"punctuality.csv"});
        QVERIFY(folder.services.logLines.isEmpty());
        return;
    }

    // Nothing is read and nothing changes on disk until the first save, which moves the whole log aside.
    QVERIFY(tracker.records().isEmpty());
    QCOMPARE(folder.read("punctuality.csv"), log);
    tracker.track(meeting("c", "C", start));
    const QString keptName =
        earlierKept.isEmpty() ? "punctuality-too-large.csv" : "punctuality-too-large-2.csv";
    QCOMPARE(folder.read(keptName), log);
    for (const QString& name : earlierKept) {
        QCOMPARE(folder.read(name), QByteArray("from an earlier run\n"));
    }
    QCOMPARE(describe(folder.open()->records()), QStringList{"c|C|2025-03-05T09:00:00Z|"});
    QCOMPARE(folder.services.logLines.size(), 1);
    QVERIFY(folder.services.logLines.first().startsWith("Wendrel: punctuality.csv is larger than"));
    QVERIFY(folder.services.logLines.first().contains(keptName));

    // Later saves only replace the new log.
    tracker.markJoined(meeting("c", "C", start), start);
    QCOMPARE(folder.read(keptName), log);
    QCOMPARE(folder.services.logLines.size(), 1);
}

QTEST_GUILESS_MAIN(TimelinessTrackerTest)
#include "tst_timelinesstracker.moc"
