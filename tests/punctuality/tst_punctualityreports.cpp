/*
 * Checks punctuality reports from the logged meetings up to the texts shown: statistics, bars,
 * links to neighbouring periods, titles, labels and quotations. Most tests fill a Log of their own
 * through its tracker, then ask that tracker for the report of the day or week around an instant.
 * Days and weeks are local, so the run is held in Europe/Berlin from initTestCase to
 * cleanupTestCase, and the tests that need another zone set it for one data row. Expected starts
 * are written with the Berlin offset, +01:00 in winter and +02:00 in summer.
 */
#include "LogFolder.h"
#include "punctuality/Quotes.h"
#include "punctuality/ReportCalendar.h"

#include <QTest>
#include <cmath>
#include <ctime>

namespace {

// Sets the process time zone the way a user's session would, for the life of the object.
class ZoneOverride {
public:
    // Both members are read before the body overwrites TZ. The environment belongs to the whole
    // process, so the change reaches all code that asks for the local zone while the object lives.
    explicit ZoneOverride(const QByteArray& zone)
        : saved_(qgetenv("TZ"))
        , hadZone_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // Makes the C library take up the new TZ at once; functions such as localtime_r are not
        // required to look at it again themselves.
        tzset();
    }
    // Overrides can be nested as long as they end in reverse order, since each one puts back the
    // value it found. An inner one in a test thus returns to the zone set by initTestCase.
    ~ZoneOverride() {
        if (hadZone_) {
            qputenv("TZ", saved_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    // A copy would restore the zone a second time, possibly after another override had begun.
    ZoneOverride(const ZoneOverride&) = delete;
    ZoneOverride& operator=(const ZoneOverride&) = delete;

private:
    QByteArray saved_;
    // Tells an unset TZ from an empty one, because qgetenv returns an empty array for both.
    bool hadZone_;
};

// A log with meetings, each joined `delay` seconds after its start, or not joined when delay is NaN.
struct Log {
    // Has to stay above tracker, whose initializer uses it. Members are destroyed in reverse
    // order, so the tracker also goes before the folder it was opened from.
    LogFolder folder;
    std::unique_ptr<TimelinessTracker> tracker = folder.open();
    int count = 0;

    // The counter rises before it is used, so the meetings are m1, m2 and so on, and no two in one
    // log share that string. A negative delay means joining early; the default NaN leaves the
    // meeting tracked but not joined.
    void add(Instant start, double delay = qQNaN()) {
        const Meeting m = meeting(QStringLiteral("m%1").arg(++count), QStringLiteral("Meeting"), start);
        tracker->track(m);
        if (!std::isnan(delay)) {
            tracker->markJoined(m, start + delay);
        }
    }
};

// Takes Qt's day numbers, 1 for Monday to 7 for Sunday. Asking the system locale for the expected
// name lets the bar tests pass in any language.
QString weekday(int dayOfWeek) {
    return QLocale::system().dayName(dayOfWeek, QLocale::ShortFormat);
}

} // namespace

using Delays = QList<double>;

class PunctualityReportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void statistics_data();
    void statistics();
    void aJoinAfterSixtyAndAHalfSecondsIsOnTimeAfterARestart();
    void weekHasBarsForWeekdaysAndBusyWeekendDays_data();
    void weekHasBarsForWeekdaysAndBusyWeekendDays();
    void reportsLinkToTheNearestPeriodsWithRecords();
    void emptyLogGivesEmptyReports();
    void latestDailyReportIsAnEarlierDay();
    void trackedPeriodsAreSortedAndUnique();
    void consecutivePeriodsAlternateQuotations();
    void aMeetingAtMidnightBelongsToTheDayThatBeginsThen();
    void periodsFollowTheCalendar_data();
    void periodsFollowTheCalendar();
    void weekAcrossADaylightSavingChange();
    void titles_data();
    void titles();
    void periodLabels_data();
    void periodLabels();
    void localizedDateLabels_data();
    void localizedDateLabels();

private:
    // A pointer, so that the override can begin in initTestCase and end in cleanupTestCase instead
    // of living as long as the test object.
    std::unique_ptr<ZoneOverride> zone_;
};

// Qt Test calls this before the first test. Berlin has both a clock change in spring and one in
// autumn, which several tests below rely on.
void PunctualityReportsTest::initTestCase() {
    zone_ = std::make_unique<ZoneOverride>("Europe/Berlin");
}

void PunctualityReportsTest::cleanupTestCase() {
    zone_.reset();
}

void PunctualityReportsTest::statistics_data() {
    QTest::addColumn<Delays>("delays");
    QTest::addColumn<PunctualityStats>("expected");
    const double notJoined = qQNaN();
    // The expected values are total, on time, late, not joined, and the mean delay of the late
    // joins, which is empty when nobody was late.
    QTest::newRow("no records") << Delays{} << PunctualityStats{0, 0, 0, 0, std::nullopt};
    // The limit is inclusive: 60 s still counts as on time, and anything above it is late.
    QTest::newRow("exactly 60 s is on time") << Delays{60.0} << PunctualityStats{1, 1, 0, 0, std::nullopt};
    QTest::newRow("60.5 s is late") << Delays{60.5} << PunctualityStats{1, 0, 1, 0, 60.5};
    QTest::newRow("two minutes early is on time")
        << Delays{-120.0} << PunctualityStats{1, 1, 0, 0, std::nullopt};
    // The mean covers the late joins alone: (90 + 120 + 300) / 3 = 170. With the two punctual ones
    // included it would be 111.
    QTest::newRow("90, 120 and 300 late, two on time")
        << Delays{90.0, 0.0, 120.0, 45.0, 300.0} << PunctualityStats{5, 2, 3, 0, 170.0};
    QTest::newRow("not joined counts in the total only")
        << Delays{notJoined, 30.0, notJoined, 600.0} << PunctualityStats{4, 1, 1, 2, 600.0};
}

void PunctualityReportsTest::statistics() {
    QFETCH(Delays, delays);
    QFETCH(PunctualityStats, expected);
    std::vector<TimelinessRecord> records;
    const Instant start = at("2025-03-04T09:00:00Z");
    for (const double delay : delays) {
        records.push_back(
            {"M", start, std::isnan(delay) ? std::nullopt : std::optional<Instant>(start + delay)});
    }
    const PunctualityStats stats = PunctualityStats::from(records);
    QCOMPARE(stats, expected);
    // Each record falls into exactly one of the three groups.
    QCOMPARE(stats.total, stats.onTime + stats.late + stats.notJoined);
    // Meetings not joined lower the share: one on time out of four gives 0.25 in the last data
    // row. With no records the share is 0 instead of a division by zero.
    QCOMPARE(stats.onTimeShare(), expected.total == 0 ? 0.0 : double(expected.onTime) / expected.total);
}

// The same join changes from late to on time once the log is read again. Cut to the whole second,
// 09:01:00.5 becomes 09:01:00, exactly 60 s after the start and so within the limit.
void PunctualityReportsTest::aJoinAfterSixtyAndAHalfSecondsIsOnTimeAfterARestart() {
    Log log;
    const Instant start = at("2025-03-04T09:00:00Z");
    log.add(start, 60.5);
    QCOMPARE(log.tracker->report(ReportPeriod::day, start, false).stats.late, 1);

    // A second tracker on the same folder stands in for a restart: it knows only what the first
    // one stored.
    const auto restarted = log.folder.open();
    const PunctualityStats stats = restarted->report(ReportPeriod::day, start, false).stats;
    QCOMPARE(stats.onTime, 1);
    QCOMPARE(stats.late, 0);
}

void PunctualityReportsTest::weekHasBarsForWeekdaysAndBusyWeekendDays_data() {
    // Days of the week of 2025-03-03 (a Monday) holding a meeting; the bars expected.
    QTest::addColumn<QList<int>>("busyDays");
    QTest::addColumn<QList<int>>("bars");
    QTest::newRow("Monday and Wednesday") << QList<int>{1, 3} << QList<int>{1, 2, 3, 4, 5};
    // Monday to Friday have a bar even when empty, a weekend day only when it holds a meeting.
    // With Sunday busy and Saturday free, the sixth bar is day 7, so a bar's position does not
    // give its weekday.
    QTest::newRow("Sunday") << QList<int>{1, 7} << QList<int>{1, 2, 3, 4, 5, 7};
    QTest::newRow("Saturday and Sunday") << QList<int>{6, 7} << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("empty week") << QList<int>{} << QList<int>{1, 2, 3, 4, 5};
}

void PunctualityReportsTest::weekHasBarsForWeekdaysAndBusyWeekendDays() {
    QFETCH(QList<int>, busyDays);
    QFETCH(QList<int>, bars);
    Log log;
    const Instant monday = at("2025-03-03T00:00:00+01:00");
    // Multiples of 86400 s reach the right local day because the clocks do not change in this
    // week. Day 3 is 2 * 86400 s after Monday's midnight.
    for (const int day : busyDays) {
        // 23:30 local: late in the day, still on it.
        log.add(monday + (day - 1) * 86400.0 + 23.5 * 3600.0, 0.0);
    }
    // Meetings of the weeks before and after stay out of the bars.
    log.add(monday - 60.0, 0.0);
    // This is exactly the midnight that ends the week, so it checks that the end is exclusive.
    log.add(monday + 7 * 86400.0, 0.0);

    // Any instant in the week will do; asked on Thursday, the report still starts on Monday.
    const PunctualityReport report = log.tracker->report(ReportPeriod::week, monday + 3 * 86400.0, false);
    QCOMPARE(report.start, monday);
    QCOMPARE(report.stats.total, int(busyDays.size()));
    // A mismatch ends the test here, which keeps the indexing in the loop within bounds.
    QCOMPARE(int(report.days.size()), int(bars.size()));
    for (int i = 0; i < bars.size(); ++i) {
        QCOMPARE(report.days[i].label, weekday(bars[i]));
        QCOMPARE(report.days[i].stats.total, busyDays.contains(bars[i]) ? 1 : 0);
    }
}

// The meetings are not joined, yet their periods count as having records. The links hold the local
// midnight that starts the neighbouring period, not the time of a meeting.
void PunctualityReportsTest::reportsLinkToTheNearestPeriodsWithRecords() {
    Log log;
    log.add(at("2025-03-01T10:00:00Z"));
    log.add(at("2025-03-03T10:00:00Z"));
    log.add(at("2025-03-03T15:00:00Z"));
    log.add(at("2025-03-07T10:00:00Z"));
    log.add(at("2025-03-20T10:00:00Z"));

    // A day between two tracked days.
    const PunctualityReport between =
        log.tracker->report(ReportPeriod::day, at("2025-03-05T12:00:00Z"), false);
    QCOMPARE(between.stats.total, 0);
    QCOMPARE(between.previous, std::optional<Instant>(at("2025-03-03T00:00:00+01:00")));
    QCOMPARE(between.next, std::optional<Instant>(at("2025-03-07T00:00:00+01:00")));

    // A tracked day does not link to itself.
    const PunctualityReport tracked =
        log.tracker->report(ReportPeriod::day, at("2025-03-03T12:00:00Z"), false);
    QCOMPARE(tracked.stats.total, 2);
    QCOMPARE(tracked.previous, std::optional<Instant>(at("2025-03-01T00:00:00+01:00")));
    QCOMPARE(tracked.next, std::optional<Instant>(at("2025-03-07T00:00:00+01:00")));

    // Today without records: the latest earlier day, nothing later.
    const PunctualityReport today = log.tracker->report(ReportPeriod::day, at("2025-03-25T12:00:00Z"), false);
    QCOMPARE(today.stats.total, 0);
    QCOMPARE(today.previous, std::optional<Instant>(at("2025-03-20T00:00:00+01:00")));
    QVERIFY(!today.next.has_value());

    // Weeks: 1 March is a Saturday, so its week began on 24 February.
    const PunctualityReport week = log.tracker->report(ReportPeriod::week, at("2025-03-12T12:00:00Z"), false);
    // 12 March lies in the empty week of 10 March. The meeting of 7 March belongs to the week of 3
    // March and that of 20 March to the week of 17 March, so the links skip no week with records.
    QCOMPARE(week.previous, std::optional<Instant>(at("2025-03-03T00:00:00+01:00")));
    QCOMPARE(week.next, std::optional<Instant>(at("2025-03-17T00:00:00+01:00")));
    const PunctualityReport first =
        log.tracker->report(ReportPeriod::week, at("2025-03-01T10:00:00Z"), false);
    QCOMPARE(first.start, at("2025-02-24T00:00:00+01:00"));
    QVERIFY(!first.previous.has_value());
}

void PunctualityReportsTest::emptyLogGivesEmptyReports() {
    Log log;
    const PunctualityReport week = log.tracker->report(ReportPeriod::week, at("2025-03-05T12:00:00Z"), true);
    QCOMPARE(week.stats, (PunctualityStats{0, 0, 0, 0, std::nullopt}));
    QVERIFY(!week.previous.has_value());
    QVERIFY(!week.next.has_value());
    // An empty week keeps its five weekday bars, whereas the daily report below has none.
    QCOMPARE(int(week.days.size()), 5);
    QVERIFY(week.scheduled);
    QVERIFY(log.tracker->report(ReportPeriod::day, at("2025-03-05T12:00:00Z"), false).days.empty());
    QVERIFY(!log.tracker->latestDailyReport(at("2025-03-05T12:00:00Z")).has_value());
}

void PunctualityReportsTest::latestDailyReportIsAnEarlierDay() {
    Log log;
    log.add(at("2025-03-03T09:00:00Z"), 10.0);
    log.add(at("2025-03-05T09:00:00Z"), 100.0);
    log.add(at("2025-03-06T08:00:00Z"));

    // At any time of 6 March, a day with records itself: the report of 5 March.
    for (const char* when : {"2025-03-05T23:00:00Z", "2025-03-06T09:00:00Z", "2025-03-06T22:59:59Z"}) {
        // The first of the three times is local midnight at the start of 6 March and the last is
        // 23:59:59 that evening, so the answer must not change within the day.
        const auto report = log.tracker->latestDailyReport(at(when));
        QVERIFY(report.has_value());
        QCOMPARE(report->period, ReportPeriod::day);
        QCOMPARE(report->start, at("2025-03-05T00:00:00+01:00"));
        QVERIFY(report->scheduled);
        QCOMPARE(report->stats.late, 1);
        QCOMPARE(report->previous, std::optional<Instant>(at("2025-03-03T00:00:00+01:00")));
        // The day of asking has a record and is therefore linked as next, though it is passed over
        // as the latest report.
        QCOMPARE(report->next, std::optional<Instant>(at("2025-03-06T00:00:00+01:00")));
        QCOMPARE(report->title(), QStringLiteral("Good morning"));
    }
    // 3 March has a record of its own but no earlier day does, so there is no report.
    QVERIFY(!log.tracker->latestDailyReport(at("2025-03-03T12:00:00Z")).has_value());
}

// Two of the starts are one second apart, 22:59:59Z and 23:00:00Z on 2 March. In Berlin that is
// the end of Sunday and the first instant of Monday, so they fall in different days and different
// weeks.
void PunctualityReportsTest::trackedPeriodsAreSortedAndUnique() {
    Log log;
    for (const char* start : {"2025-03-12T10:00:00Z", "2025-03-03T10:00:00Z", "2025-03-12T08:00:00Z",
                              "2025-03-02T22:59:59Z", "2025-03-02T23:00:00Z", "2025-03-04T10:00:00Z"}) {
        log.add(at(start));
    }
    // Six meetings leave four days, since 3 and 12 March hold two each, and three weeks, since 3
    // and 4 March share one.
    const std::vector<Instant> days{at("2025-03-02T00:00:00+01:00"), at("2025-03-03T00:00:00+01:00"),
                                    at("2025-03-04T00:00:00+01:00"), at("2025-03-12T00:00:00+01:00")};
    const std::vector<Instant> weeks{at("2025-02-24T00:00:00+01:00"), at("2025-03-03T00:00:00+01:00"),
                                     at("2025-03-10T00:00:00+01:00")};
    QCOMPARE(log.tracker->trackedPeriods(ReportPeriod::day), days);
    QCOMPARE(log.tracker->trackedPeriods(ReportPeriod::week), weeks);
}

void PunctualityReportsTest::consecutivePeriodsAlternateQuotations() {
    Log log;
    for (const ReportPeriod period : allReportPeriods) {
        // Fixed steps are enough here: noon UTC is 13:00 or 14:00 in Berlin, far enough from
        // midnight that a day of 23 or 25 hours is neither skipped nor visited twice.
        const double length = period == ReportPeriod::day ? 86400.0 : 7 * 86400.0;
        // Across both daylight-saving changes of 2025 in this zone.
        Instant t = at("2025-01-01T12:00:00Z");
        // Empty at first because the first period has no predecessor, and declared inside the
        // outer loop so that a week is not compared with a day.
        std::optional<bool> previousFunny;
        for (int i = 0; i < 400 && t < at("2026-01-01T00:00:00Z"); ++i, t = t + length) {
            const PunctualityReport report = log.tracker->report(period, t, false);
            // The quotation follows from the number of the period alone, so opening a report again
            // shows the same one.
            QCOMPARE(report.quote, Quotes::quote(PunctualityReport::periodNumber(period, report.start)));
            if (previousFunny) {
                QVERIFY2(report.quote.funny != *previousFunny, qPrintable(report.start.toIsoUtc()));
            }
            previousFunny = report.quote.funny;
        }
    }
}

void PunctualityReportsTest::aMeetingAtMidnightBelongsToTheDayThatBeginsThen() {
    Log log;
    const Instant midnight = at("2025-03-05T00:00:00+01:00");
    log.add(midnight, 0.0);
    QCOMPARE(log.tracker->report(ReportPeriod::day, midnight, false).stats.total, 1);
    // A millisecond before midnight still belongs to 4 March, which has no meeting; its next link
    // is the day that starts at that midnight.
    QCOMPARE(log.tracker->report(ReportPeriod::day, midnight - 0.001, false).stats.total, 0);
    QCOMPARE(log.tracker->report(ReportPeriod::day, midnight - 0.001, false).next,
             std::optional<Instant>(midnight));

    // Monday midnight opens a new week.
    const Instant monday = at("2025-03-10T00:00:00+01:00");
    log.add(monday);
    // The one meeting counted is that of 5 March; the one at Monday's midnight is already outside
    // this week.
    QCOMPARE(log.tracker->report(ReportPeriod::week, monday - 1.0, false).stats.total, 1);
    const PunctualityReport week = log.tracker->report(ReportPeriod::week, monday, false);
    QCOMPARE(week.stats.total, 1);
    QCOMPARE(week.days.front().stats.total, 1);
}

void PunctualityReportsTest::periodsFollowTheCalendar_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<ReportPeriod>("period");
    QTest::addColumn<QString>("instant");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // 23:30Z is 00:30 on 5 March in Berlin, so the day starts at 23:00Z on 4 March, after the UTC
    // date but before the instant.
    QTest::newRow("Berlin winter day")
        << QByteArray("Europe/Berlin") << ReportPeriod::day << "2025-03-04T23:30:00Z"
        << "2025-03-04T23:00:00Z"
        << "2025-03-05T23:00:00Z";
    // From 23:00Z to 22:00Z is 23 hours. Adding 86400 s to the start would end this day an hour
    // too late, and the autumn day below an hour too early.
    QTest::newRow("Berlin spring-forward day has 23 hours")
        << QByteArray("Europe/Berlin") << ReportPeriod::day << "2026-03-29T12:00:00Z"
        << "2026-03-28T23:00:00Z"
        << "2026-03-29T22:00:00Z";
    QTest::newRow("Berlin fall-back day has 25 hours")
        << QByteArray("Europe/Berlin") << ReportPeriod::day << "2026-10-25T12:00:00Z"
        << "2026-10-24T22:00:00Z"
        << "2026-10-25T23:00:00Z";
    QTest::newRow("Berlin week across spring-forward")
        << QByteArray("Europe/Berlin") << ReportPeriod::week << "2026-03-29T21:59:59Z"
        << "2026-03-22T23:00:00Z"
        << "2026-03-29T22:00:00Z";
    // One second after the instant of the row above, and already the first of the next week.
    QTest::newRow("Berlin Monday after spring-forward")
        << QByteArray("Europe/Berlin") << ReportPeriod::week << "2026-03-29T22:00:00Z"
        << "2026-03-29T22:00:00Z"
        << "2026-04-05T22:00:00Z";
    QTest::newRow("New York spring-forward day")
        << QByteArray("America/New_York") << ReportPeriod::day << "2026-03-08T12:00:00Z"
        << "2026-03-08T05:00:00Z"
        << "2026-03-09T04:00:00Z";
    // It is Monday in UTC but 23:59 on Sunday in New York, so the week is the one that began on 2
    // March.
    QTest::newRow("New York week of a Sunday")
        << QByteArray("America/New_York") << ReportPeriod::week << "2026-03-09T03:59:00Z"
        << "2026-03-02T05:00:00Z"
        << "2026-03-09T04:00:00Z";
    QTest::newRow("unknown zone reads as UTC")
        << QByteArray("Nowhere/Land") << ReportPeriod::day << "2026-03-08T15:00:00Z"
        << "2026-03-08T00:00:00Z"
        << "2026-03-09T00:00:00Z";
    // 15:00Z is midnight in Tokyo, so the instant is itself the start of its day.
    QTest::newRow("Tokyo, no daylight saving")
        << QByteArray("Asia/Tokyo") << ReportPeriod::day << "2026-03-08T15:00:00Z"
        << "2026-03-08T15:00:00Z"
        << "2026-03-09T15:00:00Z";
    // In 2018 São Paulo skipped from 00:00 to 01:00 on 4 November: that day began at 01:00.
    QTest::newRow("day without a midnight")
        << QByteArray("America/Sao_Paulo") << ReportPeriod::day << "2018-11-04T12:00:00Z"
        << "2018-11-04T03:00:00Z"
        << "2018-11-05T02:00:00Z";
}

