#include "calendar/ics/IcsCalendar.h"

#include "calendar/ics/IcsEventFields.h"
#include "calendar/ics/IcsOccurrenceLength.h"
#include "calendar/ics/IcsRuleDays.h"
#include "calendar/ics/IcsTextGuard.h"
#include "calendar/ics/IcsTime.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <cstdlib>
#include <libical/ical.h>
#include <map>
#include <set>

namespace {

bool overlaps(Instant start, Instant end, Instant from, Instant to) {
    return start <= to && end >= from;
}

// Occurrences are told apart by their start instant.
struct OccurrenceTag {
    double seconds = 0;
    bool operator<(const OccurrenceTag& other) const { return seconds < other.seconds; }
};

// Seconds of a wall-clock time counted as if it were UTC: steps of a rule are steps of the wall clock.
qint64 wallSeconds(const icaltimetype& wall) {
    return QDate(wall.year, wall.month, wall.day).toJulianDay() * 86400 + wall.hour * 3600 +
           wall.minute * 60 + wall.second;
}

icaltimetype wallTime(qint64 seconds, const icaltimetype& like) {
    icaltimetype wall = like;
    const QDate day = QDate::fromJulianDay(seconds / 86400);
    const qint64 time = seconds % 86400;
    wall.year = day.year();
    wall.month = day.month();
    wall.day = day.day();
    wall.hour = static_cast<int>(time / 3600);
    wall.minute = static_cast<int>(time % 3600 / 60);
    wall.second = static_cast<int>(time % 60);
    return wall;
}

// Whether a yearly or monthly rule names a day that never comes ("BYDAY=41SU", "BYMONTH=2;BYMONTHDAY=30"):
// libical would search year after year for it.
bool neverComes(const icalrecurrencetype& rule) {
    const bool withinMonths =
        rule.freq == ICAL_MONTHLY_RECURRENCE || rule.by_month[0] != ICAL_RECURRENCE_ARRAY_MAX;
    bool someDayFits = rule.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX;
    for (std::size_t i = 0; i < std::size(rule.by_day) && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int position = std::abs(icalrecurrencetype_day_position(rule.by_day[i]));
        someDayFits = someDayFits || position <= (withinMonths ? 5 : 53);
    }
    // A year's days are set by whether it is a leap year and the weekday it starts on. From 1901 to 2099
    // every fourth year is a leap year, so any 28 of those years hold every such kind of year.
    const QDate first(2000, 1, 1);
    return !someDayFits || !IcsRuleDays::nextDay(rule, first, first.addYears(28).addDays(-1));
}

// Time zones change their offset once or twice a year; libical expands a zone's rules for every year it
// converts a time in, so a rule that repeats every minute would cost minutes, and one whose day never
// comes a search through every year. Such rules are removed.
int removeFastZoneRules(icalcomponent* component) {
    int removed = 0;
    const icalcomponent_kind kind = icalcomponent_isa(component);
    if (kind == ICAL_XSTANDARD_COMPONENT || kind == ICAL_XDAYLIGHT_COMPONENT) {
        std::vector<icalproperty*> fast;
        for (icalproperty* rule = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY);
             rule != nullptr; rule = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
            if ((recurrence.freq != ICAL_YEARLY_RECURRENCE && recurrence.freq != ICAL_MONTHLY_RECURRENCE) ||
                neverComes(recurrence)) {
                fast.push_back(rule);
            }
        }
        for (icalproperty* rule : fast) {
            icalcomponent_remove_property(component, rule);
            icalproperty_free(rule);
        }
        return static_cast<int>(fast.size());
    }
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_VTIMEZONE_COMPONENT &&
        kind != ICAL_XROOT_COMPONENT) {
        return 0;
    }
    std::vector<icalcomponent*> children;
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         child != nullptr; child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        children.push_back(child);
    }
    for (icalcomponent* child : children) {
        removed += removeFastZoneRules(child);
    }
    return removed;
}

} // namespace

