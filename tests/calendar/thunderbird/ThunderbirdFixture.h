#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;

// Thunderbird profiles and calendar databases built by the tests, table by table as Thunderbird's
// calendar storage lays them out in a given schema version.
namespace ThunderbirdFixture {

// Writes `root`/profiles.ini naming the profile folders (relative to `root` unless absolute) and makes
// the relative ones. Returns the first profile's folder.
QString writeProfiles(const QString& root, const QStringList& paths);
// Writes the profile's prefs.js from user_pref lines ("\"key\", value").
void writePrefs(const QString& profile, const QStringList& prefs);

// An empty calendar database of `schemaVersion` (22, 23 or later, which get the tables of 23), in
// write-ahead-log mode when `wal`. Null on failure; the caller closes it.
sqlite3* createDatabase(const QString& path, int schemaVersion, bool wal);
bool execute(sqlite3* db, const char* sql);

struct Event {
    QString calendarId;
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    QString zone = QStringLiteral("UTC");
    QString status;
    bool allDay = false;
    bool recurs = false;
    bool hasExceptions = false;
    std::optional<QDateTime> recurrenceId;
    QString recurrenceIdZone;
    int offlineJournal = 0;
};
bool insertEvent(sqlite3* db, const Event& event);
bool insertRecurrence(sqlite3* db, const QString& calendarId, const QString& itemId,
                      const QString& icalString);
bool insertAttendee(sqlite3* db, const QString& calendarId, const QString& itemId,
                    std::optional<QDateTime> recurrenceId, const QString& icalString);
bool insertProperty(sqlite3* db, const QString& calendarId, const QString& itemId, const QString& key,
                    const QString& value);

// The calendars most tests read, in one database of `schemaVersion`:
// - "work" (local, "Work", #3366cc): "Team sync" every Monday at 10:00 Berlin time from 2025-03-17, six
//   times, with 2025-03-24 removed and 2025-04-07 moved to Tuesday 2025-04-08 11:00 (the clocks change on
//   2025-03-30); "Vendor pitch" on 2025-03-18 14:00 UTC, declined by me@example.com; "Review" on
//   2025-03-19 09:00 UTC, cancelled; "Offsite", all day on 2025-03-20; a deleted offline record.
// - "team" (CalDAV, "Team \"Core\"", its offline support not mentioned in prefs.js): "Standup" on
//   2025-03-18 08:30 UTC.
// - "old" (local, switched off in Thunderbird, "Old"): "Forgotten" on 2025-03-18 12:00 UTC.
// - "remote" (CalDAV with offline support switched off, "Remote"): "Stale", left from before.
// And the prefs.js lines that register them, with me@example.com as the mail identity.
bool writeStandardCalendars(const QString& databasePath, int schemaVersion, bool wal = false);
QStringList standardPrefs();

} // namespace ThunderbirdFixture
