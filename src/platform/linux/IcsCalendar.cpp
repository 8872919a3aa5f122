/*
 * Turns iCalendar text into events for a time window, with libical doing the parsing and the rule
 * arithmetic. parse groups the VEVENTs of a calendar by UID into series, each a recurring event
 * with its changed occurrences, and occurrences then expands one series after another. The series
 * hold plain pointers into the component tree owned by root_, so the tree must live as long as
 * they do. Expansion is const but not stateless: recurrence cursors are made on first use and move
 * forward from call to call without a lock, so calls on one calendar must not overlap.
 */
#include "platform/linux/IcsCalendar.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <libical/ical.h>
#include <map>
#include <set>

namespace {

// A date or date-time value of a property: its wall-clock fields and the zone they are read in. A UTC value
// carries the UTC zone; a floating value (no zone) is read in local time.
struct TimeValue {
    icaltimetype wall{};
    const icaltimezone* zone = nullptr;

    bool isDate() const { return wall.is_date != 0; }
};

// Refuses days that do not exist, such as 30 February, and times such as 24:00:00 or 23:59:60. The
// time fields of a date are not looked at.
bool fieldsAreValid(const icaltimetype& time) {
    if (!QDate::isValid(time.year, time.month, time.day)) {
        return false;
    }
    return time.is_date != 0 || QTime::isValid(time.hour, time.minute, time.second);
}

Instant localInstant(const icaltimetype& wall) {
    const QDate date(wall.year, wall.month, wall.day);
    const QTime time = wall.is_date != 0 ? QTime(0, 0) : QTime(wall.hour, wall.minute, wall.second);
    return Instant::fromDateTime(QDateTime(date, time, Qt::LocalTime));
}

// Reads the wall clock in the given zone: 09:00 in a zone two hours ahead of UTC gives the instant
// 07:00 UTC. A date ignores the zone and becomes local midnight.
Instant instantOf(const icaltimetype& wall, const icaltimezone* zone) {
    if (wall.is_date != 0 || zone == nullptr) {
        return localInstant(wall);
    }
    icaltimetype plain = wall;
    plain.zone = nullptr;
    return Instant::fromSecondsSince1970(static_cast<double>(icaltime_as_timet_with_zone(plain, zone)));
}

Instant instantOf(const TimeValue& value) {
    return instantOf(value.wall, value.zone);
}

const icaltimezone* zoneNamed(icalcomponent* calendar, const char* tzid) {
    if (tzid == nullptr || *tzid == '\0') {
        return nullptr;
    }
    // A definition inside the calendar goes before libical's own table, since a file may give a
    // familiar zone name rules of its own.
    if (calendar != nullptr) {
        if (icaltimezone* own = icalcomponent_get_timezone(calendar, tzid)) {
            return own;
        }
    }
    if (icaltimezone* builtin = icaltimezone_get_builtin_timezone(tzid)) {
        return builtin;
    }
    // An unknown zone name without a definition in the file: the time is read as local time.
    return icaltimezone_get_builtin_timezone_from_tzid(tzid);
}

// Gives nothing for a null or impossible time. A null zone in the result is a valid outcome that
// marks a date or a floating time.
std::optional<TimeValue> timeValueOf(icalproperty* property, icaltimetype time, icalcomponent* calendar) {
    if (icaltime_is_null_time(time) || !fieldsAreValid(time)) {
        return std::nullopt;
    }
    TimeValue value;
    value.wall = time;
    value.wall.zone = nullptr;
    // Asks the untouched time, because the zone of value.wall was just cleared. UTC is tested
    // before TZID, so a UTC time ignores that parameter.
    if (icaltime_is_utc(time)) {
        value.zone = icaltimezone_get_utc_timezone();
    } else if (time.is_date == 0) {
        if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
            value.zone = zoneNamed(calendar, icalparameter_get_tzid(tzid));
        }
    }
    return value;
}