struct IcsCalendar::RuleCursor {
    icalrecurrencetype rule{};
    icalrecur_iterator* iterator = nullptr;
    // The rule's first start, in its zone, and where the iteration stands: the last start produced.
    icaltimetype first{};
    icaltimetype position{};
    std::vector<std::pair<Instant, icaltimetype>> starts;
    bool finished = false;
    // Whether `position` is a start the iterator produced, rather than where it was started.
    bool produced = false;
    int steps = 0;
    // A rule stepped within days that names days is searched only up to the end of `searchedUntil`
    // (through its UNTIL): past the last allowed day libical would step on to the next one, however far.
    bool clamped = false;
    bool exhausted = false;
    QDate searchedUntil;

    ~RuleCursor() { release(); }

    void release() {
        if (iterator != nullptr) {
            icalrecur_iterator_free(iterator);
            iterator = nullptr;
        }
    }

    void startAt(const icaltimetype& start, QDate lastDay) {
        release();
        icalrecurrencetype limited = rule;
        clamped = false;
        exhausted = false;
        if (rule.count == 0 && IcsRuleDays::stepsWithinDays(rule) && IcsRuleDays::restrictsDays(rule)) {
            icaltimetype until = wallTime((lastDay.toJulianDay() + 1) * 86400 - 1, first);
            until.is_date = 0;
            if (icaltime_is_null_time(rule.until) || wallSeconds(rule.until) > wallSeconds(until)) {
                limited.until = until;
                clamped = true;
                searchedUntil = lastDay;
            }
        }
        iterator = icalrecur_iterator_new(limited, start);
        finished = iterator == nullptr;
        position = start;
        produced = false;
    }

    enum class Step { go, later, skip };
    // Whether libical may be asked for the next start now. A rule that names days is checked day by day
    // first: with no allowed day before the window's end there is nothing to ask for yet, and the days
    // before the next allowed one are jumped over instead of being stepped through, since a rule of
    // seconds or minutes would otherwise take millions of steps to get there.
    Step prepare(QDate lastDay) {
        if (!IcsRuleDays::restrictsDays(rule)) {
            return Step::go;
        }
        if (exhausted) {
            if (lastDay <= searchedUntil) {
                return Step::later;
            }
            // Searched to its end: go on from the next step, in line with the first start.
            const qint64 next = wallSeconds(position) + IcsRuleDays::stepSeconds(rule);
            startAt(wallTime(next, first), lastDay);
        }
        // The next start can come no earlier than one step after the last one: searching from the day of
        // the last start would send libical, in one call, through every step up to the next allowed day.
        const qint64 step = IcsRuleDays::stepSeconds(rule);
        const qint64 candidate = wallSeconds(position) + (produced ? step : 0);
        const auto day = IcsRuleDays::nextDay(rule, QDate::fromJulianDay(candidate / 86400), lastDay);
        if (!day) {
            return Step::later;
        }
        if (!IcsRuleDays::stepsWithinDays(rule)) {
            return Step::go;
        }
        const qint64 gap = day->toJulianDay() * 86400 - candidate;
        if (gap / step <= IcsCalendar::maximumStepsBetweenStarts) {
            return Step::go;
        }
        if (rule.count > 0) {
            // Counted occurrences cannot be jumped over.
            return Step::skip;
        }
        // The first step of the rule on that day, in line with its first start.
        const qint64 from = wallSeconds(first);
        const qint64 target = day->toJulianDay() * 86400;
        const qint64 aligned = from + (target - from + step - 1) / step * step;
        startAt(wallTime(aligned, first), lastDay);
        return Step::go;
    }
};

void IcsCalendar::RootDeleter::operator()(icalcomponent_impl* root) const {
    icalcomponent_free(root);
}

IcsCalendar::~IcsCalendar() = default;