void PunctualityReportsTest::periodsFollowTheCalendar() {
    QFETCH(QByteArray, zone);
    QFETCH(ReportPeriod, period);
    QFETCH(QString, instant);
    QFETCH(QString, start);
    QFETCH(QString, end);
    // Has to exist before the period is computed. It restores Berlin on leaving the function, also
    // when a failed QCOMPARE returns early.
    const ZoneOverride local(zone);
    const Instant periodStart = reportPeriodStart(period, *IsoDateTime::parse(instant));
    QCOMPARE(periodStart.toIsoUtc(), start);
    // The end is computed from the start of the period, not from the instant in the row.
    QCOMPARE(reportPeriodEnd(period, periodStart).toIsoUtc(), end);
}

void PunctualityReportsTest::weekAcrossADaylightSavingChange() {
    Log log;
    // This week is 167 hours long. Seven times 86400 s from here would reach 01:00 on the next
    // Monday and wrongly take in the third meeting.
    const Instant monday = at("2026-03-23T00:00:00+01:00");
    log.add(at("2026-03-28T23:30:00+01:00"), 0.0);  // Saturday night, winter time
    log.add(at("2026-03-29T23:30:00+02:00"), 90.0); // Sunday night, summer time
    log.add(at("2026-03-30T00:00:00+02:00"));       // next Monday, midnight

    const PunctualityReport week = log.tracker->report(ReportPeriod::week, at("2026-03-29T12:00:00Z"), false);
    QCOMPARE(week.start, monday);
    QCOMPARE(week.stats.total, 2);
    QCOMPARE(week.next, std::optional<Instant>(at("2026-03-30T00:00:00+02:00")));
    QCOMPARE(int(week.days.size()), 7);
    // Index 5 is Saturday only because both weekend days are busy and all seven bars exist, as
    // checked just above.
    QCOMPARE(week.days[5].label, weekday(6));
    QCOMPARE(week.days[5].stats.onTime, 1);
    QCOMPARE(week.days[6].label, weekday(7));
    QCOMPARE(week.days[6].stats.late, 1);

    const PunctualityReport sunday =
        log.tracker->report(ReportPeriod::day, at("2026-03-29T21:59:00Z"), false);
    // 21:59Z is 23:59 on Sunday in summer time, so the day holds the meeting at 23:30 and not the
    // one at midnight.
    QCOMPARE(sunday.stats.total, 1);
    QCOMPARE(sunday.next, std::optional<Instant>(at("2026-03-29T22:00:00Z")));
}