std::optional<TimeValue> propertyTime(icalcomponent* event, icalproperty_kind kind, icalcomponent* calendar) {
    icalproperty* property = icalcomponent_get_first_property(event, kind);
    if (property == nullptr) {
        return std::nullopt;
    }
    icalvalue* value = icalproperty_get_value(property);
    if (value == nullptr) {
        return std::nullopt;
    }
    const icalvalue_kind valueKind = icalvalue_isa(value);
    if (valueKind != ICAL_DATE_VALUE && valueKind != ICAL_DATETIME_VALUE) {
        return std::nullopt;
    }
    const icaltimetype time =
        valueKind == ICAL_DATE_VALUE ? icalvalue_get_date(value) : icalvalue_get_datetime(value);
    return timeValueOf(property, time, calendar);
}

QString text(const char* value) {
    return QString::fromUtf8(value);
}

// Keeps two cases apart: no value when the property is absent, an empty string when it is present
// without content.
std::optional<QString> textProperty(icalcomponent* event, icalproperty_kind kind) {
    icalproperty* property = icalcomponent_get_first_property(event, kind);
    if (property == nullptr) {
        return std::nullopt;
    }
    const char* value = icalproperty_get_value_as_string(property);
    // The typed getters return plain text, while the general one returns the file form with its
    // escapes, such as a backslash before a comma. The general one serves the URL.
    if (kind == ICAL_SUMMARY_PROPERTY) {
        value = icalproperty_get_summary(property);
    } else if (kind == ICAL_LOCATION_PROPERTY) {
        value = icalproperty_get_location(property);
    } else if (kind == ICAL_DESCRIPTION_PROPERTY) {
        value = icalproperty_get_description(property);
    }
    return value == nullptr ? QString() : text(value);
}

// "mailto:Ann@Example.com" and "ann@example.com" name the same person.
QString normalisedAddress(QString address) {
    address = address.trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        address = address.mid(7);
    }
    return address.toLower();
}

ParticipantStatus participantStatus(icalproperty* attendee) {
    icalparameter* parameter = icalproperty_get_first_parameter(attendee, ICAL_PARTSTAT_PARAMETER);
    if (parameter == nullptr) {
        return ParticipantStatus::pending;
    }
    switch (icalparameter_get_partstat(parameter)) {
    case ICAL_PARTSTAT_NEEDSACTION:
        return ParticipantStatus::pending;
    case ICAL_PARTSTAT_ACCEPTED:
        return ParticipantStatus::accepted;
    case ICAL_PARTSTAT_DECLINED:
        return ParticipantStatus::declined;
    case ICAL_PARTSTAT_TENTATIVE:
        return ParticipantStatus::tentative;
    case ICAL_PARTSTAT_DELEGATED:
        return ParticipantStatus::delegated;
    case ICAL_PARTSTAT_COMPLETED:
        return ParticipantStatus::completed;
    case ICAL_PARTSTAT_INPROCESS:
        return ParticipantStatus::inProcess;
    default:
        return ParticipantStatus::unknown;
    }
}

std::optional<QList<CalendarAttendee>> attendeesOf(icalcomponent* event, const QStringList& userAddresses) {
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY);
    if (property == nullptr) {
        return std::nullopt;
    }
    QList<CalendarAttendee> attendees;
    // libical keeps the position of this walk inside the event component. Asking the same event
    // for a first property within the loop would move it, so the body reads from the attendee
    // property alone.
    for (; property != nullptr; property = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        const char* address = icalproperty_get_attendee(property);
        CalendarAttendee attendee;
        attendee.address = address == nullptr ? QString() : text(address);
        const QString normalised = normalisedAddress(attendee.address);
        for (const QString& own : userAddresses) {
            // Without the empty check, an attendee with no address would match an empty entry in
            // userAddresses and be taken for the user.
            if (!normalised.isEmpty() && normalisedAddress(own) == normalised) {
                attendee.isCurrentUser = true;
                break;
            }
        }
        attendee.status = participantStatus(property);
        attendees.append(attendee);
    }
    return attendees;
}

