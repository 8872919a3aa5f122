#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// What one read of a Thunderbird calendar database gave.
struct ThunderbirdDatabaseRead {
    enum class Outcome {
        // Read; `calendars` holds the events of each calendar asked for that has any.
        read,
        // No such file.
        missing,
        // A schema version this program does not know; nothing read.
        refused,
        // Could not be opened or read (not a calendar database, damaged, busy for too long).
        failed,
    };

    Outcome outcome = Outcome::missing;
    int schemaVersion = 0;
    QString problem;
    // By calendar id (the "cal_id" of its rows): its events as one iCalendar text, changed occurrences
    // and removed dates included.
    QHash<QString, QByteArray> calendars;
    // Some calendar had more events than are read, or the read ran out of time; the rest was left out.
    bool cutShort = false;
};

// Reads the events of Thunderbird's calendar database (calendar-data/local.sqlite, and cache.sqlite of
// older versions) without writing to it and without getting in the way of a running Thunderbird, which
// keeps it open and writes through a write-ahead log: the file is opened read-only, waits for a lock at
// most `busyMilliseconds`, and the read is one read transaction (a consistent state, never a half-written
// change) that stops after `maximumMilliseconds` or `mostEvents` events per calendar.
//
// The layout read is that of schema versions 22 (Thunderbird up to and including 78, the releases of 2020)
// and 23 (every release since, which only added a table of property parameters). Newer versions may have
// moved anything and are refused; older ones Thunderbird itself upgrades on its next start.
namespace ThunderbirdDatabase {

inline constexpr int oldestSchemaVersion = 22;
inline constexpr int newestSchemaVersion = 23;
inline constexpr int busyMilliseconds = 250;
inline constexpr int maximumMilliseconds = 3000;
inline constexpr int mostEvents = 20000;
// Attendees, recurrence rules and properties of one calendar together.
inline constexpr int mostDetailRows = 200000;
// A single text (a title, a description, a time zone) longer than this is left out.
inline constexpr int longestText = 64 * 1024;

ThunderbirdDatabaseRead read(const QString& path, const QStringList& calendarIds);

} // namespace ThunderbirdDatabase