void PunctualityReportsTest::titles_data() {
    QTest::addColumn<ReportPeriod>("period");
    QTest::addColumn<bool>("scheduled");
    QTest::addColumn<QString>("title");
    QTest::newRow("scheduled day") << ReportPeriod::day << true << "Good morning";
    QTest::newRow("scheduled week") << ReportPeriod::week << true << "Happy Friday";
    QTest::newRow("opened day") << ReportPeriod::day << false << "Daily punctuality";
    QTest::newRow("opened week") << ReportPeriod::week << false << "Weekly punctuality";
}

void PunctualityReportsTest::titles() {
    QFETCH(ReportPeriod, period);
    QFETCH(bool, scheduled);
    QFETCH(QString, title);
    Log log;
    // The log stays empty because the title depends on the period and the scheduled flag, not on
    // records.
    QCOMPARE(log.tracker->report(period, at("2025-03-05T12:00:00Z"), scheduled).title(), title);
}

void PunctualityReportsTest::periodLabels_data() {
    QTest::addColumn<ReportPeriod>("period");
    QTest::addColumn<QString>("containing");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("label");
    // Wednesday 5 March 2025; local time is UTC+1.
    QTest::newRow("today") << ReportPeriod::day << "2025-03-05T08:00:00Z"
                           << "2025-03-05T22:59:00Z"
                           << "Today";
    // Only eight and a half hours lie between the two instants, but they are 23:30 on 4 March and
    // 08:00 on 5 March in Berlin. Local dates decide, not the time elapsed.
    QTest::newRow("yesterday, late in the evening") << ReportPeriod::day << "2025-03-04T22:30:00Z"
                                                    << "2025-03-05T07:00:00Z"
                                                    << "Yesterday";
    QTest::newRow("two days ago") << ReportPeriod::day << "2025-03-03T12:00:00Z"
                                  << "2025-03-05T07:00:00Z"
                                  << "Monday, 3 Mar";
    // Only today and yesterday have a word of their own; other days show their date, later ones
    // included.
    QTest::newRow("tomorrow") << ReportPeriod::day << "2025-03-06T12:00:00Z"
                              << "2025-03-05T07:00:00Z"
                              << "Thursday, 6 Mar";
    // Now is 23:00 on Sunday in Berlin, the last evening of the week that began on 3 March.
    QTest::newRow("this week") << ReportPeriod::week << "2025-03-03T12:00:00Z"
                               << "2025-03-09T22:00:00Z"
                               << "This week";
    // The range ends with Sunday, the last day of the week, and not with the Monday on which the
    // period ends.
    QTest::newRow("last week") << ReportPeriod::week << "2025-02-26T12:00:00Z"
                               << "2025-03-05T07:00:00Z"
                               << "24 Feb \u2013 2 Mar";
    QTest::newRow("week across months and years") << ReportPeriod::week << "2025-12-31T12:00:00Z"
                                                  << "2025-03-05T07:00:00Z"
                                                  << "29 Dec \u2013 4 Jan";
}

