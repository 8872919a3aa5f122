#include "calendar/ics/IcsOccurrenceLength.h"

#include <QDate>

namespace {

// 9999-12-31T23:59:59Z, the latest end a DTEND can name.
constexpr double latestEnd = 253402300799.0;

// The event's DURATION, unless it is malformed or so long that the end would fall past any time a DTEND
// can name (P99999999W): such a length is a mistake in the file, and the event is read as if it had none.
// Its alert still comes at its start.
std::optional<icaldurationtype> usableDuration(icalcomponent* event, const IcsTimeValue& start) {
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY);
    if (property == nullptr) {
        return std::nullopt;
    }
    const icaldurationtype duration = icalproperty_get_duration(property);
    if (icaldurationtype_is_bad_duration(duration)) {
        return std::nullopt;
    }
    // Counted in doubles: libical adds the fields in ints, which such lengths overflow.
    const double seconds = ((double(duration.weeks) * 7 + duration.days) * 24 + duration.hours) * 3600 +
                           double(duration.minutes) * 60 + duration.seconds;
    // A day more for a change of time zone offset between the start and the end on the wall clock.
    if (duration.is_neg == 0 && IcsTime::instantOf(start).secondsSince1970() + seconds + 86400 > latestEnd) {
        return std::nullopt;
    }
    return duration;
}

} // namespace

IcsOccurrenceLength::IcsOccurrenceLength(icalcomponent* event, const IcsTimeValue& start,
                                         icalcomponent* calendar) {
    if (const auto end = IcsTime::propertyTime(event, ICAL_DTEND_PROPERTY, calendar)) {
        if (start.isDate()) {
            days_ = static_cast<int>(QDate(start.wall.year, start.wall.month, start.wall.day)
                                         .daysTo(QDate(end->wall.year, end->wall.month, end->wall.day)));
            kind_ = Kind::days;
        } else {
            seconds_ = IcsTime::instantOf(*end) - IcsTime::instantOf(start);
            kind_ = Kind::exact;
        }
    } else if (const auto duration = usableDuration(event, start)) {
        duration_ = *duration;
        kind_ = Kind::nominal;
    } else if (start.isDate()) {
        days_ = 1;
        kind_ = Kind::days;
    }
}

Instant IcsOccurrenceLength::endFor(const icaltimetype& wall, const icaltimezone* zone, Instant start) const {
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
        end = IcsTime::instantOf(shifted, zone);
        break;
    }
    case Kind::nominal: {
        icaltimetype plain = wall;
        plain.zone = nullptr;
        end = IcsTime::instantOf(icaltime_add(plain, duration_), zone);
        break;
    }
    }
    // An end before the start is a mistake in the file, and so is an end past the year 9999 (a later
    // occurrence of a rule with a very long DURATION): the occurrence keeps a zero length.
    return end < start || end.secondsSince1970() > latestEnd ? start : end;
}
