#include "calendar/thunderbird/ThunderbirdItems.h"

#include <libical/ical.h>
#include <map>
#include <memory>

namespace {

struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
struct ZoneDeleter {
    void operator()(icaltimezone* zone) const { icaltimezone_free(zone, 1); }
};

// Thunderbird may have stored a property folded over several lines.
QByteArray unfolded(const QString& icalString) {
    QByteArray text = icalString.toUtf8();
    text.replace("\r\n ", "").replace("\n ", "").replace("\r\n\t", "").replace("\n\t", "");
    return text.trimmed();
}

// The property a stored string holds when it is one of `kinds`; nothing otherwise.
icalproperty* propertyOf(const QString& icalString, std::initializer_list<icalproperty_kind> kinds) {
    const QByteArray text = unfolded(icalString);
    if (text.isEmpty() || text.contains('\n') || text.contains('\r')) {
        return nullptr;
    }
    icalproperty* property = icalproperty_new_from_string(text.constData());
    if (property == nullptr) {
        icalerror_clear_errno();
        return nullptr;
    }
    for (icalproperty_kind kind : kinds) {
        if (icalproperty_isa(property) == kind) {
            return property;
        }
    }
    icalproperty_free(property);
    return nullptr;
}

// The zones the calendar's times are written in: names libical knows, and the definitions Thunderbird
// kept for zones it did not know, added to the calendar under their TZID.
class Zones {
public:
    explicit Zones(icalcomponent* calendar)
        : calendar_(calendar) {}

    struct Zone {
        const icaltimezone* zone = nullptr;
        // The TZID to write, or empty for UTC and floating times.
        QByteArray tzid;
        bool floating = false;
    };

    Zone find(const QString& name) {
        if (name.isEmpty() || name == QLatin1String("floating")) {
            return Zone{icaltimezone_get_utc_timezone(), {}, true};
        }
        if (name.compare(QLatin1String("UTC"), Qt::CaseInsensitive) == 0) {
            return Zone{icaltimezone_get_utc_timezone(), {}, false};
        }
        if (name.startsWith(QLatin1String("BEGIN:VTIMEZONE"))) {
            return foreign(name);
        }
        const QByteArray location = name.toUtf8();
        if (icaltimezone* builtin = icaltimezone_get_builtin_timezone(location.constData())) {
            return Zone{builtin, location, false};
        }
        // A zone nobody knows: the instant stays right, written in UTC.
        return Zone{icaltimezone_get_utc_timezone(), {}, false};
    }

private:
    Zone foreign(const QString& definition) {
        if (const auto known = foreign_.find(definition); known != foreign_.end()) {
            return Zone{known->second.get(), tzids_.value(definition), false};
        }
        if (foreign_.size() >= std::size_t(ThunderbirdItems::mostForeignZones)) {
            return Zone{icaltimezone_get_utc_timezone(), {}, false};
        }
        const QByteArray text = definition.toUtf8();
        std::unique_ptr<icalcomponent, ComponentDeleter> parsed(icalparser_parse_string(text.constData()));
        icalerror_clear_errno();
        icalcomponent* component = parsed.get();
        if (component != nullptr && icalcomponent_isa(component) != ICAL_VTIMEZONE_COMPONENT) {
            component = icalcomponent_get_first_component(component, ICAL_VTIMEZONE_COMPONENT);
        }
        icalproperty* tzidProperty =
            component != nullptr ? icalcomponent_get_first_property(component, ICAL_TZID_PROPERTY) : nullptr;
        const char* tzid = tzidProperty != nullptr ? icalproperty_get_tzid(tzidProperty) : nullptr;
        if (tzid == nullptr || *tzid == '\0') {
            return Zone{icaltimezone_get_utc_timezone(), {}, false};
        }
        std::unique_ptr<icaltimezone, ZoneDeleter> zone(icaltimezone_new());
        if (icaltimezone_set_component(zone.get(), icalcomponent_new_clone(component)) == 0) {
            return Zone{icaltimezone_get_utc_timezone(), {}, false};
        }
        icalcomponent_add_component(calendar_, icalcomponent_new_clone(component));
        const QByteArray name(tzid);
        tzids_.insert(definition, name);
        const icaltimezone* kept = zone.get();
        foreign_.emplace(definition, std::move(zone));
        return Zone{kept, name, false};
    }

