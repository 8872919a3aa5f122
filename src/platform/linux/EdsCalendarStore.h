#pragma once

#include "calendar/CalendarListing.h"
#include "calendar/CalendarStore.h"
#include "common/SettingsKeys.h"
#include "platform/linux/EdsSnapshot.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class EdsSession;
class GlibWorkerThread;
class Settings;

// The desktop's calendars from Evolution Data Server, which also carries the accounts of GNOME Online
// Accounts: the calendars that are enabled and selected, their occurrences as the server expands them, and
// changed() when one of them or the list of calendars changes, at most once a second.
//
// Nothing here waits on the server: the registry, the clients and their queries live on a thread of their
// own, and events() answers from the occurrences that thread last read, on any thread. Only switching the
// store off (and destroying it) waits, for a call to the server that is under way. A window not read yet is
// asked for, a little wider than asked, and changed() follows once it has been read. The setting
// "desktopCalendars" switches the store off and on; "excludedDesktopCalendars" leaves calendars out by
// their source UID, without touching the desktop's own selection.
//
// Access is the user's consent (setting "calendarAccessGranted") and at least one open calendar. Until
// the server has answered, consent counts as access, so that a start of the program never waits for it.
class EdsCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    using Logger = std::function<void(const QString& line)>;

    // What is read beyond the window asked for, so that the next windows, a little later, are read already.
    static constexpr double readBefore = 6 * 3600;
    static constexpr double readAfter = 24 * 3600;
    // A window ending closer than this to the end of what was read has the next stretch read ahead.
    static constexpr double readAheadMargin = 6 * 3600;
    static constexpr int changedIntervalMilliseconds = 1000;

    EdsCalendarStore(Settings& settings, Logger log, QObject* parent = nullptr);
    ~EdsCalendarStore() override;

    CalendarAccessStatus accessStatus() const override;
    // Stores the consent and answers, once the server has listed and opened its calendars, whether any
    // calendar is open.
    void requestAccess(std::function<void(bool granted)> completion) override;
    QList<CalendarEvent> events(Instant from, Instant to) override;

    // Every calendar of the server, included or not; empty while switched off or without a server.
    QList<CalendarListing> calendars() const;
    bool isSwitchedOn() const;
    // The server has answered (or is missing) and, when a window was asked for, it has been read.
    bool isSettled() const;
    // Whether the occurrences of [from, to] have been read.
    bool hasRead(Instant from, Instant to) const;

signals:
    // Each time the store becomes settled.
    void settled();

private:
    void start();
    void stop();
    void receive(int generation, const EdsSnapshot& snapshot);
    void askFor(const EdsWindow& window);
    void noteChange();
    void answerWaitingRequests();
    void onSettingChanged(const QString& key);

    Settings& settings_;
    Logger log_;
    // Guards what events() reads and changes: the worker, the snapshot and the window asked for. Never
    // held while the worker is stopped.
    mutable std::mutex mutex_;
    std::unique_ptr<GlibWorkerThread> worker_;
    // Made, used and destroyed on the worker thread only.
    EdsSession* session_ = nullptr;
    // Which start of the worker a snapshot comes from; those of an earlier one are dropped.
    int generation_ = 0;
    EdsSnapshot snapshot_;
    std::optional<EdsWindow> askedFor_;
    QList<std::function<void(bool)>> waitingForAccess_;
    QElapsedTimer sinceChanged_;
    QTimer changedTimer_;
};
