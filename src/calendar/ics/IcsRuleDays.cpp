#include "calendar/ics/IcsRuleDays.h"

namespace {

template <std::size_t N> bool isEmpty(const short (&values)[N]) {
    return values[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// Whether `value` is in the list; negative entries count from the end of a range of `count`.
template <std::size_t N> bool listed(const short (&values)[N], int value, int count) {
    if (isEmpty(values)) {
        return true;
    }
    for (std::size_t i = 0; i < N && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int entry = values[i];
        if (entry == value || (entry < 0 && count + entry + 1 == value)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IcsRuleDays::stepsWithinDays(const icalrecurrencetype& rule) {
    return rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE ||
           rule.freq == ICAL_HOURLY_RECURRENCE;
}

bool IcsRuleDays::restrictsDays(const icalrecurrencetype& rule) {
    if (!stepsWithinDays(rule) && rule.freq != ICAL_DAILY_RECURRENCE) {
        return false;
    }
    return !isEmpty(rule.by_month) || !isEmpty(rule.by_month_day) || !isEmpty(rule.by_year_day) ||
           !isEmpty(rule.by_week_no) || !isEmpty(rule.by_day);
}

qint64 IcsRuleDays::stepSeconds(const icalrecurrencetype& rule) {
    const qint64 interval = rule.interval > 0 ? rule.interval : 1;
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return interval;
    case ICAL_MINUTELY_RECURRENCE:
        return 60 * interval;
    case ICAL_HOURLY_RECURRENCE:
        return 3600 * interval;
    default:
        return 86400 * interval;
    }
}

bool IcsRuleDays::allows(const icalrecurrencetype& rule, QDate day) {
    if (!listed(rule.by_month, day.month(), 12) || !listed(rule.by_month_day, day.day(), day.daysInMonth()) ||
        !listed(rule.by_year_day, day.dayOfYear(), day.daysInYear())) {
        return false;
    }
    // Weeks as ISO 8601 counts them; a rule with another week start may differ by a day at the edges.
    if (!isEmpty(rule.by_week_no) && !listed(rule.by_week_no, day.weekNumber(), 53)) {
        return false;
    }
    if (isEmpty(rule.by_day)) {
        return true;
    }
    // Qt counts Monday as 1, libical Sunday as 1; an ordinal ("2MO") is no day-level limit here.
    const int weekday = day.dayOfWeek() % 7 + 1;
    for (std::size_t i = 0; i < std::size(rule.by_day) && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[i])) == weekday) {
            return true;
        }
    }
    return false;
}

std::optional<QDate> IcsRuleDays::nextDay(const icalrecurrencetype& rule, QDate first, QDate last) {
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
        if (allows(rule, day)) {
            return day;
        }
    }
    return std::nullopt;
}