std::shared_ptr<const IcsCalendar> IcsCalendar::parse(const QByteArray& text, const QString& sourceName,
                                                      const Logger& log) {
    icalerror_set_errors_are_fatal(0);
    const auto report = [&](const QString& problem) {
        if (log) {
            log(QStringLiteral("Wendrel: calendar %1: %2").arg(sourceName, problem));
        }
    };
    if (!text.contains("BEGIN:VCALENDAR") && !text.contains("BEGIN:VEVENT")) {
        report(QStringLiteral("skipped, not an iCalendar file"));
        return nullptr;
    }
    const IcsTextGuard::Result guarded = IcsTextGuard::prepare(text);
    if (!guarded.refusal.isEmpty()) {
        report(QStringLiteral("skipped, %1").arg(guarded.refusal));
        return nullptr;
    }
    if (!guarded.changes.isEmpty()) {
        report(guarded.changes.join(QStringLiteral("; ")));
    }
    icalcomponent* root = icalparser_parse_string(guarded.text.constData());
    if (root == nullptr) {
        report(QStringLiteral("skipped, not an iCalendar file"));
        return nullptr;
    }
    std::shared_ptr<IcsCalendar> calendar(new IcsCalendar());
    calendar->root_.reset(root);
    if (const int removed = removeFastZoneRules(root); removed > 0) {
        report(QStringLiteral("ignored %1 time zone rule(s) that repeat more often than monthly or never")
                   .arg(removed));
    }
    calendar->sourceName_ = sourceName;
    calendar->log_ = log;

    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT ||
        icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
        calendars.push_back(root);
    } else {
        for (icalcomponent* child = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
             child != nullptr; child = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT)) {
            calendars.push_back(child);
        }
    }
    if (calendars.empty()) {
        report(QStringLiteral("skipped, no calendar in the file"));
        return nullptr;
    }

    int skipped = 0;
    QStringList skippedNames;
    for (icalcomponent* vcalendar : calendars) {
        // The events of one UID within one calendar: the recurring event and its changed occurrences.
        QHash<QString, std::size_t> seriesByUid;
        std::vector<icalcomponent*> events;
        if (icalcomponent_isa(vcalendar) == ICAL_VEVENT_COMPONENT) {
            events.push_back(vcalendar);
        } else {
            for (icalcomponent* event = icalcomponent_get_first_component(vcalendar, ICAL_VEVENT_COMPONENT);
                 event != nullptr;
                 event = icalcomponent_get_next_component(vcalendar, ICAL_VEVENT_COMPONENT)) {
                events.push_back(event);
            }
        }
        for (icalcomponent* event : events) {
            const QString uid = IcsEventFields::uidOf(event);
            if (!IcsTime::propertyTime(event, ICAL_DTSTART_PROPERTY, vcalendar)) {
                ++skipped;
                skippedNames.append(uid);
                continue;
            }
            const bool isOverride =
                icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
            auto found = seriesByUid.find(uid);
            if (found == seriesByUid.end()) {
                found = seriesByUid.insert(uid, calendar->series_.size());
                calendar->series_.push_back(Series{vcalendar, nullptr, {}, {}, false});
            }
            Series& series = calendar->series_[*found];
            if (isOverride) {
                series.overrides.push_back(event);
            } else if (series.master == nullptr) {
                series.master = event;
            } else {
                // A second event with the same UID and no RECURRENCE-ID: kept as an event of its own.
                calendar->series_.push_back(Series{vcalendar, event, {}, {}, false});
            }
        }
    }
    if (skipped > 0) {
        report(QStringLiteral("skipped %1 event(s) without a valid start (UID %2)")
                   .arg(skipped)
                   .arg(skippedNames.join(QStringLiteral(", "))));
    }
    return calendar;
}

QList<CalendarEvent> IcsCalendar::occurrences(Instant from, Instant to,
                                              const QStringList& userAddresses) const {
    const std::lock_guard lock(expanding_);
    QList<CalendarEvent> result;
    QElapsedTimer query;
    query.start();
    int postponed = 0;
    for (const Series& series : series_) {
        expandSeries(series, from, to, userAddresses, result, query, postponed);
    }
    if (postponed > 0 && log_) {
        log_(QStringLiteral("Wendrel: calendar %1: %2 repeating rule(s) take too long to expand together; "
                            "they go on at the next look")
                 .arg(sourceName_)
                 .arg(postponed));
    }
    return result;
}

