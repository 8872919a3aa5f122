#include "calendar/ics/IcsTime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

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

const icaltimezone* zoneNamed(icalcomponent* calendar, const char* tzid) {
    if (tzid == nullptr || *tzid == '\0') {
        return nullptr;
    }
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

} // namespace

namespace IcsTime {

Instant instantOf(const icaltimetype& wall, const icaltimezone* zone) {
    if (wall.is_date != 0 || zone == nullptr) {
        return localInstant(wall);
    }
    icaltimetype plain = wall;
    plain.zone = nullptr;
    return Instant::fromSecondsSince1970(static_cast<double>(icaltime_as_timet_with_zone(plain, zone)));
}

Instant instantOf(const IcsTimeValue& value) {
    return instantOf(value.wall, value.zone);
}

std::optional<IcsTimeValue> timeValueOf(icalproperty* property, icaltimetype time, icalcomponent* calendar) {
    if (icaltime_is_null_time(time) || !fieldsAreValid(time)) {
        return std::nullopt;
    }
    IcsTimeValue value;
    value.wall = time;
    value.wall.zone = nullptr;
    if (icaltime_is_utc(time)) {
        value.zone = icaltimezone_get_utc_timezone();
    } else if (time.is_date == 0) {
        if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
            value.zone = zoneNamed(calendar, icalparameter_get_tzid(tzid));
        }
    }
    return value;
}

std::optional<IcsTimeValue> propertyTime(icalcomponent* event, icalproperty_kind kind,
                                         icalcomponent* calendar) {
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

} // namespace IcsTime
