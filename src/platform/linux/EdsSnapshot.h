#pragma once

#include "calendar/CalendarEvent.h"
#include "calendar/CalendarListing.h"
#include "common/Instant.h"

#include <QList>
#include <optional>

// A span of time whose occurrences the desktop's calendars are asked for.
struct EdsWindow {
    Instant from;
    Instant to;

    bool covers(Instant start, Instant end) const { return from <= start && end <= to; }
    bool operator==(const EdsWindow&) const = default;
};

// What the desktop's calendars hold, as the thread that talks to Evolution Data Server last read it.
struct EdsSnapshot {
    // The source registry has answered, or is known to be missing, and every included calendar has been
    // opened or has failed to open.
    bool registryAnswered = false;
    bool registryAvailable = false;
    // Every calendar of the registry, in order of account and name.
    QList<CalendarListing> calendars;
    // The occurrences of the open calendars over `window`, calendar after calendar.
    QList<CalendarEvent> events;
    std::optional<EdsWindow> window;

    bool hasOpenCalendar() const {
        for (const CalendarListing& calendar : calendars) {
            if (calendar.state == CalendarListing::State::open) {
                return true;
            }
        }
        return false;
    }
};
