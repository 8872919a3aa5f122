#include "support/Fixtures.h"
#include "support/WendrelProcess.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString calendar = QStringLiteral("calendars/back-to-back.ics");

// The lines of a dry run: the instant each is written at, and the line.
QMap<QString, QString> stampedLines(const QByteArray& out) {
    QMap<QString, QString> lines;
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const qsizetype tab = line.indexOf('\t');
        lines.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)));
    }
    return lines;
}

QJsonObject object(const QString& line) {
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

} // namespace

class StatusFeedTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home;
    // The Waybar lines from 09:49 to 10:26 over the two back-to-back meetings, by instant.
    QMap<QString, QString> waybar;

    QProcessEnvironment environment() const {
        QProcessEnvironment environment;
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        environment.insert("XDG_CACHE_HOME", home.path() + "/cache");
        environment.insert("TZ", "Europe/Berlin");
        return environment;
    }

    WendrelRun feed(const QStringList& arguments) {
        return runWendrel(QStringList{"status", "--follow", "--calendar", Fixtures::path(calendar)} +
                              arguments,
                          environment());
    }

private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        const WendrelRun run =
            feed({"--format", "waybar", "--at", "2027-03-15T09:49:00Z", "--until", "2027-03-15T10:26:00Z"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        waybar = stampedLines(run.out);
        QVERIFY(!waybar.isEmpty());
    }

    void waybarLinesAtTheThresholds_data() {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("eleven minutes ahead: nothing to count") << "2027-03-15T09:49:00Z"
                                                                << ""
                                                                << "none"
                                                                << "Next: Planning, 11:00–11:30 (Zoom)";
        QTest::newRow("ten minutes ahead") << "2027-03-15T09:50:00Z"
                                           << "10m"
                                           << "none"
                                           << "Next: Planning, 11:00–11:30 (Zoom)";
        QTest::newRow("nine minutes") << "2027-03-15T09:51:00Z"
                                      << "9m"
                                      << "none"
                                      << "";
        QTest::newRow("warning from two minutes") << "2027-03-15T09:58:00Z"
                                                  << "2m"
                                                  << "warning"
                                                  << "Starting soon: Planning, 11:00–11:30 (Zoom)";
        QTest::newRow("one minute at sixty seconds") << "2027-03-15T09:59:00Z"
                                                     << "1m"
                                                     << "warning"
                                                     << "";
        QTest::newRow("seconds under a minute") << "2027-03-15T09:59:01Z"
                                                << "59s"
                                                << "warning"
                                                << "";
        QTest::newRow("last second") << "2027-03-15T09:59:59Z"
                                     << "1s"
                                     << "warning"
                                     << "";
        QTest::newRow("critical shows the title") << "2027-03-15T10:00:00Z"
                                                  << "Planning"
                                                  << "critical"
                                                  << "Now: Planning, 11:00–11:30 (Zoom)";
        QTest::newRow("after the critical window") << "2027-03-15T10:10:00Z"
                                                   << ""
                                                   << "none"
                                                   << "Next: Review, 11:30–12:00 (in person)";
        QTest::newRow("wrap-up counts down to the next meeting")
            << "2027-03-15T10:25:00Z"
            << "5m"
            << "wrapUp"
            << "Time to wrap up. Next: Review, 11:30–12:00 (in person)";
    }

    void waybarLinesAtTheThresholds() {
        QFETCH(QString, at);
        QFETCH(QString, text);
        QFETCH(QString, level);
        QFETCH(QString, tooltip);
        QVERIFY2(waybar.contains(at), qPrintable("no line at " + at));
        const QJsonObject line = object(waybar.value(at));
        QCOMPARE(line.keys(), (QStringList{"alt", "class", "text", "tooltip"}));
        QCOMPARE(line["text"].toString(), text);
        QCOMPARE(line["class"].toString(), level);
        QCOMPARE(line["alt"].toString(), level);
        if (!tooltip.isEmpty()) {
            QCOMPARE(line["tooltip"].toString(), tooltip);
        }
    }

    // Minutes change once a minute, so between the whole minutes before the warning nothing is written;
    // no line repeats the one before it.
    void linesOnlyWhenSomethingChanges() {
        QStringList minutes;
        for (auto it = waybar.cbegin(); it != waybar.cend(); ++it) {
            if (it.key() > "2027-03-15T09:50:00Z" && it.key() < "2027-03-15T09:58:00Z") {
                minutes.append(it.key());
            }
        }
        QCOMPARE(minutes, (QStringList{"2027-03-15T09:51:00Z", "2027-03-15T09:52:00Z", "2027-03-15T09:53:00Z",
                                       "2027-03-15T09:54:00Z", "2027-03-15T09:55:00Z", "2027-03-15T09:56:00Z",
                                       "2027-03-15T09:57:00Z"}));
        QString previous;
        for (const QString& line : waybar) {
            QVERIFY2(line != previous, qPrintable(line));
            previous = line;
        }
    }

    void otherFormats_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("line");
        QTest::newRow("text, warning") << "text"
                                       << "2027-03-15T09:58:30Z"
                                       << "2m";
        QTest::newRow("text, critical") << "text"
                                        << "2027-03-15T10:00:00Z"
                                        << "Planning";
        QTest::newRow("i3blocks at rest") << "i3blocks"
                                          << "2027-03-15T09:55:00Z"
                                          << R"({"full_text":"5m","short_text":"5m","urgent":false})";
        QTest::newRow("i3blocks, warning")
            << "i3blocks"
            << "2027-03-15T09:58:30Z"
            << R"({"color":"#ff9500","full_text":"2m","short_text":"2m","urgent":false})";
        QTest::newRow("i3blocks, critical")
            << "i3blocks"
            << "2027-03-15T10:00:00Z"
            << R"({"color":"#ff3b30","full_text":"Planning","short_text":"Planning","urgent":true})";
    }

    void otherFormats() {
        QFETCH(QString, format);
        QFETCH(QString, at);
        QFETCH(QString, line);
        const WendrelRun run = feed({"--format", format, "--at", at, "--until", at});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out), at + "\t" + line + "\n");
    }

    void wrongOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("format without follow") << QStringList{"status", "--format", "waybar"}
                                               << "wendrel status: --follow is required with --format\n";
        QTest::newRow("until without follow") << QStringList{"status", "--until", "2027-03-15T10:00:00Z"}
                                              << "wendrel status: --follow is required with --until\n";
        QTest::newRow("unknown format")
            << QStringList{"status", "--follow", "--format", "polybar"}
            << "wendrel status: --format: 'polybar' is not text, waybar or i3blocks\n";
        QTest::newRow("json") << QStringList{"status", "--follow", "--json"}
                              << "wendrel status: --json cannot be combined with --follow\n";
        QTest::newRow("from a time without an end")
            << QStringList{"status", "--follow", "--at", "2027-03-15T10:00:00Z"}
            << "wendrel status: --until is required with --follow --at\n";
        QTest::newRow("end before the start")
            << QStringList{"status",  "--follow",
                           "--at",    "2027-03-15T10:00:00Z",
                           "--until", "2027-03-15T09:00:00Z"}
            << "wendrel status: --until: '2027-03-15T09:00:00Z' is not a time from --at up to a year later\n";
        // Ten years of seconds ran for minutes.
        QTest::newRow("end more than a year after the start")
            << QStringList{"status",  "--follow",
                           "--at",    "2027-03-15T10:00:00Z",
                           "--until", "2028-03-15T10:00:01Z"}
            << "wendrel status: --until: '2028-03-15T10:00:01Z' is not a time from --at up to a year later\n";
    }

    void wrongOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const WendrelRun run = runWendrel(arguments, environment());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(QString::fromUtf8(run.err), message);
        QVERIFY(run.out.isEmpty());
    }

    // A bar that quits closes the pipe: the feed ends by itself with status 0, whether its next line
    // changes (the write fails) or not (it notices at its next look).
    void endsWhenTheReaderGoes_data() {
        QTest::addColumn<int>("secondsAhead");
        QTest::addColumn<int>("linesRead");
        QTest::newRow("text changing every second") << 45 << 2;
        QTest::newRow("text standing still") << 3 * 3600 << 1;
    }

    void endsWhenTheReaderGoes() {
        QFETCH(int, secondsAhead);
        QFETCH(int, linesRead);
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(secondsAhead);
        const QString stamp = start.toString("yyyyMMdd'T'HHmmss'Z'");
        const QString ics =
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel tests//EN\r\nBEGIN:VEVENT\r\n"
            "UID:soon@example.com\r\nDTSTAMP:" +
            stamp + "\r\nDTSTART:" + stamp +
            "\r\nDTEND:" + start.addSecs(1800).toString("yyyyMMdd'T'HHmmss'Z'") +
            "\r\nSUMMARY:Soon\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        const QString path = home.filePath("soon.ics");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ics.toUtf8());
        file.close();

        QProcess shell;
        QProcessEnvironment combined = QProcessEnvironment::systemEnvironment();
        combined.insert(environment());
        shell.setProcessEnvironment(combined);
        shell.start("bash",
                    {"-c",
                     QStringLiteral(R"("$0" status --follow --format waybar --calendar "$1" | head -n %1;)"
                                    R"( echo "feed exit ${PIPESTATUS[0]}")")
                         .arg(linesRead),
                     wendrelExecutable(), path});
        QVERIFY(shell.waitForFinished(15000));
        const QStringList lines =
            QString::fromUtf8(shell.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), linesRead + 1);
        QCOMPARE(lines.last(), "feed exit 0");
        const QByteArray errors = shell.readAllStandardError();
        QVERIFY2(errors.isEmpty(), errors.constData());
    }
};

QTEST_GUILESS_MAIN(StatusFeedTest)
#include "tst_statusfeed.moc"
