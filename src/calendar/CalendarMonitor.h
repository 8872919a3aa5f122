#pragma once

#include "calendar/AlertDecision.h"
#include "calendar/CalendarStore.h"
#include "calendar/Meeting.h"
#include "common/Clock.h"
#include "common/Instant.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

class CalendarReader;

// The single source of truth for what is happening now: keeps the sorted meetings around the present
// moment, decides which alert level applies to which meeting, and remembers the user's acknowledgements
// and snoozes for as long as the program runs. Every operation runs on the main thread.
//
// The store is read where the monitor is asked (a command waits for its calendars) until
// readInBackground() hands the reading to a reader's thread, as the tray program does: then a refresh only
// asks for a read, the meetings stay those of the last answer until the next arrives, and
// meetingsChanged() follows each answer.
class CalendarMonitor : public QObject {
    Q_OBJECT
public:
    // Seconds.
    static constexpr double warningLead = 120;
    static constexpr double criticalWindow = 600;
    static constexpr double wrapUpLead = 300;
    static constexpr double backToBackGap = 120;
    static constexpr double snoozeDuration = 120;
    // The calendar is read again only when strictly more than this has passed since the last read.
    static constexpr double refetchInterval = 30;
    static constexpr double fetchBefore = 8 * 3600;
    static constexpr double fetchAfter = 24 * 3600;

    // The store and the clock must outlive the monitor. The clock only supplies "now" where an operation
    // lets the caller leave it out.
    CalendarMonitor(CalendarStore& store, const Clock& clock, QObject* parent = nullptr);

    // Reads the store's access status; true exactly when it is full access.
    bool checkExistingAccess();
    // Asks the store for access; hasAccess and then the completion receive the answer on this object's
    // thread.
    void requestAccess(std::function<void(bool granted)> completion);
    bool hasAccess() const { return hasAccess_; }

    AlertDecision evaluate(Instant now, bool includeSnoozed = false);
    // The meetings that start strictly after now, in start order, acknowledged and snoozed ones included.
    QList<Meeting> upcomingMeetings(Instant now);

    // Silences the meeting's alerts until `until`, or for snoozeDuration from now.
    void snooze(const Meeting& meeting, std::optional<Instant> until = std::nullopt,
                std::optional<Instant> now = std::nullopt);
    // critical acknowledges every level, so the meeting never alerts again.
    void acknowledge(const Meeting& meeting, AlertLevel level);

    bool isSnoozed(const Meeting& meeting, Instant now) const;
    // The meeting that follows, at most backToBackGap after its end, a meeting ending within wrapUpLead.
    std::optional<Meeting> backToBackNext(Instant now) const;
    void refreshIfNeeded(Instant now);
    // The further hosts of meeting services (the setting meetingLinkHosts) that links are looked for on;
    // a change reads the calendar again at the next refresh.
    void setFurtherLinkHosts(MeetingLinkHosts hosts);

    // From now on the store is read on `reader`'s thread, one read at a time: requests made while one is
    // under way become one read when it ends, and an answer never replaces the meetings of a newer one.
    // The reader must outlive the monitor.
    void readInBackground(CalendarReader& reader);
    // A read on the reader's thread is under way.
    bool isReading() const { return reading_; }

    const QList<Meeting>& meetings() const { return meetings_; }
    Instant lastFetch() const { return lastFetch_; }

    // Keeps the events that are meetings and turns them into meetings sorted by start (stable).
    static QList<Meeting> meetingsFromEvents(const QList<CalendarEvent>& events,
                                             const MeetingLinkHosts& furtherLinkHosts = {});

signals:
    // The meetings of a read in the background have arrived.
    void meetingsChanged();

private:
    void fetch(Instant now);
    void readNow(Instant now);
    void receive(int generation, QList<Meeting> meetings);

    CalendarStore& store_;
    const Clock& clock_;
    QList<Meeting> meetings_;
    Instant lastFetch_ = Instant::distantPast();
    QSet<QString> acknowledgedWarning_;
    QSet<QString> acknowledgedCritical_;
    QSet<QString> acknowledgedWrapUp_;
    QHash<QString, Instant> snoozedUntil_;
    bool hasAccess_ = false;
    MeetingLinkHosts furtherLinkHosts_;
    CalendarReader* reader_ = nullptr;
    bool reading_ = false;
    // The moment of the latest refresh asked for while a read was under way.
    std::optional<Instant> waitingRead_;
    // Counts the reads asked for; the meetings held come from read `shownGeneration_`.
    int requestedGeneration_ = 0;
    int shownGeneration_ = 0;
};
