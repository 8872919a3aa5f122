#pragma once

#include "calendar/CalendarListing.h"
#include "calendar/thunderbird/ThunderbirdProfiles.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IcsCalendar;

// The calendars of every Thunderbird profile as one read found them.
struct ThunderbirdSnapshot {
    // Every calendar of every profile, in profile order and Thunderbird's own order within one; a calendar
    // is `open`, `notIncluded` (switched off in Thunderbird) or `failed` (with its problem). `included` is
    // left to the store, which knows the settings.
    QList<CalendarListing> calendars;
    // The events of each open calendar by its listing's identifier.
    QHash<QString, std::shared_ptr<const IcsCalendar>> events;
    // The addresses of the profiles' mail identities.
    QStringList userAddresses;
    // What the read found worth a line in the log (a database refused, an event left out).
    QStringList problems;
    // The files and folders whose change means the calendars may have changed.
    QStringList watchedPaths;
};

namespace ThunderbirdCalendarReader {

// Reads the profiles under `home`: their calendars' names, colours and states from prefs.js and, when
// `withEvents`, the events of the calendars kept in the profile's databases (calendars switched off in
// Thunderbird are not read). Runs off the main thread: it reads files and databases. `eventLog` receives
// the lines of the events' reader (an event left out), now and when the events are expanded later.
ThunderbirdSnapshot read(const QString& home, bool withEvents,
                         const std::function<void(const QString&)>& eventLog);
// The names of the calendars switched on in Thunderbird, each with its profile, from prefs.js alone.
QStringList calendarNames(const QString& home);
// Sizes and modification times of the profiles' files that read() reads; it changes when any of them does.
QByteArray fingerprint(const QString& home);

} // namespace ThunderbirdCalendarReader
