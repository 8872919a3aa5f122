/*
 * Computes a punctuality report from the records of one period and words its headings. The
 * constructor does the counting: totals and quotation in the initialiser list, then, for a week, a
 * second pass that splits the same records by day. The title and period label are not stored but
 * worked out on each call from period, start and flag.
 */
#include "punctuality/PunctualityReport.h"

#include "punctuality/Quotes.h"
#include "punctuality/ReportCalendar.h"

#include <cmath>
#include <utility>

namespace {

constexpr int weekdaysAlwaysShown = 5;
constexpr int daysPerWeek = 7;

} // namespace

PunctualityReport::PunctualityReport(ReportPeriod period_, Instant start_,
                                     const std::vector<TimelinessRecord>& records, bool scheduled_,
                                     std::optional<Instant> previous_, std::optional<Instant> next_)
    : period(period_)
    , start(start_)
    , scheduled(scheduled_)
    , previous(previous_)
    , next(next_)
    , stats(PunctualityStats::from(records))
    , quote(Quotes::quote(periodNumber(period_, start_))) {
    if (period != ReportPeriod::week) {
        return;
    }
    const ReportCalendar calendar = ReportCalendar::current();
    Instant dayStart = start;
    for (int offset = 0; offset < daysPerWeek; ++offset) {
        // Stepping by calendar day keeps the bounds on local day starts when a clock change makes
        // a day 23 or 25 hours long; adding 86400 seconds would drift.
        const Instant dayEnd = calendar.addingDays(dayStart, 1);
        std::vector<TimelinessRecord> ofDay;
        for (const TimelinessRecord& record : records) {
            // The end is exclusive, so a meeting at exactly midnight counts once, in the new day.
            if (record.start >= dayStart && record.start < dayEnd) {
                ofDay.push_back(record);
            }
        }
        // An empty Wednesday (offset 2) still gets a bar with zero counts; an empty Saturday
        // (offset 5) gets none.
        if (offset < weekdaysAlwaysShown || !ofDay.empty()) {
            days.push_back(DayBar{calendar.shortWeekday(dayStart), PunctualityStats::from(ofDay)});
        }
        dayStart = dayEnd;
    }
}

qint64 PunctualityReport::periodNumber(ReportPeriod period, Instant start) {
    const double length = period == ReportPeriod::week ? 604800.0 : 86400.0;
    // A start 1000000 seconds in gives 11 for a day (11.57) and 1 for a week (1.65).
    return static_cast<qint64>(std::trunc(start.secondsSince2001() / length));
}

QString PunctualityReport::title() const {
    if (scheduled) {
        return period == ReportPeriod::week ? QStringLiteral("Happy Friday") : QStringLiteral("Good morning");
    }
    return period == ReportPeriod::week ? QStringLiteral("Weekly punctuality")
                                        : QStringLiteral("Daily punctuality");
}

QString PunctualityReport::periodLabel(Instant now) const {
    const ReportCalendar calendar = ReportCalendar::current();
    if (period == ReportPeriod::week) {
        if (calendar.isSameWeek(start, now)) {
            return QStringLiteral("This week");
        }
        return calendar.dayMonth(start) + QStringLiteral(" \u2013 ") +
               calendar.dayMonth(calendar.addingDays(start, 6));
    }
    const QDate day = calendar.localDate(start);
    const QDate today = calendar.localDate(now);
    if (day == today) {
        return QStringLiteral("Today");
    }
    if (day == today.addDays(-1)) {
        return QStringLiteral("Yesterday");
    }
    return calendar.weekdayDayMonth(start);
}