void IcsCalendar::expandSeries(const Series& series, Instant from, Instant to,
                               const QStringList& userAddresses, QList<CalendarEvent>& out,
                               const QElapsedTimer& query, int& postponed) const {
    icalcomponent* calendar = series.calendar;

    // Changed occurrences stand on their own, with the original start they replace.
    std::set<OccurrenceTag> replacedStarts;
    std::set<QDate> replacedDays;
    QList<CalendarEvent> changed;
    for (icalcomponent* event : series.overrides) {
        const QString uid = IcsEventFields::uidOf(event);
        const auto recurrenceId = IcsTime::propertyTime(event, ICAL_RECURRENCEID_PROPERTY, calendar);
        const auto start = IcsTime::propertyTime(event, ICAL_DTSTART_PROPERTY, calendar);
        if (!recurrenceId || !start) {
            continue;
        }
        if (recurrenceId->isDate()) {
            replacedDays.insert(
                QDate(recurrenceId->wall.year, recurrenceId->wall.month, recurrenceId->wall.day));
        } else {
            replacedStarts.insert({IcsTime::instantOf(*recurrenceId).secondsSince1970()});
        }
        const Instant startInstant = IcsTime::instantOf(*start);
        const Instant endInstant =
            IcsOccurrenceLength(event, *start, calendar).endFor(start->wall, start->zone, startInstant);
        if (!overlaps(startInstant, endInstant, from, to)) {
            continue;
        }
        CalendarEvent occurrence = IcsEventFields::describe(
            event, IcsEventFields::overrideIdentifier(uid, *recurrenceId), userAddresses);
        occurrence.start = startInstant;
        occurrence.end = endInstant;
        occurrence.isAllDay = start->isDate();
        changed.append(occurrence);
    }

    if (series.master != nullptr) {
        icalcomponent* master = series.master;
        const IcsTimeValue start = *IcsTime::propertyTime(master, ICAL_DTSTART_PROPERTY, calendar);
        const IcsOccurrenceLength length(master, start, calendar);

        // Candidate starts by instant; the wall-clock time is kept to compute each end in the event's zone.
        std::map<OccurrenceTag, icaltimetype> starts;
        const auto consider = [&](const icaltimetype& wall, Instant at) {
            if (overlaps(at, length.endFor(wall, start.zone, at), from, to)) {
                starts.emplace(OccurrenceTag{at.secondsSince1970()}, wall);
            }
        };
        consider(start.wall, IcsTime::instantOf(start));

        const QDate lastDay = to.toDateTime().toUTC().date().addDays(2);
        if (!series.cursorsMade) {
            series.cursorsMade = true;
            for (icalproperty* rule = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY);
                 rule != nullptr; rule = icalcomponent_get_next_property(master, ICAL_RRULE_PROPERTY)) {
                // libical would search year after year for the first day of such a rule, which repeats
                // nothing.
                const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
                if ((recurrence.freq == ICAL_YEARLY_RECURRENCE ||
                     recurrence.freq == ICAL_MONTHLY_RECURRENCE) &&
                    neverComes(recurrence)) {
                    continue;
                }
                icaltimetype first = start.wall;
                first.zone = start.zone;
                auto cursor = std::make_shared<RuleCursor>();
                cursor->rule = recurrence;
                cursor->first = first;
                cursor->startAt(first, lastDay);
                series.cursors.push_back(cursor);
            }
        }
        // Earlier events used up this query's time: this one waits for the next query if it must expand.
        const qint64 spentBefore = query.elapsed();
        QElapsedTimer elapsed;
        elapsed.start();
        for (const auto& cursor : series.cursors) {
            // Rules without an end are expanded only as far as the window reaches.
            while (!cursor->finished && (cursor->starts.empty() || cursor->starts.back().first <= to)) {
                const RuleCursor::Step step = cursor->prepare(lastDay);
                if (step == RuleCursor::Step::later) {
                    break;
                }
                if (step != RuleCursor::Step::skip && spentBefore > maximumQueryMilliseconds) {
                    ++postponed;
                    break;
                }
                if (step == RuleCursor::Step::skip || elapsed.elapsed() > maximumExpansionMilliseconds) {
                    cursor->finished = true;
                    if (log_) {
                        log_(
                            QStringLiteral("Wendrel: calendar %1: stopped repeating event %2: its rule takes "
                                           "too long to expand")
                                .arg(sourceName_, IcsEventFields::uidOf(master)));
                    }
                    break;
                }
                icaltimetype next = icalrecur_iterator_next(cursor->iterator);
                if (icaltime_is_null_time(next)) {
                    cursor->exhausted = cursor->clamped;
                    cursor->finished = !cursor->clamped;
                    if (cursor->exhausted && cursor->searchedUntil < lastDay) {
                        // Searched only as far as an earlier window needed: prepare() goes on to this one's.
                        continue;
                    }
                    break;
                }
                if (++cursor->steps > maximumRecurrenceSteps) {
                    cursor->finished = true;
                    if (log_) {
                        log_(QStringLiteral(
                                 "Wendrel: calendar %1: stopped repeating event %2 after %3 occurrences")
                                 .arg(sourceName_, IcsEventFields::uidOf(master))
                                 .arg(maximumRecurrenceSteps));
                    }
                    break;
                }
                cursor->position = next;
                cursor->produced = true;
                next.zone = nullptr;
                next.is_date = start.wall.is_date;
                cursor->starts.emplace_back(IcsTime::instantOf(next, start.zone), next);
            }
            for (const auto& [at, wall] : cursor->starts) {
                if (at > to) {
                    break;
                }
                consider(wall, at);
            }
        }
        for (icalproperty* rdate = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY);
             rdate != nullptr; rdate = icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
            const icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
            if (const auto extra = IcsTime::timeValueOf(rdate, time, calendar)) {
                icaltimetype wall = extra->wall;
                // An RDATE in another zone than DTSTART is moved into DTSTART's zone.
                if (extra->zone != start.zone && !extra->isDate() && extra->zone != nullptr &&
                    start.zone != nullptr) {
                    icaltimetype zoned = wall;
                    zoned.zone = extra->zone;
                    wall = icaltime_convert_to_zone(zoned, const_cast<icaltimezone*>(start.zone));
                    wall.zone = nullptr;
                }
                consider(wall, IcsTime::instantOf(wall, start.zone));
            }
        }
        for (icalproperty* exdate = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY);
             exdate != nullptr; exdate = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY)) {
            if (const auto excluded =
                    IcsTime::timeValueOf(exdate, icalproperty_get_exdate(exdate), calendar)) {
                if (excluded->isDate()) {
                    replacedDays.insert(QDate(excluded->wall.year, excluded->wall.month, excluded->wall.day));
                } else {
                    replacedStarts.insert({IcsTime::instantOf(*excluded).secondsSince1970()});
                }
            }
        }

        if (starts.empty()) {
            out.append(changed);
            return;
        }
        const QString uid = IcsEventFields::uidOf(master);
        CalendarEvent base = IcsEventFields::describe(master, uid, userAddresses);
        base.isAllDay = start.isDate();
        for (const auto& [tag, wall] : starts) {
            if (replacedStarts.count(tag) > 0 ||
                replacedDays.count(QDate(wall.year, wall.month, wall.day)) > 0) {
                continue;
            }
            CalendarEvent occurrence = base;
            const Instant at = Instant::fromSecondsSince1970(tag.seconds);
            occurrence.start = at;
            occurrence.end = length.endFor(wall, start.zone, at);
            out.append(occurrence);
        }
    }
    out.append(changed);
}