EventStatus statusOf(icalcomponent* event) {
    if (icalcomponent_get_first_property(event, ICAL_STATUS_PROPERTY) == nullptr) {
        return EventStatus::none;
    }
    switch (icalcomponent_get_status(event)) {
    case ICAL_STATUS_CANCELLED:
        return EventStatus::cancelled;
    case ICAL_STATUS_TENTATIVE:
        return EventStatus::tentative;
    case ICAL_STATUS_CONFIRMED:
        return EventStatus::confirmed;
    default:
        return EventStatus::none;
    }
}

// Everything of an occurrence except its times, taken from the component that describes it.
CalendarEvent describe(icalcomponent* event, const QString& identifier, const QStringList& userAddresses) {
    CalendarEvent result;
    result.identifier = identifier;
    result.title = textProperty(event, ICAL_SUMMARY_PROPERTY);
    if (const auto url = textProperty(event, ICAL_URL_PROPERTY); url && !url->trimmed().isEmpty()) {
        result.url = QUrl(url->trimmed());
    }
    result.location = textProperty(event, ICAL_LOCATION_PROPERTY);
    result.notes = textProperty(event, ICAL_DESCRIPTION_PROPERTY);
    result.status = statusOf(event);
    result.attendees = attendeesOf(event, userAddresses);
    return result;
}

// How long each occurrence lasts (RFC 5545 3.6.1): DTEND, else DURATION, else a day for a date start and
// nothing for a date-time start.
class OccurrenceLength {
public:
    // Reads what is needed from the component once, so endFor can run inside loops over the
    // event's properties without disturbing them. A DTEND that propertyTime cannot read counts as
    // absent, and the next source is tried.
    OccurrenceLength(icalcomponent* event, const TimeValue& start, icalcomponent* calendar)
        : startIsDate_(start.isDate()) {
        if (const auto end = propertyTime(event, ICAL_DTEND_PROPERTY, calendar)) {
            if (startIsDate_) {
                // Days are counted, not seconds, because a local day can last 23 or 25 hours.
                // Start 1 March with end 3 March gives 2, and endFor then puts the end at midnight
                // of 3 March.
                days_ = static_cast<int>(QDate(start.wall.year, start.wall.month, start.wall.day)
                                             .daysTo(QDate(end->wall.year, end->wall.month, end->wall.day)));
                kind_ = Kind::days;
            } else {
                // A difference of instants, so start and end may lie in different zones.
                seconds_ = instantOf(*end) - instantOf(start);
                kind_ = Kind::exact;
            }
        } else if (icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY) != nullptr) {
            // The duration is kept as written and added to the wall clock of each occurrence: one
            // day from 09:00 ends at 09:00 the next day, even when the clocks change in between.
            duration_ =
                icalproperty_get_duration(icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY));
            kind_ = Kind::nominal;
        } else if (startIsDate_) {
            days_ = 1;
            kind_ = Kind::days;
        }
    }

    // wall read in zone must be the same moment as start, since some kinds count from the one and
    // some from the other.
    Instant endFor(const icaltimetype& wall, const icaltimezone* zone, Instant start) const {
        Instant end = start;
        switch (kind_) {
        case Kind::none:
            break;
        case Kind::exact:
            end = start + seconds_;
            break;
        case Kind::days: {
            icaltimetype shifted = wall;
            icaltime_adjust(&shifted, days_, 0, 0, 0);
            end = instantOf(shifted, zone);
            break;
        }
        case Kind::nominal: {
            icaltimetype plain = wall;
            plain.zone = nullptr;
            end = instantOf(icaltime_add(plain, duration_), zone);
            break;
        }
        }
        // An end before the start is a mistake in the file; the occurrence keeps a zero length.
        return end < start ? start : end;
    }

private:
    enum class Kind { none, exact, days, nominal };
    Kind kind_ = Kind::none;
    bool startIsDate_ = false;
    double seconds_ = 0;
    int days_ = 0;
    icaldurationtype duration_{};
};

