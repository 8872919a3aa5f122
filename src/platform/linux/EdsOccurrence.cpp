/*
 * Turns one generated instance into a CalendarEvent. The descriptive fields and identifier come
 * from the native libical component through IcsEventFields, while start, end and the all-day flag
 * come from the times passed with the instance.
 */
#include "platform/linux/EdsOccurrence.h"

#include "calendar/ics/IcsEventFields.h"
#include "calendar/ics/IcsTime.h"

// GLib uses "signals" as a member name; Qt defines it as a keyword macro.
#undef signals
#include <libecal/libecal.h>

namespace {

icalcomponent* nativeComponent(ICalComponent* component) {
    return static_cast<icalcomponent*>(i_cal_object_get_native(I_CAL_OBJECT(component)));
}

std::optional<Instant> instantOf(ICalTime* time) {
    if (time == nullptr) {
        return std::nullopt;
    }
    const auto* wall = static_cast<const icaltimetype*>(i_cal_object_get_native(I_CAL_OBJECT(time)));
    // An absent, null or invalid time gives an empty optional, so describe() leaves that end of
    // the event unset.
    if (wall == nullptr || icaltime_is_null_time(*wall) || icaltime_is_valid_time(*wall) == 0) {
        return std::nullopt;
    }
    return IcsTime::instantOf(*wall, wall->zone);
}

bool isDate(ICalTime* time) {
    return time != nullptr && i_cal_time_is_date(time) != 0;
}

} // namespace

namespace EdsOccurrence {

CalendarEvent describe(_ICalComponent* component, _ICalTime* start, _ICalTime* end,
                       const QStringList& userAddresses) {
    icalcomponent* event = nativeComponent(component);
    const QString uid = IcsEventFields::uidOf(event);
    QString identifier = uid;
    if (const auto recurrenceId = IcsTime::propertyTime(event, ICAL_RECURRENCEID_PROPERTY, nullptr)) {
        identifier = IcsEventFields::overrideIdentifier(uid, *recurrenceId);
    }
    CalendarEvent result = IcsEventFields::describe(event, identifier, userAddresses);
    // Assigned after IcsEventFields::describe(), so that the instance's times stand whatever that
    // call filled in. A recurring event's component may still carry the start of the series.
    result.start = instantOf(start);
    result.end = instantOf(end);
    result.isAllDay = isDate(start);
    return result;
}

} // namespace EdsOccurrence
