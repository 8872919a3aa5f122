#pragma once

#include "calendar/CalendarEvent.h"

#include <QString>
#include <QStringList>

struct _ICalComponent;
struct _ICalTime;

// One occurrence as Evolution Data Server generates it from a calendar (recurrences, changed occurrences
// and time zones resolved by the server's instance generation), turned into a CalendarEvent.
namespace EdsOccurrence {

// The fields come from `component` (the occurrence's own copy of the event), the times from the instance.
// The identifier is the UID, followed by "#" and the original start (RECURRENCE-ID) for an occurrence of a
// recurring event, so that it stays the same from one read to the next. An attendee is the current user
// when their address is one of `userAddresses`.
CalendarEvent describe(_ICalComponent* component, _ICalTime* start, _ICalTime* end,
                       const QStringList& userAddresses);

} // namespace EdsOccurrence