// Both borders count: with a window from 10:00 to 11:00, an event from 09:00 to 10:00 is in, and
// so is one of zero length at 11:00.
bool overlaps(Instant start, Instant end, Instant from, Instant to) {
    return start <= to && end >= from;
}

QString uidOf(icalcomponent* event) {
    const char* uid = icalcomponent_get_uid(event);
    if (uid != nullptr && *uid != '\0') {
        return text(uid);
    }
    // Without a UID the event is known by what it says, which stays the same from one read to the next.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // A change to one of these three properties gives the event a new identifier, while an edited
    // description does not. Two events alike in all three share one.
    for (icalproperty_kind kind : {ICAL_DTSTART_PROPERTY, ICAL_SUMMARY_PROPERTY, ICAL_LOCATION_PROPERTY}) {
        if (icalproperty* property = icalcomponent_get_first_property(event, kind)) {
            hash.addData(QByteArray(icalproperty_as_ical_string(property)));
        }
    }
    return QStringLiteral("no-uid-") + QString::fromLatin1(hash.result().toHex().left(16));
}

// The identifier of a changed occurrence: its UID and the original start it replaces.
QString overrideIdentifier(const QString& uid, const TimeValue& recurrenceId) {
    // Built on the original start, not the new one, so the identifier stays the same when the
    // occurrence is moved again. A date gives, for example, uid#20240305.
    if (recurrenceId.isDate()) {
        return uid + QLatin1Char('#') +
               QDate(recurrenceId.wall.year, recurrenceId.wall.month, recurrenceId.wall.day)
                   .toString(QStringLiteral("yyyyMMdd"));
    }
    return uid + QLatin1Char('#') +
           instantOf(recurrenceId).toDateTime().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// Two times name the same occurrence when they are the same instant, or the same day for dates.
struct OccurrenceTag {
    // Compared exactly, so starts and exclusions must both come from instantOf. The same moment
    // written in two zones gives equal seconds and is one key.
    double seconds = 0;
    bool operator<(const OccurrenceTag& other) const { return seconds < other.seconds; }
};

} // namespace

// The state of one RRULE between calls. The iterator is used in the forward direction, so the
// starts it has given are stored and read again for later windows.
struct IcsCalendar::RuleCursor {
    icalrecur_iterator* iterator = nullptr;
    // In rising order, as the iterator gives them; the loops in expandSeries stop at the first
    // start past the window and depend on it.
    std::vector<std::pair<Instant, icaltimetype>> starts;
    bool finished = false;
    int steps = 0;

    // The cursor owns its iterator, so a copy would free it twice; the series hold it through a
    // shared_ptr.
    ~RuleCursor() {
        if (iterator != nullptr) {
            icalrecur_iterator_free(iterator);
        }
    }
};

void IcsCalendar::RootDeleter::operator()(icalcomponent_impl* root) const {
    icalcomponent_free(root);
}

IcsCalendar::~IcsCalendar() = default;

