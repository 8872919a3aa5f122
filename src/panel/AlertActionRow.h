#pragma once

#include "calendar/Meeting.h"

#include <QColor>
#include <QString>

// The buttons of an alert's action row for its meeting, besides the snooze menu: the decline button and
// the primary button that Return presses. A meeting with a link is joined through it; one without is
// marked as joined in person.
struct AlertActionRow {
    QString declineTitle; // "Not joining" or "Discard"
    QString primaryTitle; // the link's title ("Join Zoom"), or "I joined"
    QColor primaryTint;   // the service's colour, or green
    bool primaryJoins = false;

    static AlertActionRow forMeeting(const Meeting& meeting);

    bool operator==(const AlertActionRow&) const = default;
};