    icalcomponent* calendar_;
    std::map<QString, std::unique_ptr<icaltimezone, ZoneDeleter>> foreign_;
    QHash<QString, QByteArray> tzids_;
};

// A time property (DTSTART, DTEND, RECURRENCE-ID) with the wall-clock time of the stored instant in its
// zone; a date when `isDate`.
icalproperty* timeProperty(icalproperty_kind kind, const ThunderbirdTime& time, bool isDate, Zones& zones) {
    if (!time.microseconds) {
        return nullptr;
    }
    const Zones::Zone zone = zones.find(time.zone);
    qint64 seconds = *time.microseconds / 1000000;
    if (*time.microseconds < 0 && *time.microseconds % 1000000 != 0) {
        --seconds;
    }
    icaltimetype wall = icaltime_from_timet_with_zone(static_cast<time_t>(seconds), isDate ? 1 : 0,
                                                      const_cast<icaltimezone*>(zone.zone));
    if (isDate || zone.floating || !zone.tzid.isEmpty()) {
        wall.zone = nullptr;
    }
    icalproperty* property = icalproperty_new(kind);
    icalproperty_set_value(property, isDate ? icalvalue_new_date(wall) : icalvalue_new_datetime(wall));
    if (!isDate && !zone.tzid.isEmpty()) {
        icalproperty_add_parameter(property, icalparameter_new_tzid(zone.tzid.constData()));
    }
    return property;
}

icalproperty* textProperty(const QString& key, const QString& value) {
    const QByteArray text = value.toUtf8();
    if (key == QLatin1String("DESCRIPTION")) {
        return icalproperty_new_description(text.constData());
    }
    if (key == QLatin1String("LOCATION")) {
        return icalproperty_new_location(text.constData());
    }
    if (key == QLatin1String("URL") && !text.contains('\n') && !text.contains('\r')) {
        return icalproperty_new_url(text.constData());
    }
    return nullptr;
}

} // namespace

QString ThunderbirdItems::keyOf(const QString& itemId, std::optional<qint64> recurrenceId) {
    return recurrenceId ? itemId + QLatin1Char('\x1f') + QString::number(*recurrenceId) : itemId;
}

void ThunderbirdItems::addItem(ThunderbirdItem item) {
    if (!item.id.isEmpty()) {
        items_.append(std::move(item));
    }
}

void ThunderbirdItems::addRecurrence(const QString& itemId, const QString& icalString) {
    recurrences_[itemId].append(icalString);
}

void ThunderbirdItems::addAttendee(const QString& itemId, std::optional<qint64> recurrenceId,
                                   const QString& icalString) {
    attendees_[keyOf(itemId, recurrenceId)].append(icalString);
}

void ThunderbirdItems::addProperty(const QString& itemId, std::optional<qint64> recurrenceId,
                                   const QString& key, const QString& value) {
    properties_[keyOf(itemId, recurrenceId)].append({key, value});
}

QByteArray ThunderbirdItems::toIcs() const {
    std::unique_ptr<icalcomponent, ComponentDeleter> calendar(icalcomponent_vanew(
        ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
        icalproperty_new_prodid("-//Wendrel//Thunderbird calendar//EN"), static_cast<void*>(nullptr)));
    Zones zones(calendar.get());
    for (const ThunderbirdItem& item : items_) {
        const QByteArray uid = item.id.toUtf8();
        icalcomponent* event = icalcomponent_new_vevent();
        icalcomponent_add_property(event, icalproperty_new_uid(uid.constData()));
        if (item.title) {
            icalcomponent_add_property(event, icalproperty_new_summary(item.title->toUtf8().constData()));
        }
        const bool allDay = (item.flags & ThunderbirdItem::allDayFlag) != 0;
        if (icalproperty* start = timeProperty(ICAL_DTSTART_PROPERTY, item.start, allDay, zones)) {
            icalcomponent_add_property(event, start);
        }
        if (icalproperty* end = timeProperty(ICAL_DTEND_PROPERTY, item.end, allDay, zones)) {
            icalcomponent_add_property(event, end);
        }
        if (!item.status.isEmpty()) {
            const icalproperty_status status =
                icalproperty_string_to_status(item.status.toUtf8().constData());
            if (status != ICAL_STATUS_NONE && status != ICAL_STATUS_X) {
                icalcomponent_add_property(event, icalproperty_new_status(status));
            }
        }
        const bool isOccurrence = item.recurrenceId.microseconds.has_value();
        if (isOccurrence) {
            const bool allDayId = (item.flags & ThunderbirdItem::recurrenceIdAllDayFlag) != 0;
            if (icalproperty* id =
                    timeProperty(ICAL_RECURRENCEID_PROPERTY, item.recurrenceId, allDayId, zones)) {
                icalcomponent_add_property(event, id);
            }
        } else {
            for (const QString& rule : recurrences_.value(item.id)) {
                if (icalproperty* property = propertyOf(rule, {ICAL_RRULE_PROPERTY, ICAL_EXRULE_PROPERTY,
                                                               ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY})) {
                    icalcomponent_add_property(event, property);
                }
            }
        }
        const QString key = keyOf(item.id, item.recurrenceId.microseconds);
        for (const QString& attendee : attendees_.value(key)) {
            if (icalproperty* property =
                    propertyOf(attendee, {ICAL_ATTENDEE_PROPERTY, ICAL_ORGANIZER_PROPERTY})) {
                icalcomponent_add_property(event, property);
            }
        }
        for (const auto& [name, value] : properties_.value(key)) {
            if (icalproperty* property = textProperty(name, value)) {
                icalcomponent_add_property(event, property);
            }
        }
        icalcomponent_add_component(calendar.get(), event);
    }
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray ics(text);
    icalmemory_free_buffer(text);
    return ics;
}
