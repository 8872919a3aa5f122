#pragma once

#include "common/Instant.h"

#include <libical/ical.h>
#include <optional>

// A date or date-time value of an iCalendar property: its wall-clock fields and the zone they are read in.
// A UTC value carries the UTC zone; a floating value (no zone) and a date are read in local time.
struct IcsTimeValue {
    icaltimetype wall{};
    const icaltimezone* zone = nullptr;

    bool isDate() const { return wall.is_date != 0; }
};

namespace IcsTime {

Instant instantOf(const icaltimetype& wall, const icaltimezone* zone);
Instant instantOf(const IcsTimeValue& value);
// The time of a property whose TZID is looked up in `calendar`'s VTIMEZONEs, then among the zones known by
// name; an unknown zone reads as local time. Nothing for an invalid time.
std::optional<IcsTimeValue> timeValueOf(icalproperty* property, icaltimetype time, icalcomponent* calendar);
// The first property of that kind as a date or date-time.
std::optional<IcsTimeValue> propertyTime(icalcomponent* event, icalproperty_kind kind,
                                         icalcomponent* calendar);

} // namespace IcsTime
