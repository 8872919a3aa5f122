#pragma once

#include "calendar/CalendarListing.h"
#include "calendar/CalendarStore.h"
#include "calendar/thunderbird/ThunderbirdCalendarReader.h"

#include <QFileSystemWatcher>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>

class Settings;

// The calendars of the user's Thunderbird profiles, read and never written: the local calendars and the
// offline copies of network calendars from the profiles' databases, named and coloured as Thunderbird
// shows them. The setting "thunderbirdCalendars" switches the store on (it is off until the user chooses
// Thunderbird's calendars); "excludedThunderbirdCalendars" leaves calendars out by their identifier. A
// calendar switched off in Thunderbird is not read.
//
// Reading happens on a thread of its own; events() answers from the last read, and may be called on any
// thread. The profiles' files are watched and looked at every `pollMilliseconds` as well (a running
// Thunderbird writes to the databases' logs), and a change is read again and reported by changed(). The
// user is recognised among attendees by the addresses of the profiles' mail identities and those of
// "calendarUserAddresses".
//
// Access is the user's consent (setting "calendarAccessGranted") and at least one open calendar; until
// the first read, consent counts as access.
class ThunderbirdCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    using Logger = std::function<void(const QString& line)>;

    static constexpr int pollMilliseconds = 2000;
    static constexpr int settleMilliseconds = 300;

    ThunderbirdCalendarStore(Settings& settings, Logger log,
                             const QString& home = ThunderbirdProfiles::homeFromEnvironment(),
                             QObject* parent = nullptr);
    ~ThunderbirdCalendarStore() override;

    CalendarAccessStatus accessStatus() const override;
    // Stores the consent when the store is switched on and answers, once the profiles have been read,
    // whether any calendar is open.
    void requestAccess(std::function<void(bool granted)> completion) override;
    QList<CalendarEvent> events(Instant from, Instant to) override;

    // Every calendar of every profile with whether Wendrel reads it (the settings applied).
    QList<CalendarListing> calendars() const;
    bool isSwitchedOn() const;
    // The profiles have been read since the store started or was switched on.
    bool isSettled() const { return settled_; }

signals:
    // Each time a read has been taken in.
    void settled();

private:
    class Worker;

    void askForRead(bool evenUnchanged);
    void receive(int generation, const ThunderbirdSnapshot& snapshot);
    void onSettingChanged(const QString& key);
    bool hasOpenCalendar() const;
    void logOnce(const QString& line);
    void readSettings();
    // The listings of `snapshot` with the settings applied.
    static QList<CalendarListing> listingsOf(const ThunderbirdSnapshot& snapshot, bool switchedOn,
                                             const QStringList& excluded);

    Settings& settings_;
    Logger log_;
    QString home_;
    QThread thread_;
    Worker* worker_ = nullptr;
    int generation_ = 0;
    bool settled_ = false;
    // Guards what events() reads: the last read and copies of the settings it applies.
    mutable std::mutex mutex_;
    ThunderbirdSnapshot snapshot_;
    bool switchedOn_ = false;
    QStringList excluded_;
    QStringList userAddresses_;
    QSet<QString> reported_;
    QFileSystemWatcher watcher_;
    QTimer pollTimer_;
    QTimer settleTimer_;
    QList<std::function<void(bool)>> waitingForAccess_;
};
