#include "calendar/thunderbird/ThunderbirdDatabase.h"

#include "calendar/thunderbird/ThunderbirdItems.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

int stopAfterDeadline(void* timer) {
    return static_cast<QElapsedTimer*>(timer)->elapsed() > ThunderbirdDatabase::maximumMilliseconds ? 1 : 0;
}

QString lastError(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return nullptr;
    }
    return Statement(statement);
}

std::optional<QString> textColumn(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    if (text == nullptr || bytes > ThunderbirdDatabase::longestText) {
        return std::nullopt;
    }
    return QString::fromUtf8(text, bytes);
}

std::optional<qint64> integerColumn(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    return sqlite3_column_int64(statement, column);
}

// Steps through a statement bound to one calendar id, at most `limit` rows; false when it stopped on an
// error (the deadline included) rather than at its end.
template <typename RowReader>
bool eachRow(sqlite3* db, const char* sql, const QString& calendarId, int limit, bool& cutShort,
             RowReader&& readRow) {
    Statement statement = prepare(db, sql);
    if (!statement) {
        return false;
    }
    const QByteArray id = calendarId.toUtf8();
    sqlite3_bind_text(statement.get(), 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(statement.get(), 2, limit + 1);
    int rows = 0;
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (++rows > limit) {
            cutShort = true;
            return true;
        }
        readRow(statement.get());
    }
    return result == SQLITE_DONE;
}

constexpr qint64 offlineDeletedRecord = 4;

} // namespace

namespace ThunderbirdDatabase {

ThunderbirdDatabaseRead read(const QString& path, const QStringList& calendarIds) {
    ThunderbirdDatabaseRead result;
    if (!QFileInfo(path).isFile()) {
        return result;
    }
    result.outcome = ThunderbirdDatabaseRead::Outcome::failed;
    // Read-only through a URI, so that the lock and log files of the running Thunderbird are shared as
    // SQLite means them to be; never "immutable", as the file changes under us.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro";
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(uri.constData(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK) {
        result.problem = QStringLiteral("cannot be opened: %1").arg(db ? lastError(db.get()) : QString());
        return result;
    }
    sqlite3_busy_timeout(db.get(), busyMilliseconds);
    QElapsedTimer timer;
    timer.start();
    sqlite3_progress_handler(db.get(), 1000, stopAfterDeadline, &timer);

    // One read transaction: every table as of the same moment.
    if (sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        result.problem = QStringLiteral("cannot be read: %1").arg(lastError(db.get()));
        return result;
    }
    {
        Statement version = prepare(db.get(), "SELECT version FROM cal_calendar_schema_version LIMIT 1");
        if (!version || sqlite3_step(version.get()) != SQLITE_ROW) {
            result.problem =
                QStringLiteral("not a Thunderbird calendar database (%1)").arg(lastError(db.get()));
            return result;
        }
        result.schemaVersion = sqlite3_column_int(version.get(), 0);
    }
    if (result.schemaVersion < oldestSchemaVersion || result.schemaVersion > newestSchemaVersion) {
        result.outcome = ThunderbirdDatabaseRead::Outcome::refused;
        result.problem = QStringLiteral("schema version %1, which Wendrel does not read (it reads %2 to %3)")
                             .arg(result.schemaVersion)
                             .arg(oldestSchemaVersion)
                             .arg(newestSchemaVersion);
        return result;
    }

    bool complete = true;
    for (const QString& calendarId : calendarIds) {
        ThunderbirdItems items;
        int detailRows = 0;
        complete =
            complete &&
            eachRow(
                db.get(),
                "SELECT id, title, ical_status, flags, event_start, event_start_tz, event_end, "
                "event_end_tz, recurrence_id, recurrence_id_tz, offline_journal "
                "FROM cal_events WHERE cal_id = ?1 LIMIT ?2",
                calendarId, mostEvents, result.cutShort, [&items](sqlite3_stmt* row) {
                    if (integerColumn(row, 10).value_or(0) == offlineDeletedRecord) {
                        return;
                    }
                    ThunderbirdItem item;
                    item.id = textColumn(row, 0).value_or(QString());
                    item.title = textColumn(row, 1);
                    item.status = textColumn(row, 2).value_or(QString());
                    item.flags = integerColumn(row, 3).value_or(0);
                    item.start =
                        ThunderbirdTime{integerColumn(row, 4), textColumn(row, 5).value_or(QString())};
                    item.end = ThunderbirdTime{integerColumn(row, 6), textColumn(row, 7).value_or(QString())};
                    item.recurrenceId =
                        ThunderbirdTime{integerColumn(row, 8), textColumn(row, 9).value_or(QString())};
                    items.addItem(std::move(item));
                });
        const auto detail = [&](const char* sql, auto&& readRow) {
            const int left = mostDetailRows - detailRows;
            complete =
                complete && eachRow(db.get(), sql, calendarId, left, result.cutShort, [&](sqlite3_stmt* row) {
                    ++detailRows;
                    readRow(row);
                });
        };
        detail("SELECT item_id, icalString FROM cal_recurrence WHERE cal_id = ?1 LIMIT ?2",
               [&items](sqlite3_stmt* row) {
                   items.addRecurrence(textColumn(row, 0).value_or(QString()),
                                       textColumn(row, 1).value_or(QString()));
               });
        detail("SELECT item_id, recurrence_id, icalString FROM cal_attendees WHERE cal_id = ?1 LIMIT ?2",
               [&items](sqlite3_stmt* row) {
                   items.addAttendee(textColumn(row, 0).value_or(QString()), integerColumn(row, 1),
                                     textColumn(row, 2).value_or(QString()));
               });
        detail("SELECT item_id, recurrence_id, key, value FROM cal_properties "
               "WHERE cal_id = ?1 AND key IN ('DESCRIPTION', 'LOCATION', 'URL') LIMIT ?2",
               [&items](sqlite3_stmt* row) {
                   if (const auto value = textColumn(row, 3)) {
                       items.addProperty(textColumn(row, 0).value_or(QString()), integerColumn(row, 1),
                                         textColumn(row, 2).value_or(QString()), *value);
                   }
               });
        if (!complete) {
            break;
        }
        if (!items.isEmpty()) {
            result.calendars.insert(calendarId, items.toIcs());
        }
    }
    if (!complete) {
        const bool outOfTime = timer.elapsed() > maximumMilliseconds;
        result.problem = outOfTime ? QStringLiteral("reading took longer than %1 ms").arg(maximumMilliseconds)
                                   : QStringLiteral("cannot be read: %1").arg(lastError(db.get()));
        result.calendars.clear();
        return result;
    }
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    result.outcome = ThunderbirdDatabaseRead::Outcome::read;
    return result;
}

} // namespace ThunderbirdDatabase
