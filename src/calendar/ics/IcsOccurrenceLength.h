#pragma once

#include "calendar/ics/IcsTime.h"

// How long each occurrence of an event lasts (RFC 5545 3.6.1): DTEND, else DURATION, else a day for a date
// start and nothing for a date-time start. A DURATION that would end past the year 9999 counts as none.
class IcsOccurrenceLength {
public:
    IcsOccurrenceLength(icalcomponent* event, const IcsTimeValue& start, icalcomponent* calendar);

    // The end of the occurrence that starts at `start`, whose wall-clock time in `zone` is `wall`. An end
    // from DTEND keeps the exact length of the first occurrence; days and DURATION count on the wall
    // clock, so they keep the local time across a change to or from summer time.
    Instant endFor(const icaltimetype& wall, const icaltimezone* zone, Instant start) const;

private:
    enum class Kind { none, exact, days, nominal };
    Kind kind_ = Kind::none;
    double seconds_ = 0;
    int days_ = 0;
    icaldurationtype duration_{};
};
