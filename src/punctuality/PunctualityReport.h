#pragma once

#include "common/Instant.h"
#include "punctuality/PunctualityStats.h"
#include "punctuality/Quote.h"
#include "punctuality/ReportPeriod.h"
#include "punctuality/TimelinessRecord.h"

#include <QString>
#include <optional>
#include <vector>

// A daily or weekly punctuality report: a snapshot computed from the log, never stored.
struct PunctualityReport {
    // One weekday of a weekly report; identified in lists by its label.
    struct DayBar {
        QString label;
        PunctualityStats stats;

        bool operator==(const DayBar&) const = default;
    };

    ReportPeriod period = ReportPeriod::day;
    // Local midnight of the day, or of the week's Monday.
    Instant start;
    // Built by the automatic schedule rather than opened by the user.
    bool scheduled = false;
    // Starts of the nearest earlier and later periods that hold records.
    std::optional<Instant> previous;
    std::optional<Instant> next;
    PunctualityStats stats;
    // Weekly reports: Monday to Friday always, Saturday and Sunday when they hold records.
    std::vector<DayBar> days;
    Quote quote;

    PunctualityReport() = default;
    // Keeps the period, start, flag and neighbours and derives stats, days and quote from the records of
    // the period, in the current time zone and locale.
    PunctualityReport(ReportPeriod period, Instant start, const std::vector<TimelinessRecord>& records,
                      bool scheduled, std::optional<Instant> previous, std::optional<Instant> next);

    // The number that picks the quotation: whole days or weeks from 2001-01-01T00:00:00Z to start,
    // truncated toward zero.
    static qint64 periodNumber(ReportPeriod period, Instant start);

    // "Good morning" / "Happy Friday" when scheduled, else "Daily punctuality" / "Weekly punctuality".
    QString title() const;
    // "Today", "Yesterday", "This week", or the localized date ("Tuesday, 4 Mar", "2 Mar – 8 Mar"),
    // seen from `now`.
    QString periodLabel(Instant now) const;

    bool operator==(const PunctualityReport&) const = default;
};
