#pragma once

#include "common/Instant.h"
#include "punctuality/ReportPeriod.h"

#include <QDate>
#include <QLocale>
#include <QTimeZone>

// The calendar of the punctuality reports: ISO weeks from Monday, in one time zone and locale. current()
// takes the zone and locale in force at the moment of the call, so a change of either is followed the
// next time a report is built.
class ReportCalendar {
public:
    ReportCalendar(QTimeZone zone, QLocale locale);
    static ReportCalendar current();

    const QTimeZone& zone() const { return zone_; }
    const QLocale& locale() const { return locale_; }

    QDate localDate(Instant instant) const;
    // The first instant of the date (local midnight, or the first instant after it when a
    // daylight-saving change skips midnight).
    Instant startOfDate(QDate date) const;
    Instant startOfDay(Instant instant) const;
    Instant startOfWeek(Instant instant) const;
    Instant periodStart(ReportPeriod period, Instant instant) const;
    Instant periodEnd(ReportPeriod period, Instant periodStart) const;
    // The start of the day `days` calendar days after the day of `dayStart`.
    Instant addingDays(Instant dayStart, int days) const;
    bool isSameDay(Instant a, Instant b) const;
    bool isSameWeek(Instant a, Instant b) const;

    // Localized labels: the abbreviated weekday ("Mon"), day and abbreviated month ("4 Mar", "Mar 4"),
    // and full weekday with day and abbreviated month ("Tuesday, 4 Mar", "Tuesday, Mar 4").
    QString shortWeekday(Instant instant) const;
    QString dayMonth(Instant instant) const;
    QString weekdayDayMonth(Instant instant) const;

private:
    QTimeZone zone_;
    QLocale locale_;
};