// Returns null when the text holds no calendar or event. A calendar without usable events still
// gives an object, which then has no occurrences.
std::shared_ptr<const IcsCalendar> IcsCalendar::parse(const QByteArray& text, const QString& sourceName,
                                                      const Logger& log) {
    // libical can otherwise abort the process on bad data. The switch is global, so it affects
    // other users of the library in this process too.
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
    icalcomponent* root = icalparser_parse_string(text.constData());
    if (root == nullptr) {
        report(QStringLiteral("skipped, not an iCalendar file"));
        return nullptr;
    }
    std::shared_ptr<IcsCalendar> calendar(new IcsCalendar());
    // From here on the tree has an owner, so the early return below frees it.
    calendar->root_.reset(root);
    calendar->sourceName_ = sourceName;
    calendar->log_ = log;

    // The root is a calendar, a single event, or a wrapper that libical puts around several
    // top-level components; from a wrapper the VCALENDAR children are used.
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
            const QString uid = uidOf(event);
            // Changed occurrences are checked here as well. expandSeries relies on this check when
            // it dereferences the master's start without a test.
            if (!propertyTime(event, ICAL_DTSTART_PROPERTY, vcalendar)) {
                ++skipped;
                skippedNames.append(uid);
                continue;
            }
            const bool isOverride =
                icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
            // The map holds an index, not a pointer, because push_back may move the elements of
            // series_.
            auto found = seriesByUid.find(uid);
            if (found == seriesByUid.end()) {
                found = seriesByUid.insert(uid, calendar->series_.size());
                calendar->series_.push_back(Series{vcalendar, nullptr, {}, {}, false});
            }
            // This reference holds until the next push_back. Changed occurrences may come before
            // their master in the file, so a series can begin with a null master, and keeps it if
            // none follows.
            Series& series = calendar->series_[*found];
            if (isOverride) {
                // The first event without RECURRENCE-ID becomes the master. The map goes on
                // pointing to its series, so later changed occurrences join that one and not a
                // duplicate.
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

// The list follows the order of the series, not time. An event that began before from but is still
// running is included.
QList<CalendarEvent> IcsCalendar::occurrences(Instant from, Instant to,
                                              const QStringList& userAddresses) const {
    QList<CalendarEvent> result;
    for (const Series& series : series_) {
        expandSeries(series, from, to, userAddresses, result);
    }
    return result;
}

// Gathers the changed occurrences first, then the candidate starts from DTSTART, RRULE and RDATE,
// and leaves out the replaced and excluded ones last.
void IcsCalendar::expandSeries(const Series& series, Instant from, Instant to,
                               const QStringList& userAddresses, QList<CalendarEvent>& out) const {
    icalcomponent* calendar = series.calendar;

    // Changed occurrences stand on their own, with the original start they replace.
    std::set<OccurrenceTag> replacedStarts;
    std::set<QDate> replacedDays;
    QList<CalendarEvent> changed;
    for (icalcomponent* event : series.overrides) {
        const QString uid = uidOf(event);
        const auto recurrenceId = propertyTime(event, ICAL_RECURRENCEID_PROPERTY, calendar);
        const auto start = propertyTime(event, ICAL_DTSTART_PROPERTY, calendar);
        if (!recurrenceId || !start) {
            continue;
        }
        // Noted before the window is tested, because a changed occurrence hides its original
        // wherever it was moved. If 5 March was moved to 20 March, a window over the first week
        // shows neither.
        if (recurrenceId->isDate()) {
            replacedDays.insert(
                QDate(recurrenceId->wall.year, recurrenceId->wall.month, recurrenceId->wall.day));
        } else {
            replacedStarts.insert({instantOf(*recurrenceId).secondsSince1970()});
        }
        const Instant startInstant = instantOf(*start);
        const Instant endInstant =
            OccurrenceLength(event, *start, calendar).endFor(start->wall, start->zone, startInstant);
        if (!overlaps(startInstant, endInstant, from, to)) {
            continue;
        }
        // Title, place and the rest come from the changed event alone; nothing is taken over from
        // the master.
        CalendarEvent occurrence = describe(event, overrideIdentifier(uid, *recurrenceId), userAddresses);
        occurrence.start = startInstant;
        occurrence.end = endInstant;
        occurrence.isAllDay = start->isDate();
        changed.append(occurrence);
    }

    if (series.master != nullptr) {
        icalcomponent* master = series.master;
        const TimeValue start = *propertyTime(master, ICAL_DTSTART_PROPERTY, calendar);
        const OccurrenceLength length(master, start, calendar);

        // Candidate starts by instant; the wall-clock time is kept to compute each end in the event's zone.
        std::map<OccurrenceTag, icaltimetype> starts;
        // The map drops duplicates: a start given both by DTSTART and by a rule is kept once.
        const auto consider = [&](const icaltimetype& wall, Instant at) {
            if (overlaps(at, length.endFor(wall, start.zone, at), from, to)) {
                starts.emplace(OccurrenceTag{at.secondsSince1970()}, wall);
            }
        };
        consider(start.wall, instantOf(start));

        if (!series.cursorsMade) {
            series.cursorsMade = true;
            for (icalproperty* rule = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY);
                 rule != nullptr; rule = icalcomponent_get_next_property(master, ICAL_RRULE_PROPERTY)) {
                icaltimetype first = start.wall;
                first.zone = start.zone;
                auto cursor = std::make_shared<RuleCursor>();
                cursor->iterator = icalrecur_iterator_new(icalproperty_get_rrule(rule), first);
                // A rule that libical refuses makes a cursor with nothing to give; the event keeps
                // its other starts.
                cursor->finished = cursor->iterator == nullptr;
                series.cursors.push_back(cursor);
            }
        }
        // A cursor resumes where the last call left it and stops after the first start past the
        // window. Daily at 09:00 from 1 March, with to at noon on 3 March, it stores 1, 2, 3 and 4
        // March; a later call with an earlier window takes no step.
        for (const auto& cursor : series.cursors) {
            // Rules without an end are expanded only as far as the window reaches.
            while (!cursor->finished && (cursor->starts.empty() || cursor->starts.back().first <= to)) {
                icaltimetype next = icalrecur_iterator_next(cursor->iterator);
                if (icaltime_is_null_time(next)) {
                    cursor->finished = true;
                    break;
                }
                // Bounds the work when the window lies far after the start. Steps add up over all
                // calls, maximumRecurrenceSteps starts are kept at most, and since finished stays
                // set the message is logged once for a rule.
                if (++cursor->steps > maximumRecurrenceSteps) {
                    cursor->finished = true;
                    if (log_) {
                        log_(QStringLiteral(
                                 "Wendrel: calendar %1: stopped repeating event %2 after %3 occurrences")
                                 .arg(sourceName_, uidOf(master))
                                 .arg(maximumRecurrenceSteps));
                    }
                    break;
                }
                next.zone = nullptr;
                next.is_date = start.wall.is_date;
                cursor->starts.emplace_back(instantOf(next, start.zone), next);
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
            // An RDATE may be a period, and then its time is null. The period's start is used,
            // while the length still comes from the master.
            const icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
            if (const auto extra = timeValueOf(rdate, time, calendar)) {
                icaltimetype wall = extra->wall;
                // An RDATE in another zone than DTSTART is moved into DTSTART's zone.
                if (extra->zone != start.zone && !extra->isDate() && extra->zone != nullptr &&
                    start.zone != nullptr) {
                    // Needed because endFor reads wall in DTSTART's zone. An RDATE of 14:00 UTC,
                    // for an event in a zone one hour ahead, becomes 15:00.
                    icaltimetype zoned = wall;
                    zoned.zone = extra->zone;
                    wall = icaltime_convert_to_zone(zoned, const_cast<icaltimezone*>(start.zone));
                    wall.zone = nullptr;
                }
                consider(wall, instantOf(wall, start.zone));
            }
        }
        for (icalproperty* exdate = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY);
             exdate != nullptr; exdate = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY)) {
            if (const auto excluded = timeValueOf(exdate, icalproperty_get_exdate(exdate), calendar)) {
                // A date excludes all starts of that day, a time just the start at the same
                // instant. An EXDATE in UTC therefore also removes a start given in another zone.
                if (excluded->isDate()) {
                    replacedDays.insert(QDate(excluded->wall.year, excluded->wall.month, excluded->wall.day));
                } else {
                    replacedStarts.insert({instantOf(*excluded).secondsSince1970()});
                }
            }
        }

        if (starts.empty()) {
            out.append(changed);
            return;
        }
        const QString uid = uidOf(master);
        // Described once and copied, since these occurrences differ in start and end alone. They
        // share the plain UID as identifier.
        CalendarEvent base = describe(master, uid, userAddresses);
        base.isAllDay = start.isDate();
        for (const auto& [tag, wall] : starts) {
            // The day is taken from the wall clock of the event's zone: 23:30 on 5 March, five
            // hours behind UTC, matches 5 March although it is 6 March in UTC.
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
