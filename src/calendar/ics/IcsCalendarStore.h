#pragma once

#include "calendar/CalendarStore.h"
#include "calendar/ics/CalendarSource.h"
#include "common/SettingsKeys.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CalendarFeedFetcher;
class IcsCalendar;
class Settings;

// The calendars listed in the setting "calendarSources", read with libical: files, folders of .ics files
// and subscription links, which are fetched in the background into a cache. Files are watched and links
// fetched again every five minutes; either change emits changed(). A source that cannot be read is
// reported once in the log and the others are used.
//
// events() may be called on any thread: it reads, parses and expands there (a large file takes a while),
// from copies of the settings and of the fetcher's answers that this object's thread hands over.
//
// Access is the user's consent (setting "calendarAccessGranted") and at least one readable calendar.
class IcsCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    using Logger = std::function<void(const QString& line)>;

    static constexpr const char* sourcesKey = SettingsKeys::calendarSources;
    static constexpr const char* userAddressesKey = SettingsKeys::calendarUserAddresses;
    static constexpr const char* accessGrantedKey = SettingsKeys::calendarAccessGranted;
    static constexpr int feedRefetchMilliseconds = 5 * 60 * 1000;

    // $XDG_CACHE_HOME/Wendrel/calendars
    static QString defaultCacheFolder();

    IcsCalendarStore(Settings& settings, Logger log, const QString& cacheFolder = defaultCacheFolder(),
                     QObject* parent = nullptr);
    ~IcsCalendarStore() override;

    CalendarAccessStatus accessStatus() const override;
    // Stores the consent, fetches the links and answers, once they have been tried, whether any calendar
    // can be read.
    void requestAccess(std::function<void(bool granted)> completion) override;
    QList<CalendarEvent> events(Instant from, Instant to) override;

    // How many of the listed sources can be read now (a link counts once it has a cached copy).
    int readableSourceCount() const;
    // Fetches every link now; feedsSettled() follows when all have answered or timed out.
    void refreshFeeds();
    bool feedsPending() const;
    void setFeedTimeout(int milliseconds);
    QString cacheFileFor(const CalendarSource& source) const;

signals:
    void feedsSettled();

private:
    struct ParsedFile {
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<const IcsCalendar> calendar;
    };

    QList<CalendarSource> sources() const;
    // The calendar files of a source; empty with a problem text when it cannot be read.
    QStringList filesOf(const CalendarSource& source, QString* problem) const;
    std::shared_ptr<const IcsCalendar> calendarAt(const QString& path, const QString& displayName) const;
    // A link's last good answer when the cache could not hold it.
    std::shared_ptr<const IcsCalendar> memoryCalendar(const CalendarSource& source) const;
    static QString memoryKey(const QUrl& url);
    // Takes the fetcher's reading of a link's new copy as the reading of that copy.
    void adoptParsedCopy(const QUrl& url);
    bool isReadable(const CalendarSource& source) const;
    void reportProblem(const CalendarSource& source, const QString& problem) const;
    // Whether `problem` is news for `key`; it is remembered.
    bool isNewProblem(const QString& key, const QString& problem) const;
    // Writes the line on this object's thread.
    void log(const QString& line) const;
    void readSettings();
    void watchSources();
    void onPathChanged(const QString& path);
    void onSettingChanged(const QString& key);

    Settings& settings_;
    Logger log_;
    Logger threadSafeLog_;
    CalendarFeedFetcher* fetcher_;
    QFileSystemWatcher watcher_;
    QTimer refetchTimer_;
    // Guards what events() shares with this object's thread: the members from here to waitingForFeeds_.
    // Never held while a file is read or parsed.
    mutable std::mutex mutex_;
    QStringList sourceEntries_;
    QStringList userAddresses_;
    // The fetcher's copies that live in memory only, by memoryKey().
    QHash<QString, QByteArray> memoryCopies_;
    mutable QHash<QString, ParsedFile> parsed_;
    mutable QHash<QString, QString> reportedProblems_;
    QList<std::function<void(bool)>> waitingForFeeds_;
};
