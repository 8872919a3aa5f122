#pragma once

#include "common/Instant.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// How the event itself stands.
enum class EventStatus { none, tentative, confirmed, cancelled };

// An attendee's answer to an invitation.
enum class ParticipantStatus {
    unknown,
    pending,
    accepted,
    declined,
    tentative,
    delegated,
    completed,
    inProcess
};

struct CalendarAttendee {
    QString address;
    bool isCurrentUser = false;
    ParticipantStatus status = ParticipantStatus::unknown;

    bool operator==(const CalendarAttendee&) const = default;
};

// One occurrence of a calendar event as a calendar store returns it: recurring events come as one value per
// occurrence. A store may leave start or end absent when the source lacks them; such events are skipped.
struct CalendarEvent {
    // Identifies the event (and, for a changed occurrence of a recurring event, that occurrence) across
    // reads of the calendar.
    QString identifier;
    std::optional<Instant> start;
    std::optional<Instant> end;
    // Absent when the event has no title at all; an empty title is kept as it is.
    std::optional<QString> title;
    std::optional<QUrl> url;
    std::optional<QString> location;
    std::optional<QString> notes;
    bool isAllDay = false;
    EventStatus status = EventStatus::none;
    // Absent for events without attendees (private appointments).
    std::optional<QList<CalendarAttendee>> attendees;

    bool operator==(const CalendarEvent&) const = default;
};
