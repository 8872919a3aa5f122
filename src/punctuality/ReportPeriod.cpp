/*
 * Names the report periods, finds a period by its name, and gets a period's bounds from a freshly
 * fetched current calendar.
 */
#include "punctuality/ReportPeriod.h"

#include "punctuality/ReportCalendar.h"

QString reportPeriodName(ReportPeriod period) {
    switch (period) {
    case ReportPeriod::day:
        return QStringLiteral("Day");
    case ReportPeriod::week:
        return QStringLiteral("Week");
    }
    return {};
}

std::optional<ReportPeriod> reportPeriodFromName(const QString& name) {
    // Matching through reportPeriodName keeps both directions in step; the comparison is
    // case-sensitive, so "day" finds nothing.
    for (const ReportPeriod period : allReportPeriods) {
        if (reportPeriodName(period) == name) {
            return period;
        }
    }
    return std::nullopt;
}

Instant reportPeriodStart(ReportPeriod period, Instant instant) {
    return ReportCalendar::current().periodStart(period, instant);
}

Instant reportPeriodEnd(ReportPeriod period, Instant periodStart) {
    return ReportCalendar::current().periodEnd(period, periodStart);
}
