#pragma once

#include "calendar/Meeting.h"
#include "common/Instant.h"
#include "punctuality/PunctualityReport.h"
#include "punctuality/ReportCalendar.h"
#include "punctuality/ReportPeriod.h"
#include "punctuality/TimelinessRecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class SystemServices;

// The log of every meeting that came into its alert window and of when the user joined it, kept in
// memory and in "punctuality.csv" in the data folder, which is rewritten atomically on every change.
// Records are never removed; a record's title and start never change, and its join time is set once.
// The daily and weekly reports are computed from the records.
class TimelinessTracker : public QObject {
    Q_OBJECT
public:
    using Record = TimelinessRecord;

    // A join at most this many seconds after the start counts as on time.
    static constexpr double onTimeGrace = 60.0;
    static constexpr const char* logFileName = "punctuality.csv";
    static constexpr const char* legacyFileName = "timeliness.json";
    static constexpr const char* csvHeader = "key,title,start,joined_at,delay_seconds";
    // When the loaded log held rows that could not be read, the first save keeps the original file
    // beside the new one as "punctuality-unreadable-rows.csv" (or "…-2.csv", "…-3.csv" when taken).
    static constexpr const char* keptLogBaseName = "punctuality-unreadable-rows";
    // The largest log that is read: far above years of meetings (a row is about 100 bytes). A larger
    // log is not read; the first save moves it aside as "punctuality-too-large.csv" (or "…-2.csv", …)
    // and starts a new log, so nothing in it is overwritten.
    static constexpr qint64 maximumLogBytes = 64 * 1024 * 1024;
    static constexpr const char* oversizedLogBaseName = "punctuality-too-large";

    // Creates the data folder when missing (ignoring failure) and loads the log from it. `services`
    // receives the one log line written when a log file is kept aside.
    TimelinessTracker(const QString& directory, SystemServices& services, QObject* parent = nullptr);
    // The same with another size limit for the log.
    TimelinessTracker(const QString& directory, SystemServices& services, qint64 logSizeLimit,
                      QObject* parent = nullptr);

    const QString& directory() const { return directory_; }
    const QHash<QString, Record>& records() const { return records_; }

    // Records the meeting once; later calls for the same key change nothing.
    void track(const Meeting& meeting);
    // Records the first join of the meeting, creating its record when it was never tracked.
    void markJoined(const Meeting& meeting, Instant date);

    static QList<QStringList> parseCSV(QStringView text);
    // The full text of the log file for the given records.
    static QString csvText(const QHash<QString, Record>& records);

    // The report calendar in the current time zone and locale.
    static ReportCalendar calendar();
    // Sorted starts of the periods that hold at least one record.
    std::vector<Instant> trackedPeriods(ReportPeriod period) const;
    PunctualityReport report(ReportPeriod period, Instant containing, bool scheduled) const;
    // The scheduled daily report of the latest day before the day of `before` that holds records.
    std::optional<PunctualityReport> latestDailyReport(Instant before) const;

private:
    // The records of a log file and how many of its rows could not be read (or held bytes that are not
    // UTF-8, or repeated a key).
    struct LogContents {
        QHash<QString, Record> records;
        int unreadableRows = 0;
    };
    static LogContents readLog(const QByteArray& bytes);
    void load();
    bool save();
    // Moves the records of the legacy JSON file into a new log. The legacy file is kept, with a log line
    // saying why, when it cannot be read, is over the size limit, would make a log over it, or when the
    // written log does not read back as the same records.
    void migrateFromJSON();
    // Keeps the log that is about to be replaced under a free name beside it; false when that failed.
    bool keepUnreadableLog();
    // Moves the log over the size limit aside under a free name; false when that failed.
    bool setAsideOversizedLog();
    // "BASE.csv" beside the log, else "BASE-2.csv", "BASE-3.csv", … whichever is free.
    QString freeKeptPath(const char* baseName) const;

    QString filePath(const char* name) const;

    QString directory_;
    SystemServices& services_;
    qint64 maximumLogBytes_;
    QHash<QString, Record> records_;
    // What the loaded file held that a save would lose or change: rows that could not be read (or held
    // bytes that are not UTF-8, or repeated a key), or the whole file when it could not be opened. Cleared
    // once the file has been kept aside.
    int unreadableRows_ = 0;
    bool unreadableFile_ = false;
    // The log was larger than maximumLogBytes_ and was not read.
    bool oversizedFile_ = false;
};
