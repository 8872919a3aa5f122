#pragma once

#include "calendar/CalendarEvent.h"
#include "calendar/ics/IcsTime.h"

#include <QString>
#include <QStringList>
#include <libical/ical.h>

// What an occurrence says, read from the VEVENT that describes it.
namespace IcsEventFields {

// Everything but the times: title, URL, location, notes, status and attendees. An attendee is the current
// user when their address is one of `userAddresses` (mailto: addresses compared without regard to case).
CalendarEvent describe(icalcomponent* event, const QString& identifier, const QStringList& userAddresses);
// The event's UID; without one, an identifier made from its start, title and location, which stays the same
// from one read to the next.
QString uidOf(icalcomponent* event);
// The identifier of a changed occurrence: its UID and the original start it replaces.
QString overrideIdentifier(const QString& uid, const IcsTimeValue& recurrenceId);

} // namespace IcsEventFields
