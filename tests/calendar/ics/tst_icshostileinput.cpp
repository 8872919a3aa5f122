#include "calendar/ics/CalendarSource.h"
#include "calendar/ics/IcsCalendar.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "calendar/ics/IcsTextGuard.h"
#include "common/Settings.h"
#include "support/TinyHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <sys/stat.h>

// Calendars written to hurt: texts, rules, files and feeds that once crashed, hung or misled the reader.

namespace {

Instant at(const char* iso) {
    return *Instant::parseIso(QString::fromLatin1(iso));
}

QByteArray calendarOf(const QByteArray& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel tests//EN\r\n" + events + "END:VCALENDAR\r\n";
}

QByteArray vevent(const QByteArray& uid, const QByteArray& start, const QByteArray& extra = {}) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + start +
           "\r\nDURATION:PT1M\r\nSUMMARY:" + uid + "\r\n" + extra + "END:VEVENT\r\n";
}

// "start title" per occurrence, sorted, instants in UTC.
QStringList describe(const QList<CalendarEvent>& events) {
    QStringList lines;
    for (const CalendarEvent& occurrence : events) {
        lines.append(occurrence.start->toIsoUtc() + QLatin1Char(' ') + occurrence.title.value_or(QString()));
    }
    lines.sort();
    return lines;
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace

class IcsHostileInputTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir scratch;
    QStringList logLines;

    std::shared_ptr<const IcsCalendar> parse(const QByteArray& text) {
        logLines.clear();
        return IcsCalendar::parse(text, QStringLiteral("hostile.ics"),
                                  [this](const QString& line) { logLines.append(line); });
    }

    // Without consent the store fetches nothing until the test grants it.
    std::unique_ptr<IcsCalendarStore> storeFor(MemorySettings& settings, const QStringList& sources,
                                               bool consent = true) {
        settings.setList(QString::fromLatin1(IcsCalendarStore::sourcesKey), sources);
        settings.setFlag(QString::fromLatin1(IcsCalendarStore::accessGrantedKey), consent);
        logLines.clear();
        return std::make_unique<IcsCalendarStore>(
            settings, [this](const QString& line) { logLines.append(line); },
            scratch.path() + QStringLiteral("/cache-") + QString::number(++stores_));
    }

    int stores_ = 0;

private slots:
    void initTestCase() { QVERIFY(scratch.isValid()); }

    void deepNestingIsRefusedBeforeLibical() {
        // Each level would be one more frame of libical's recursive free: far beyond what a stack holds.
        QByteArray text = "BEGIN:VCALENDAR\r\n";
        for (int i = 0; i < 300000; ++i) {
            text += "BEGIN:VEVENT\r\n";
        }
        QVERIFY(!parse(text));
        QCOMPARE(logLines.size(), 1);
        QVERIFY(logLines[0].contains("hostile.ics"));
        QVERIFY(logLines[0].contains("nested deeper"));

        // Usual nesting (an alarm in an event, zone rules in a zone) is read.
        const auto usual = parse(calendarOf(vevent("alarm", "20260302T090000Z",
                                                   "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\n"
                                                   "DESCRIPTION:Soon\r\nEND:VALARM\r\n")));
        QVERIFY(usual);
        QCOMPARE(describe(usual->occurrences(at("2026-03-02T00:00:00Z"), at("2026-03-03T00:00:00Z"), {})),
                 QStringList{"2026-03-02T09:00:00Z alarm"});
    }

    // libical opens a component at BEGIN with parameters, white space or a fold in its name, after a NUL
    // byte is dropped, and at carriage returns after the last line feed: each spelling, nested deep enough
    // to overflow the stack in its recursive free, is refused like plain nesting.
    void nestingSpelledOtherwiseIsRefused_data() {
        QTest::addColumn<QByteArray>("opening");
        QTest::addColumn<QByteArray>("closing");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<int>("levels");

        QTest::newRow("parameters") << QByteArray("BEGIN;X-A=1:VEVENT") << QByteArray("END:VEVENT")
                                    << QByteArray("\r\n") << 300000;
        QTest::newRow("white space before the colon")
            << QByteArray("begin \t\v:VEVENT") << QByteArray("END:VEVENT") << QByteArray("\n") << 1000;
        QTest::newRow("folded name") << QByteArray("BE\r\n GIN:VEVENT") << QByteArray("END:VEVENT")
                                     << QByteArray("\r\n") << 1000;
        QTest::newRow("NUL in the name")
            << QByteArray("BEG\0IN:VEVENT", 14) << QByteArray("END:VEVENT") << QByteArray("\r\n") << 1000;
        // With no line feed at all the text is one line to the length limit, so fewer levels fit in it.
        QTest::newRow("carriage returns only")
            << QByteArray("BEGIN:VEVENT") << QByteArray("END:VEVENT") << QByteArray("\r") << 5000;
        // A carriage return inside a line ends nothing: the END after it closes nothing either.
        QTest::newRow("END hidden after a carriage return")
            << QByteArray("BEGIN:VEVENT\rEND:VEVENT") << QByteArray() << QByteArray("\n") << 1000;
    }

    void nestingSpelledOtherwiseIsRefused() {
        QFETCH(QByteArray, opening);
        QFETCH(QByteArray, closing);
        QFETCH(QByteArray, lineEnd);
        QFETCH(int, levels);
        QByteArray text = "BEGIN:VCALENDAR" + lineEnd;
        for (int i = 0; i < levels; ++i) {
            text += opening + lineEnd;
        }
        for (int i = 0; i < levels && !closing.isEmpty(); ++i) {
            text += closing + lineEnd;
        }
        text += "END:VCALENDAR";
        QVERIFY(!parse(text));
        QCOMPARE(logLines.size(), 1);
        QVERIFY2(logLines[0].contains("nested deeper"), qPrintable(logLines[0]));
    }

    // Each event's rules have a time bound; many costly events in one calendar must not add theirs up in
    // one query: those that come after the query's time has passed wait for the next one.
    void manyCostlyEventsDoNotAddUpInOneQuery() {
        QByteArray events;
        for (int i = 0; i < 20; ++i) {
            events += vevent("dense-" + QByteArray::number(i), "19700101T000000Z", "RRULE:FREQ=MINUTELY\r\n");
        }
        const auto calendar = parse(calendarOf(events));
        QVERIFY(calendar);
        calendar->occurrences(at("2027-03-01T00:00:00Z"), at("2027-03-02T00:00:00Z"), {});
        QVERIFY2(
            std::any_of(logLines.begin(), logLines.end(),
                        [](const QString& line) { return line.contains("too long to expand together"); }),
            qPrintable(logLines.join('\n')));
    }

    void textIsCleanedBeforeLibical_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("occurrences");
        QTest::addColumn<QString>("logged");

        QTest::newRow("NUL in one summary")
            << calendarOf(vevent("first", "20260302T090000Z")
                              .replace("SUMMARY:first", QByteArray("SUMMARY:fi\0rst", 14)) +
                          vevent("second", "20260302T100000Z"))
            << QStringList{"2026-03-02T09:00:00Z first", "2026-03-02T10:00:00Z second"} << "NUL";
        // libical reads one line in time quadratic in its length.
        QTest::newRow("one line of 8 MB")
            << calendarOf(
                   vevent("long", "20260302T090000Z", "DESCRIPTION:" + QByteArray(8 << 20, 'x') + "\r\n") +
                   vevent("short", "20260302T100000Z"))
            << QStringList{"2026-03-02T09:00:00Z long", "2026-03-02T10:00:00Z short"} << "longer than";
        QByteArray folded = "DESCRIPTION:";
        for (int i = 0; i < 60000; ++i) {
            folded += QByteArray(70, 'y') + "\r\n ";
        }
        QTest::newRow("one folded line of 4 MB")
            << calendarOf(vevent("folded", "20260302T090000Z", folded + "end\r\n"))
            << QStringList{"2026-03-02T09:00:00Z folded"} << "longer than";
        QTest::newRow("clean text") << calendarOf(vevent("plain", "20260302T090000Z"))
                                    << QStringList{"2026-03-02T09:00:00Z plain"} << QString();
    }

    void textIsCleanedBeforeLibical() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, occurrences);
        QFETCH(QString, logged);
        const auto calendar = parse(text);
        QVERIFY(calendar);
        QCOMPARE(describe(calendar->occurrences(at("2026-03-02T00:00:00Z"), at("2026-03-03T00:00:00Z"), {})),
                 occurrences);
        if (logged.isEmpty()) {
            QVERIFY(logLines.isEmpty());
        } else {
            QCOMPARE(logLines.size(), 1);
            QVERIFY2(logLines[0].contains(logged), qPrintable(logLines[0]));
        }
    }

    void oversizedTextIsRefused() {
        QByteArray text = calendarOf(vevent("big", "20260302T090000Z"));
        text.append(QByteArray(IcsTextGuard::maximumBytes, '\n'));
        QVERIFY(!parse(text));
        QCOMPARE(logLines.size(), 1);
        QVERIFY(logLines[0].contains("larger than 50 MB"));
    }

    // Rules whose days never or seldom come: libical steps through every second or minute before them.
    void rulesOnRareDays_data() {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QStringList>("starts");

        QTest::newRow("every second of 30 February")
            << QByteArray("FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30") << QByteArray("20260101T090000Z")
            << QByteArray("2026-03-02T00:00:00Z") << QByteArray("2026-03-03T00:00:00Z") << QStringList{};
        // libical searches year after year for the first day of a yearly rule whose day never comes.
        QTest::newRow("yearly on the 41st Sunday of October")
            << QByteArray("FREQ=YEARLY;BYMONTH=10;BYDAY=41SU") << QByteArray("20261025T100000Z")
            << QByteArray("2026-10-25T00:00:00Z") << QByteArray("2027-10-26T00:00:00Z")
            << QStringList{"2026-10-25T10:00:00Z rule"};
        QTest::newRow("every minute of 31 April")
            << QByteArray("FREQ=MINUTELY;BYMONTH=4;BYMONTHDAY=31") << QByteArray("20200101T090000Z")
            << QByteArray("2026-04-30T00:00:00Z") << QByteArray("2026-05-01T00:00:00Z") << QStringList{};
        QTest::newRow("every day of 30 February")
            << QByteArray("FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30") << QByteArray("20260101T090000Z")
            << QByteArray("2026-03-02T00:00:00Z") << QByteArray("2026-03-03T00:00:00Z") << QStringList{};
        QTest::newRow("counted minutes of 30 February")
            << QByteArray("FREQ=MINUTELY;COUNT=5;BYMONTH=2;BYMONTHDAY=30") << QByteArray("20260101T090000Z")
            << QByteArray("2026-03-02T00:00:00Z") << QByteArray("2026-03-03T00:00:00Z") << QStringList{};
        QTest::newRow("minutes of a leap day, two years on")
            << QByteArray("FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=29;BYHOUR=9;BYMINUTE=0,30")
            << QByteArray("20260301T090000Z") << QByteArray("2028-02-29T00:00:00Z")
            << QByteArray("2028-03-01T00:00:00Z")
            << QStringList{"2028-02-29T09:00:00Z rule", "2028-02-29T09:30:00Z rule"};
        // After the days between are jumped over, the steps stay in line with the first start.
        QTest::newRow("every seventh minute in June")
            << QByteArray("FREQ=MINUTELY;INTERVAL=7;BYMONTH=6") << QByteArray("20260101T090000Z")
            << QByteArray("2026-06-01T00:01:30Z") << QByteArray("2026-06-01T00:10:00Z")
            << QStringList{"2026-06-01T00:02:00Z rule", "2026-06-01T00:09:00Z rule"};
        QTest::newRow("every fifth hour on Mondays the 13th")
            << QByteArray("FREQ=HOURLY;INTERVAL=5;BYDAY=MO;BYMONTHDAY=13") << QByteArray("20260101T000000Z")
            << QByteArray("2026-07-13T00:00:00Z") << QByteArray("2026-07-13T23:59:59Z")
            << QStringList{"2026-07-13T03:00:00Z rule", "2026-07-13T08:00:00Z rule",
                           "2026-07-13T13:00:00Z rule", "2026-07-13T18:00:00Z rule",
                           "2026-07-13T23:00:00Z rule"};
    }

    void rulesOnRareDays() {
        QFETCH(QByteArray, rule);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QStringList, starts);
        const auto calendar = parse(calendarOf(vevent("rule", start, "RRULE:" + rule + "\r\n")));
        QVERIFY(calendar);
        const Instant windowStart = at(from.constData());
        const Instant windowEnd = at(to.constData());
        QCOMPARE(describe(calendar->occurrences(windowStart, windowEnd, {})), starts);
        // A later window goes on from where the rule stands, and the same window again gives the same.
        calendar->occurrences(windowEnd, windowEnd + 3 * 86400.0, {});
        QCOMPARE(describe(calendar->occurrences(windowStart, windowEnd, {})), starts);
        QVERIFY2(logLines.isEmpty(), qPrintable(logLines.join(u'\n')));
    }

    // A length that ends past the year 9999 gave an end with no ISO 8601 text ("end": "") and a nonsense
    // end in text; it counts as no length, and the meeting still comes at its start.
    void lengthsPastTheYear9999CountAsNone_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<QByteArray>("occurrenceDay");
        QTest::addColumn<double>("seconds");
        const double day = 86400;
        QTest::newRow("a week") << QByteArray("DTSTART:20260302T100000Z") << QByteArray("DURATION:P1W")
                                << QByteArray("2026-03-02") << 7 * day;
        QTest::newRow("into the year 9692")
            << QByteArray("DTSTART:20260302T100000Z") << QByteArray("DURATION:P400000W")
            << QByteArray("2026-03-02") << 400000 * 7 * day;
        QTest::newRow("two million years")
            << QByteArray("DTSTART:20260302T100000Z") << QByteArray("DURATION:P99999999W")
            << QByteArray("2026-03-02") << 0.0;
        // Seven times the weeks is past what libical's int holds.
        QTest::newRow("weeks that overflow")
            << QByteArray("DTSTART:20260302T100000Z") << QByteArray("DURATION:P999999999W")
            << QByteArray("2026-03-02") << 0.0;
        QTest::newRow("all-day, two million years")
            << QByteArray("DTSTART;VALUE=DATE:20260302") << QByteArray("DURATION:P99999999W")
            << QByteArray("2026-03-02") << day;
        // The first occurrence ends in 9982, the one of 2026 would end in 10018.
        QTest::newRow("a later occurrence of a rule")
            << QByteArray("DTSTART:19900302T100000Z") << QByteArray("DURATION:P417000W\r\nRRULE:FREQ=YEARLY")
            << QByteArray("2026-03-02") << 0.0;
    }

    void lengthsPastTheYear9999CountAsNone() {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, length);
        QFETCH(QByteArray, occurrenceDay);
        QFETCH(double, seconds);
        const auto calendar =
            parse(calendarOf("BEGIN:VEVENT\r\nUID:long\r\nDTSTAMP:20260101T000000Z\r\n" + start + "\r\n" +
                             length + "\r\nSUMMARY:Long\r\nEND:VEVENT\r\n"));
        QVERIFY(calendar);
        const Instant dayStart = at((occurrenceDay + "T00:00:00Z").constData());
        const QList<CalendarEvent> found = calendar->occurrences(dayStart - 86400, dayStart + 2 * 86400, {});
        const auto occurrence = std::find_if(found.begin(), found.end(), [&](const CalendarEvent& event) {
            return std::abs(*event.start - dayStart) < 86400;
        });
        QVERIFY(occurrence != found.end());
        QCOMPARE(*occurrence->end - *occurrence->start, seconds);
        QVERIFY(!occurrence->end->toIsoUtc().isEmpty());
    }

    // libical expands a zone's rules for every year it converts a time in: a rule that repeats every
    // minute costs minutes, and one whose day never comes a search through year after year.
    void zoneRulesThatCostYearsAreIgnored_data() {
        QTest::addColumn<QByteArray>("standardRule");
        QTest::addColumn<QByteArray>("daylightRule");
        QTest::addColumn<int>("ignored");
        const QByteArray lastSundayOfMarch = "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU";
        QTest::newRow("every minute, every 90 seconds")
            << QByteArray("FREQ=MINUTELY") << QByteArray("FREQ=SECONDLY;INTERVAL=90") << 2;
        QTest::newRow("41st Sunday of October")
            << QByteArray("FREQ=YEARLY;BYMONTH=10;BYDAY=41SU") << lastSundayOfMarch << 1;
        QTest::newRow("30 February") << QByteArray("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30") << lastSundayOfMarch
                                     << 1;
        QTest::newRow("sixth Sunday of a month")
            << QByteArray("FREQ=MONTHLY;BYDAY=6SU") << lastSundayOfMarch << 1;
        QTest::newRow("last Sunday of October")
            << QByteArray("FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU") << lastSundayOfMarch << 0;
        QTest::newRow("29 February") << QByteArray("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29") << lastSundayOfMarch
                                     << 0;
        QTest::newRow("fifth Sunday of a month")
            << QByteArray("FREQ=MONTHLY;BYDAY=5SU") << lastSundayOfMarch << 0;
    }

    void zoneRulesThatCostYearsAreIgnored() {
        QFETCH(QByteArray, standardRule);
        QFETCH(QByteArray, daylightRule);
        QFETCH(int, ignored);
        const QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:Odd\r\n"
                                "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nTZOFFSETFROM:+0200\r\n"
                                "TZOFFSETTO:+0100\r\nRRULE:" +
                                standardRule +
                                "\r\nEND:STANDARD\r\n"
                                "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZOFFSETFROM:+0100\r\n"
                                "TZOFFSETTO:+0200\r\nRRULE:" +
                                daylightRule + "\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
        const auto calendar = parse(
            calendarOf(zone + vevent("zoned", "20260302T090000").replace("DTSTART:", "DTSTART;TZID=Odd:")));
        QVERIFY(calendar);
        QCOMPARE(logLines.size(), ignored > 0 ? 1 : 0);
        if (ignored > 0) {
            QVERIFY2(logLines[0].contains(QStringLiteral("ignored %1 time zone rule").arg(ignored)),
                     qPrintable(logLines[0]));
        }
        QCOMPARE(calendar->occurrences(at("2026-03-01T00:00:00Z"), at("2026-03-04T00:00:00Z"), {}).size(), 1);
    }

    void filesThatAreNoRegularFilesNeverBlock() {
        const QString pipe = scratch.path() + QStringLiteral("/pipe.ics");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString fine = scratch.path() + QStringLiteral("/fine.ics");
        QVERIFY(writeFile(fine, calendarOf(vevent("fine", "20260302T090000Z"))));
        MemorySettings settings;
        // A pipe with no writer would block open() for good; a device would be read without end.
        auto store = storeFor(settings, {pipe, QStringLiteral("/dev/zero"), fine});
        QCOMPARE(describe(store->events(at("2026-03-02T00:00:00Z"), at("2026-03-03T00:00:00Z"))),
                 QStringList{"2026-03-02T09:00:00Z fine"});
        QCOMPARE(logLines.filter("not a regular file").size(), 2);
    }

    void oversizedFileIsRefused() {
        const QString big = scratch.path() + QStringLiteral("/big.ics");
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(calendarOf(vevent("big", "20260302T090000Z"))) > 0);
        QVERIFY(file.resize(IcsTextGuard::maximumBytes + 1));
        file.close();
        MemorySettings settings;
        auto store = storeFor(settings, {big});
        QVERIFY(store->events(at("2026-03-02T00:00:00Z"), at("2026-03-03T00:00:00Z")).isEmpty());
        QCOMPARE(logLines.filter("larger than 50 MB").size(), 1);
    }

    void eachFileIsReadOnce() {
        const QString folder = scratch.path() + QStringLiteral("/looped");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/work")));
        QVERIFY(
            writeFile(folder + QStringLiteral("/work/a.ics"), calendarOf(vevent("a", "20260302T090000Z"))));
        QVERIFY(writeFile(folder + QStringLiteral("/b.ics"), calendarOf(vevent("b", "20260302T100000Z"))));
        // A folder that holds a link to itself, and a link to a folder beside it.
        QVERIFY(QFile::link(folder, folder + QStringLiteral("/self")));
        QVERIFY(QFile::link(folder + QStringLiteral("/work"), folder + QStringLiteral("/again")));
        MemorySettings settings;
        auto store = storeFor(settings, {folder, folder + QStringLiteral("/b.ics"), folder,
                                         folder + QStringLiteral("/work/a.ics")});
        QCOMPARE(describe(store->events(at("2026-03-02T00:00:00Z"), at("2026-03-03T00:00:00Z"))),
                 (QStringList{"2026-03-02T09:00:00Z a", "2026-03-02T10:00:00Z b"}));
    }

    void badLinksAreLoggedWithoutTheirSecrets_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("password, token and a port out of range")
            << "https://me:pa55word@calendar.example.com:99999/private-s3cret/basic.ics?token=t0ken"
            << "https://calendar.example.com/…/basic.ics";
        QTest::newRow("port that is no number") << "webcal://cal.example.org:http/s3cret/feed.ics#t0ken"
                                                << "webcal://cal.example.org/…/feed.ics";
        QTest::newRow("parameter after the file name and a port out of range")
            << "https://me@calendar.example.com:99999/basic.ics;jsessionid=s3cret"
            << "https://calendar.example.com/…";
    }

    void badLinksAreLoggedWithoutTheirSecrets() {
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        MemorySettings settings;
        auto store = storeFor(settings, {entry});
        store->events(at("2026-03-02T00:00:00Z"), at("2026-03-03T00:00:00Z"));
        QCOMPARE(logLines.size(), 1);
        QVERIFY2(logLines[0].contains(shown), qPrintable(logLines[0]));
        for (const char* secret : {"pa55word", "s3cret", "t0ken", "99999"}) {
            QVERIFY2(!logLines[0].contains(QLatin1String(secret)), qPrintable(logLines[0]));
        }
    }

    void feedsThatMisbehave_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<int>("trickleMilliseconds");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QString>("reason");
        // Every byte comes before the transfer timeout would notice a pause, but the whole never does.
        QTest::newRow("a byte now and then")
            << 200 << QByteArray() << 100 << 500 << "no complete answer within 0.5 s";
        QTest::newRow("redirect to itself")
            << 302 << QByteArray("Location: /feed.ics\r\n") << 0 << 8000 << "redirect loop";
        // A 40 MB header took most of the time limit to read, and was then dropped by Qt as if the answer had
        // none.
        QTest::newRow("one header line of 300 KB")
            << 200 << "X-Padding: " + QByteArray(300 * 1024, 'a') + "\r\n"
            << 0 << 8000 << "the answer's header cannot be read";
        QByteArray manyLines;
        for (int i = 0; i < 3000; ++i) {
            manyLines += "X-Padding-" + QByteArray::number(i) + ": " + QByteArray(100, 'a') + "\r\n";
        }
        QTest::newRow("3000 header lines")
            << 200 << manyLines << 0 << 8000 << "the answer's header cannot be read";
        // Each line short enough, but more than 256 KB in all.
        QByteArray longLines;
        for (int i = 0; i < 36; ++i) {
            longLines += "X-Padding-" + QByteArray::number(i) + ": " + QByteArray(8000, 'a') + "\r\n";
        }
        QTest::newRow("36 header lines of 8000 bytes")
            << 200 << longLines << 0 << 8000 << "the answer's header cannot be read";
    }

    void feedsThatMisbehave() {
        QFETCH(int, status);
        QFETCH(QByteArray, headers);
        QFETCH(int, trickleMilliseconds);
        QFETCH(int, timeout);
        QFETCH(QString, reason);
        TinyHttpServer server;
        server.status = status;
        server.headers = headers;
        server.trickleMilliseconds = trickleMilliseconds;
        server.body = calendarOf(vevent("feed", "20260302T090000Z")) + QByteArray(2000, '\n');
        MemorySettings settings;
        auto store = storeFor(settings, {server.url(QStringLiteral("/feed.ics"))}, false);
        store->setFeedTimeout(timeout);
        QSignalSpy settled(store.get(), &IcsCalendarStore::feedsSettled);
        settings.setFlag(QString::fromLatin1(IcsCalendarStore::accessGrantedKey), true);
        store->refreshFeeds();
        QTRY_VERIFY_WITH_TIMEOUT(settled.count() >= 1, 10000);
        QCOMPARE(logLines.filter("fetch failed").size(), 1);
        QVERIFY2(logLines.filter("fetch failed").first().contains(reason), qPrintable(logLines.join('\n')));
    }

    // A 48 MB link took twice the time and memory of the same file read from disk: its answer was read to
    // check it and read again from the copy. The store now answers from the first reading, which shows
    // when the copy is changed behind its back (same size, same time) as soon as it is written.
    void fetchedAnswerIsReadOnce() {
        TinyHttpServer server;
        server.body = calendarOf(vevent("fetched", "20260302T090000Z"));
        MemorySettings settings;
        const QString link = server.url(QStringLiteral("/feed.ics"));
        auto store = storeFor(settings, {link}, false);
        const QString copy = store->cacheFileFor(*CalendarSource::fromSetting(link));
        bool altered = false;
        connect(store.get(), &CalendarStore::changed, this, [&] {
            if (altered || !QFileInfo::exists(copy)) {
                return;
            }
            altered = true;
            const QDateTime written = QFileInfo(copy).lastModified();
            QByteArray text = server.body;
            text.replace("SUMMARY:fetched", "SUMMARY:altered");
            QFile file(copy);
            if (text.size() == server.body.size() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                file.write(text) == text.size() && file.flush()) {
                file.setFileTime(written, QFileDevice::FileModificationTime);
            }
        });
        QSignalSpy settled(store.get(), &IcsCalendarStore::feedsSettled);
        settings.setFlag(QString::fromLatin1(IcsCalendarStore::accessGrantedKey), true);
        store->refreshFeeds();
        QTRY_VERIFY_WITH_TIMEOUT(settled.count() >= 1, 10000);

        QVERIFY(altered);
        QCOMPARE(describe(store->events(at("2026-03-02T00:00:00Z"), at("2026-03-03T00:00:00Z"))),
                 QStringList{"2026-03-02T09:00:00Z fetched"});
        QVERIFY2(logLines.isEmpty(), qPrintable(logLines.join(u'\n')));
    }

    void oversizedFeedIsCut() {
        TinyHttpServer server;
        server.body = calendarOf(vevent("feed", "20260302T090000Z")) +
                      QByteArray(IcsTextGuard::maximumBytes + 1024, '\n');
        MemorySettings settings;
        auto store = storeFor(settings, {server.url(QStringLiteral("/feed.ics"))});
        QSignalSpy settled(store.get(), &IcsCalendarStore::feedsSettled);
        QTRY_VERIFY_WITH_TIMEOUT(settled.count() >= 1, 20000);
        QCOMPARE(logLines.filter("larger than 50 MB").size(), 1);
        QVERIFY(store->events(at("2026-03-02T00:00:00Z"), at("2026-03-03T00:00:00Z")).isEmpty());
    }

    void unwritableCacheKeepsTheFetch() {
        TinyHttpServer server;
        server.body = calendarOf(vevent("feed", "20260302T090000Z"));
        // The cache folder's place is taken by a file, so no copy can be written there.
        const QString blocked = scratch.path() + QStringLiteral("/blocked");
        QVERIFY(writeFile(blocked, "not a folder"));
        MemorySettings settings;
        settings.setList(QString::fromLatin1(IcsCalendarStore::sourcesKey),
                         {server.url(QStringLiteral("/feed.ics"))});
        settings.setFlag(QString::fromLatin1(IcsCalendarStore::accessGrantedKey), true);
        logLines.clear();
        IcsCalendarStore store(
            settings, [this](const QString& line) { logLines.append(line); },
            blocked + QStringLiteral("/cache"));
        QSignalSpy settled(&store, &IcsCalendarStore::feedsSettled);
        QTRY_VERIFY_WITH_TIMEOUT(settled.count() >= 1, 10000);
        QCOMPARE(describe(store.events(at("2026-03-02T00:00:00Z"), at("2026-03-03T00:00:00Z"))),
                 QStringList{"2026-03-02T09:00:00Z feed"});
        QCOMPARE(store.readableSourceCount(), 1);
        QCOMPARE(logLines.filter("kept in memory").size(), 1);
    }
};

QTEST_GUILESS_MAIN(IcsHostileInputTest)
#include "tst_icshostileinput.moc"
