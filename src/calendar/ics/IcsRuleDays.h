#pragma once

#include <QDate>
#include <libical/ical.h>
#include <optional>

// The days a recurrence rule of a frequency of a day or less can fall on, from its day-level parts
// (BYMONTH, BYMONTHDAY, BYYEARDAY, BYWEEKNO, BYDAY). libical steps such a rule second by second, minute
// by minute or day by day until one of those days comes, which for a day that never or seldom comes is
// minutes of work; checking the days first lets the expansion skip the days between, or stop.
class IcsRuleDays {
public:
    // True for SECONDLY to DAILY rules that name days: those whose days can be far apart or never come.
    static bool restrictsDays(const icalrecurrencetype& rule);
    // Whether libical steps the rule in units shorter than a day.
    static bool stepsWithinDays(const icalrecurrencetype& rule);
    // The length of one step of the rule in seconds (its unit times its interval).
    static qint64 stepSeconds(const icalrecurrencetype& rule);
    // The first day from `first` to `last` (both included) the rule's day-level parts allow.
    static std::optional<QDate> nextDay(const icalrecurrencetype& rule, QDate first, QDate last);
    static bool allows(const icalrecurrencetype& rule, QDate day);
};