void PunctualityReportsTest::periodLabels() {
    QFETCH(ReportPeriod, period);
    QFETCH(QString, containing);
    QFETCH(QString, now);
    QFETCH(QString, label);
    // Labels follow the system locale, so in another language the fixed texts could not match and
    // the row is skipped instead of failing.
    if (QLocale::system().language() != QLocale::C && QLocale::system().language() != QLocale::English) {
        QSKIP("the expected labels are the C locale's; CTest runs the tests with LC_ALL=C.UTF-8");
    }
    Log log;
    const PunctualityReport report = log.tracker->report(period, *IsoDateTime::parse(containing), false);
    QCOMPARE(report.periodLabel(*IsoDateTime::parse(now)), label);
}

void PunctualityReportsTest::localizedDateLabels_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("dayMonth");
    QTest::addColumn<QString>("weekdayDayMonth");
    QTest::addColumn<QString>("weekday");
    // Tuesday 4 March 2025.
    QTest::newRow("C") << "C"
                       << "4 Mar"
                       << "Tuesday, 4 Mar"
                       << "Tue";
    QTest::newRow("English (US)") << "en_US"
                                  << "Mar 4"
                                  << "Tuesday, Mar 4"
                                  << "Tue";
    QTest::newRow("English (UK)") << "en_GB"
                                  << "4 Mar"
                                  << "Tuesday, 4 Mar"
                                  << "Tue";
    // Not only the names change with the locale: German puts a dot after the day number, French
    // drops the comma after the weekday, and Japanese puts the weekday last.
    QTest::newRow("German") << "de_DE"
                            << "4. M\u00e4rz"
                            << "Dienstag, 4. M\u00e4rz"
                            << "Di.";
    QTest::newRow("French") << "fr_FR"
                            << "4 mars"
                            << "mardi 4 mars"
                            << "mar.";
    QTest::newRow("Spanish") << "es_ES"
                             << "4 de mar"
                             << "martes, 4 de mar"
                             << "mar";
    QTest::newRow("Japanese") << "ja_JP"
                              << "3\u67084\u65e5"
                              << "3\u67084\u65e5\u706b\u66dc\u65e5"
                              << "\u706b";
}

void PunctualityReportsTest::localizedDateLabels() {
    QFETCH(QString, locale);
    QFETCH(QString, dayMonth);
    QFETCH(QString, weekdayDayMonth);
    QFETCH(QString, weekday);
    // Zone and locale are passed in, so these rows give the same result whatever the system locale
    // is, and none has to be skipped.
    const ReportCalendar calendar(QTimeZone("Europe/Berlin"), QLocale(locale));
    const Instant tuesday = at("2025-03-04T12:00:00Z");
    QCOMPARE(calendar.dayMonth(tuesday), dayMonth);
    QCOMPARE(calendar.weekdayDayMonth(tuesday), weekdayDayMonth);
    QCOMPARE(calendar.shortWeekday(tuesday), weekday);
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(PunctualityReportsTest)
#include "tst_punctualityreports.moc"
