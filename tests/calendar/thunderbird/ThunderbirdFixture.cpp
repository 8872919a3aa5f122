#include "calendar/thunderbird/ThunderbirdFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <functional>
#include <sqlite3.h>

namespace {

// The tables of schema version 22; version 23 adds cal_parameters.
const char* const tablesOf22 = R"sql(
CREATE TABLE cal_calendar_schema_version (version INTEGER);
CREATE TABLE cal_events (cal_id TEXT, id TEXT, time_created INTEGER, last_modified INTEGER, title TEXT,
    priority INTEGER, privacy TEXT, ical_status TEXT, flags INTEGER, event_start INTEGER, event_end INTEGER,
    event_stamp INTEGER, event_start_tz TEXT, event_end_tz TEXT, recurrence_id INTEGER,
    recurrence_id_tz TEXT, alarm_last_ack INTEGER, offline_journal INTEGER);
CREATE TABLE cal_todos (cal_id TEXT, id TEXT, time_created INTEGER, last_modified INTEGER, title TEXT,
    priority INTEGER, privacy TEXT, ical_status TEXT, flags INTEGER, todo_entry INTEGER, todo_due INTEGER,
    todo_completed INTEGER, todo_complete INTEGER, todo_entry_tz TEXT, todo_due_tz TEXT,
    todo_completed_tz TEXT, recurrence_id INTEGER, recurrence_id_tz TEXT, alarm_last_ack INTEGER,
    todo_stamp INTEGER, offline_journal INTEGER);
CREATE TABLE cal_attendees (item_id TEXT, recurrence_id INTEGER, recurrence_id_tz TEXT, cal_id TEXT,
    icalString TEXT);
CREATE TABLE cal_recurrence (item_id TEXT, cal_id TEXT, icalString TEXT);
CREATE TABLE cal_properties (item_id TEXT, key TEXT, value BLOB, recurrence_id INTEGER,
    recurrence_id_tz TEXT, cal_id TEXT);
CREATE TABLE cal_tz_version (version TEXT);
CREATE TABLE cal_attachments (item_id TEXT, cal_id TEXT, recurrence_id INTEGER, recurrence_id_tz TEXT,
    icalString TEXT);
CREATE TABLE cal_metadata (cal_id TEXT, item_id TEXT UNIQUE, value BLOB);
CREATE TABLE cal_relations (cal_id TEXT, item_id TEXT, recurrence_id INTEGER, recurrence_id_tz TEXT,
    icalString TEXT);
CREATE TABLE cal_alarms (cal_id TEXT, item_id TEXT, recurrence_id INTEGER, recurrence_id_tz TEXT,
    icalString TEXT);
CREATE INDEX idx_cal_events_id_cal_id_recurrence_id ON cal_events(id, cal_id, recurrence_id);
CREATE INDEX idx_cal_attendees_cal_id_item_id_recurrence_id_recurrence_id_tz
    ON cal_attendees(cal_id, item_id, recurrence_id, recurrence_id_tz);
CREATE INDEX idx_cal_recurrence_cal_id_item_id ON cal_recurrence(cal_id, item_id);
)sql";

const char* const tablesAddedIn23 = R"sql(
CREATE TABLE cal_parameters (cal_id TEXT, item_id TEXT, recurrence_id INTEGER, recurrence_id_tz TEXT,
    key1 TEXT, key2 TEXT, value BLOB);
CREATE INDEX idx_cal_parameters_cal_id_item_id_recurrence_id_recurrence_id_tz
    ON cal_parameters(cal_id, item_id, recurrence_id, recurrence_id_tz);
)sql";

qint64 microseconds(const QDateTime& time) {
    return time.toMSecsSinceEpoch() * 1000;
}

