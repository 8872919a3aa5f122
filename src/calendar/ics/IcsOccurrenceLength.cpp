#include "calendar/ics/IcsOccurrenceLength.h"

#include <QDate>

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
    } else if (icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        duration_ = icalproperty_get_duration(duration);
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
    // An end before the start is a mistake in the file; the occurrence keeps a zero length.
    return end < start ? start : end;
}
