/*
 * Copies the descriptive fields of one libical event into a CalendarEvent and builds the
 * identifiers by which events and changed occurrences are known. describe() gathers the fields
 * through small readers that keep a missing property apart from an empty one where the field is
 * optional; it sets no times, and the identifier comes from the caller. uidOf() names an event,
 * and overrideIdentifier() extends such a name for one occurrence. No state is kept between calls.
 */
#include "calendar/ics/IcsEventFields.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>

namespace {

QString text(const char* value) {
    return QString::fromUtf8(value);
}

// Nothing means the property is missing; a property without a value gives an empty string. If it
// is repeated, the first one counts.
std::optional<QString> textProperty(icalcomponent* event, icalproperty_kind kind) {
    icalproperty* property = icalcomponent_get_first_property(event, kind);
    if (property == nullptr) {
        return std::nullopt;
    }
    // The typed getters undo the text escapes (\n, \,); a URL has none.
    const char* value = nullptr;
    switch (kind) {
    case ICAL_SUMMARY_PROPERTY:
        value = icalproperty_get_summary(property);
        break;
    case ICAL_LOCATION_PROPERTY:
        value = icalproperty_get_location(property);
        break;
    case ICAL_DESCRIPTION_PROPERTY:
        value = icalproperty_get_description(property);
        break;
    default:
        // The returned string sits in a temporary buffer that libical reuses, so it has to be
        // copied before many further calls; text() does so below.
        value = icalproperty_get_value_as_string(property);
        break;
    }
    return value == nullptr ? QString() : text(value);
}

// "mailto:Ann@Example.com" and "ann@example.com" name the same person.
QString normalisedAddress(QString address) {
    address = address.trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        address = address.mid(7);
    }
    return address.toLower();
}

ParticipantStatus participantStatus(icalproperty* attendee) {
    icalparameter* parameter = icalproperty_get_first_parameter(attendee, ICAL_PARTSTAT_PARAMETER);
    if (parameter == nullptr) {
        // iCalendar defines NEEDS-ACTION as the default, so a missing parameter means the same as
        // that value.
        return ParticipantStatus::pending;
    }
    switch (icalparameter_get_partstat(parameter)) {
    case ICAL_PARTSTAT_NEEDSACTION:
        return ParticipantStatus::pending;
    case ICAL_PARTSTAT_ACCEPTED:
        return ParticipantStatus::accepted;
    case ICAL_PARTSTAT_DECLINED:
        return ParticipantStatus::declined;
    case ICAL_PARTSTAT_TENTATIVE:
        return ParticipantStatus::tentative;
    case ICAL_PARTSTAT_DELEGATED:
        return ParticipantStatus::delegated;
    case ICAL_PARTSTAT_COMPLETED:
        return ParticipantStatus::completed;
    case ICAL_PARTSTAT_INPROCESS:
        return ParticipantStatus::inProcess;
    default:
        return ParticipantStatus::unknown;
    }
}

// Nothing when the event lists no attendees, so a returned list has at least one entry. Attendees
// without an address are kept, in the order of the file.
std::optional<QList<CalendarAttendee>> attendeesOf(icalcomponent* event, const QStringList& userAddresses) {
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY);
    if (property == nullptr) {
        return std::nullopt;
    }
    QList<CalendarAttendee> attendees;
    for (; property != nullptr; property = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        const char* address = icalproperty_get_attendee(property);
        CalendarAttendee attendee;
        attendee.address = address == nullptr ? QString() : text(address);
        const QString normalised = normalisedAddress(attendee.address);
        for (const QString& own : userAddresses) {
            // Without the check for empty, an attendee with no address would match a blank entry
            // among the user's addresses.
            if (!normalised.isEmpty() && normalisedAddress(own) == normalised) {
                attendee.isCurrentUser = true;
                break;
            }
        }
        attendee.status = participantStatus(property);
        attendees.append(attendee);
    }
    return attendees;
}

EventStatus statusOf(icalcomponent* event) {
    if (icalcomponent_get_first_property(event, ICAL_STATUS_PROPERTY) == nullptr) {
        return EventStatus::none;
    }
    switch (icalcomponent_get_status(event)) {
    case ICAL_STATUS_CANCELLED:
        return EventStatus::cancelled;
    case ICAL_STATUS_TENTATIVE:
        return EventStatus::tentative;
    case ICAL_STATUS_CONFIRMED:
        return EventStatus::confirmed;
    // STATUS also has values meant for to-dos and journals, such as COMPLETED or DRAFT; on an
    // event they count as no status.
    default:
        return EventStatus::none;
    }
}

} // namespace

namespace IcsEventFields {

CalendarEvent describe(icalcomponent* event, const QString& identifier, const QStringList& userAddresses) {
    CalendarEvent result;
    result.identifier = identifier;
    result.title = textProperty(event, ICAL_SUMMARY_PROPERTY);
    // A blank URL is treated like a missing one, leaving the field as it was constructed.
    if (const auto url = textProperty(event, ICAL_URL_PROPERTY); url && !url->trimmed().isEmpty()) {
        result.url = QUrl(url->trimmed());
    }
    result.location = textProperty(event, ICAL_LOCATION_PROPERTY);
    result.notes = textProperty(event, ICAL_DESCRIPTION_PROPERTY);
    result.status = statusOf(event);
    result.attendees = attendeesOf(event, userAddresses);
    return result;
}
QString uidOf(icalcomponent* event) {
    const char* uid = icalcomponent_get_uid(event);
    if (uid != nullptr && *uid != '\0') {
        return text(uid);
    }
    // Without a UID the event is known by what it says, which stays the same from one read to the next.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Each property is hashed as its whole line, name included, so a title and a location with the
    // same words give different input. Events that agree in all three share an identifier, and
    // editing one of the three changes it.
    for (icalproperty_kind kind : {ICAL_DTSTART_PROPERTY, ICAL_SUMMARY_PROPERTY, ICAL_LOCATION_PROPERTY}) {
        if (icalproperty* property = icalcomponent_get_first_property(event, kind)) {
            hash.addData(QByteArray(icalproperty_as_ical_string(property)));
        }
    }
    // 16 hex digits keep 64 of the hash's 160 bits.
    return QStringLiteral("no-uid-") + QString::fromLatin1(hash.result().toHex().left(16));
}

// RECURRENCE-ID holds the start the rule gave the occurrence, so the identifier stays the same
// when the occurrence is moved. A date is written from its own fields, since turning it into an
// instant could shift the day: UID "abc" and 5 March 2024 give "abc#20240305".
QString overrideIdentifier(const QString& uid, const IcsTimeValue& recurrenceId) {
    if (recurrenceId.isDate()) {
        return uid + QLatin1Char('#') +
               QDate(recurrenceId.wall.year, recurrenceId.wall.month, recurrenceId.wall.day)
                   .toString(QStringLiteral("yyyyMMdd"));
    }
    return uid + QLatin1Char('#') +
           IcsTime::instantOf(recurrenceId).toDateTime().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

} // namespace IcsEventFields