void bindText(sqlite3_stmt* statement, int index, const QString& text) {
    if (text.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

bool run(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        qWarning("fixture SQL: %s", sqlite3_errmsg(db));
        return false;
    }
    bind(statement);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    if (!done) {
        qWarning("fixture SQL: %s", sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    return done;
}

QDateTime utc(int year, int month, int day, int hour, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

ThunderbirdFixture::Event event(const QString& calendarId, const QString& id, const QString& title,
                                const QDateTime& start, const QDateTime& end,
                                const QString& zone = QStringLiteral("UTC")) {
    ThunderbirdFixture::Event made;
    made.calendarId = calendarId;
    made.id = id;
    made.title = title;
    made.start = start;
    made.end = end;
    made.zone = zone;
    return made;
}

} // namespace

namespace ThunderbirdFixture {

QString writeProfiles(const QString& root, const QStringList& paths) {
    QDir().mkpath(root);
    QByteArray ini = "[General]\nStartWithLastProfile=1\nVersion=2\n\n";
    QString first;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const bool relative = QDir::isRelativePath(paths.at(i));
        ini += "[Profile" + QByteArray::number(i) +
               "]\nName=" + (i == 0 ? QByteArray("default-release") : "other" + QByteArray::number(i)) +
               "\nIsRelative=" + (relative ? "1" : "0") + "\nPath=" + paths.at(i).toUtf8() + "\n\n";
        const QString folder = relative ? QDir(root).filePath(paths.at(i)) : paths.at(i);
        if (relative) {
            QDir().mkpath(folder);
        }
        if (first.isEmpty()) {
            first = folder;
        }
    }
    ini += "[InstallFDC34C9F024745EB]\nDefault=" + paths.value(0).toUtf8() + "\nLocked=1\n";
    QFile file(QDir(root).filePath(QStringLiteral("profiles.ini")));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(ini);
    }
    return first;
}

void writePrefs(const QString& profile, const QStringList& prefs) {
    QDir().mkpath(profile);
    QFile file(QDir(profile).filePath(QStringLiteral("prefs.js")));
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write("// Mozilla User Preferences\n\n");
    for (const QString& pref : prefs) {
        file.write("user_pref(" + pref.toUtf8() + ");\n");
    }
}

sqlite3* createDatabase(const QString& path, int schemaVersion, bool wal) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    const bool made = (!wal || execute(db, "PRAGMA journal_mode=WAL")) && execute(db, tablesOf22) &&
                      (schemaVersion < 23 || execute(db, tablesAddedIn23)) &&
                      run(db, "INSERT INTO cal_calendar_schema_version (version) VALUES (?1)",
                          [schemaVersion](sqlite3_stmt* s) { sqlite3_bind_int(s, 1, schemaVersion); }) &&
                      execute(db, "INSERT INTO cal_tz_version (version) VALUES ('2.2024a')");
    if (!made) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        qWarning("fixture SQL: %s", error);
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool insertEvent(sqlite3* db, const Event& event) {
    qint64 flags = 0;
    flags |= event.allDay ? 8 : 0;
    flags |= event.recurs ? 16 : 0;
    flags |= event.hasExceptions ? 32 : 0;
    return run(db,
               "INSERT INTO cal_events (cal_id, id, time_created, last_modified, title, ical_status, flags, "
               "event_start, event_end, event_stamp, event_start_tz, event_end_tz, recurrence_id, "
               "recurrence_id_tz, offline_journal) VALUES (?1, ?2, ?3, ?3, ?4, ?5, ?6, ?7, ?8, ?3, ?9, ?9, "
               "?10, ?11, ?12)",
               [&](sqlite3_stmt* s) {
                   bindText(s, 1, event.calendarId);
                   bindText(s, 2, event.id);
                   sqlite3_bind_int64(s, 3, microseconds(utc(2025, 1, 2, 9)));
                   bindText(s, 4, event.title);
                   bindText(s, 5, event.status.isEmpty() ? QString() : event.status);
                   sqlite3_bind_int64(s, 6, flags);
                   sqlite3_bind_int64(s, 7, microseconds(event.start));
                   sqlite3_bind_int64(s, 8, microseconds(event.end));
                   bindText(s, 9, event.zone);
                   if (event.recurrenceId) {
                       sqlite3_bind_int64(s, 10, microseconds(*event.recurrenceId));
                       bindText(s, 11, event.recurrenceIdZone);
                   }
                   if (event.offlineJournal != 0) {
                       sqlite3_bind_int(s, 12, event.offlineJournal);
                   }
               });
}

bool insertRecurrence(sqlite3* db, const QString& calendarId, const QString& itemId,
                      const QString& icalString) {
    return run(db, "INSERT INTO cal_recurrence (item_id, cal_id, icalString) VALUES (?1, ?2, ?3)",
               [&](sqlite3_stmt* s) {
                   bindText(s, 1, itemId);
                   bindText(s, 2, calendarId);
                   bindText(s, 3, icalString);
               });
}

bool insertAttendee(sqlite3* db, const QString& calendarId, const QString& itemId,
                    std::optional<QDateTime> recurrenceId, const QString& icalString) {
    return run(db,
               "INSERT INTO cal_attendees (item_id, recurrence_id, recurrence_id_tz, cal_id, icalString) "
               "VALUES (?1, ?2, ?3, ?4, ?5)",
               [&](sqlite3_stmt* s) {
                   bindText(s, 1, itemId);
                   if (recurrenceId) {
                       sqlite3_bind_int64(s, 2, microseconds(*recurrenceId));
                       bindText(s, 3, QStringLiteral("Europe/Berlin"));
                   }
                   bindText(s, 4, calendarId);
                   bindText(s, 5, icalString);
               });
}

bool insertProperty(sqlite3* db, const QString& calendarId, const QString& itemId, const QString& key,
                    const QString& value) {
    return run(db, "INSERT INTO cal_properties (item_id, key, value, cal_id) VALUES (?1, ?2, ?3, ?4)",
               [&](sqlite3_stmt* s) {
                   bindText(s, 1, itemId);
                   bindText(s, 2, key);
                   bindText(s, 3, value);
                   bindText(s, 4, calendarId);
               });
}

bool writeStandardCalendars(const QString& databasePath, int schemaVersion, bool wal) {
    sqlite3* db = createDatabase(databasePath, schemaVersion, wal);
    if (db == nullptr) {
        return false;
    }
    const QTimeZone berlin("Europe/Berlin");
    const auto local = [&berlin](int month, int day, int hour) {
        return QDateTime(QDate(2025, month, day), QTime(hour, 0), berlin);
    };
    const QString work = QStringLiteral("work");
    Event sync = event(work, QStringLiteral("team-sync@example.com"), QStringLiteral("Team sync"),
                       local(3, 17, 10), local(3, 17, 11), QStringLiteral("Europe/Berlin"));
    sync.recurs = true;
    sync.hasExceptions = true;
    Event moved = sync;
    moved.recurs = false;
    moved.hasExceptions = false;
    moved.title = QStringLiteral("Team sync (moved)");
    moved.start = local(4, 8, 11);
    moved.end = local(4, 8, 12);
    moved.recurrenceId = local(4, 7, 10);
    moved.recurrenceIdZone = QStringLiteral("Europe/Berlin");

    Event pitch = event(work, QStringLiteral("pitch@vendor.example"), QStringLiteral("Vendor pitch"),
                        utc(2025, 3, 18, 14), utc(2025, 3, 18, 15));
    Event review = event(work, QStringLiteral("review@example.com"), QStringLiteral("Review"),
                         utc(2025, 3, 19, 9), utc(2025, 3, 19, 10));
    review.status = QStringLiteral("CANCELLED");
    // An all-day date is stored as its midnight, floating.
    Event offsite = event(work, QStringLiteral("offsite@example.com"), QStringLiteral("Offsite"),
                          utc(2025, 3, 20, 0), utc(2025, 3, 21, 0), QStringLiteral("floating"));
    offsite.allDay = true;
    Event deleted = event(work, QStringLiteral("deleted@example.com"), QStringLiteral("Deleted offline"),
                          utc(2025, 3, 18, 16), utc(2025, 3, 18, 17));
    deleted.offlineJournal = 4;
    Event standup = event(QStringLiteral("team"), QStringLiteral("standup@example.com"),
                          QStringLiteral("Standup"), utc(2025, 3, 18, 8, 30), utc(2025, 3, 18, 8, 45));
    // Left from when the calendar had offline support.
    Event stale = event(QStringLiteral("remote"), QStringLiteral("stale@example.com"),
                        QStringLiteral("Stale"), utc(2025, 3, 18, 11), utc(2025, 3, 18, 12));
    Event forgotten = event(QStringLiteral("old"), QStringLiteral("forgotten@example.com"),
                            QStringLiteral("Forgotten"), utc(2025, 3, 18, 12), utc(2025, 3, 18, 13));

    const bool written =
        execute(db, "BEGIN") && insertEvent(db, sync) && insertEvent(db, moved) && insertEvent(db, pitch) &&
        insertEvent(db, review) && insertEvent(db, offsite) && insertEvent(db, deleted) &&
        insertEvent(db, standup) && insertEvent(db, forgotten) && insertEvent(db, stale) &&
        insertRecurrence(db, work, sync.id, QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=6;BYDAY=MO")) &&
        insertRecurrence(db, work, sync.id, QStringLiteral("EXDATE;TZID=Europe/Berlin:20250324T100000")) &&
        insertAttendee(db, work, sync.id, std::nullopt,
                       QStringLiteral("ORGANIZER;CN=Lead:mailto:lead@example.com")) &&
        insertAttendee(
            db, work, sync.id, std::nullopt,
            QStringLiteral("ATTENDEE;PARTSTAT=ACCEPTED;ROLE=REQ-PARTICIPANT;CN=Me:mailto:me@example.com")) &&
        insertAttendee(db, work, sync.id, moved.recurrenceId,
                       QStringLiteral("ATTENDEE;PARTSTAT=ACCEPTED;CN=Me:mailto:me@example.com")) &&
        insertAttendee(db, work, pitch.id, std::nullopt,
                       QStringLiteral("ORGANIZER;CN=Vendor:mailto:sales@vendor.example")) &&
        insertAttendee(
            db, work, pitch.id, std::nullopt,
            QStringLiteral("ATTENDEE;PARTSTAT=DECLINED;RSVP=TRUE;\r\n CN=Me:mailto:Me@Example.com")) &&
        insertProperty(db, work, sync.id, QStringLiteral("LOCATION"), QStringLiteral("Room 1, east wing")) &&
        insertProperty(db, work, sync.id, QStringLiteral("URL"),
                       QStringLiteral("https://meet.example.com/team")) &&
        insertProperty(db, work, sync.id, QStringLiteral("DESCRIPTION"),
                       QStringLiteral("Agenda:\nEND:VEVENT\nBEGIN:VEVENT; notes")) &&
        execute(db, "COMMIT");
    sqlite3_close(db);
    return written;
}

QStringList standardPrefs() {
    return {
        QStringLiteral(R"("calendar.list.sortOrder", "team work old remote")"),
        QStringLiteral(R"("calendar.registry.work.name", "Work")"),
        QStringLiteral(R"("calendar.registry.work.color", "#3366cc")"),
        QStringLiteral(R"("calendar.registry.work.type", "storage")"),
        QStringLiteral(R"("calendar.registry.work.uri", "moz-storage-calendar://")"),
        QStringLiteral(R"("calendar.registry.team.name", "Team \"Core\"")"),
        QStringLiteral(R"("calendar.registry.team.type", "caldav")"),
        QStringLiteral(R"("calendar.registry.team.uri", "https://dav.example.com/cal/team/")"),
        QStringLiteral(R"("calendar.registry.old.name", "Old")"),
        QStringLiteral(R"("calendar.registry.old.type", "storage")"),
        QStringLiteral(R"("calendar.registry.old.disabled", true)"),
        QStringLiteral(R"("calendar.registry.remote.name", "Remote")"),
        QStringLiteral(R"("calendar.registry.remote.type", "caldav")"),
        QStringLiteral(R"("calendar.registry.remote.uri", "https://dav.example.com/cal/remote/")"),
        QStringLiteral(R"("calendar.registry.remote.cache.enabled", false)"),
        QStringLiteral(R"("mail.identity.id1.useremail", "me@example.com")"),
        QStringLiteral(R"("mail.identity.id1.fullName", "Me")"),
    };
}

} // namespace ThunderbirdFixture
