#include "calendar/CalendarMonitor.h"

#include "calendar/CalendarReader.h"
#include "calendar/JoinLink.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>

namespace {

bool isMeeting(const CalendarEvent& event) {
    if (!event.start || !event.end || event.isAllDay || event.status == EventStatus::cancelled) {
        return false;
    }
    if (event.attendees) {
        for (const CalendarAttendee& attendee : *event.attendees) {
            if (attendee.isCurrentUser && attendee.status == ParticipantStatus::declined) {
                return false;
            }
        }
    }
    return true;
}

Meeting meetingFromEvent(const CalendarEvent& event, const MeetingLinkHosts& furtherLinkHosts) {
    std::optional<QString> url;
    if (event.url) {
        url = event.url->toString(QUrl::FullyEncoded);
    }
    return Meeting{
        Meeting::makeKey(event.identifier, *event.start),
        event.title.value_or(QString::fromLatin1(Meeting::untitledTitle)),
        *event.start,
        *event.end,
        JoinLink::find({url, event.location, event.notes}, furtherLinkHosts),
    };
}

} // namespace

CalendarMonitor::CalendarMonitor(CalendarStore& store, const Clock& clock, QObject* parent)
    : QObject(parent)
    , store_(store)
    , clock_(clock) {
    // The connection ends with either object, so a change after the monitor is gone does nothing.
    connect(&store_, &CalendarStore::changed, this, [this] { lastFetch_ = Instant::distantPast(); });
}

bool CalendarMonitor::checkExistingAccess() {
    hasAccess_ = store_.accessStatus() == CalendarAccessStatus::fullAccess;
    return hasAccess_;
}

void CalendarMonitor::requestAccess(std::function<void(bool granted)> completion) {
    QPointer<CalendarMonitor> self(this);
    store_.requestAccess([self, completion = std::move(completion)](bool granted) {
        if (self.isNull()) {
            return;
        }
        // The answer may arrive on another thread; state changes only on the monitor's own thread.
        QMetaObject::invokeMethod(
            self.data(),
            [self, completion, granted] {
                CalendarMonitor* monitor = self.data();
                if (monitor == nullptr) {
                    return;
                }
                monitor->hasAccess_ = granted;
                if (completion) {
                    completion(granted);
                }
            },
            Qt::AutoConnection);
    });
}

void CalendarMonitor::refreshIfNeeded(Instant now) {
    if (!hasAccess_) {
        return;
    }
    if (now - lastFetch_ <= refetchInterval) {
        return;
    }
    lastFetch_ = now;
    fetch(now);
}

void CalendarMonitor::fetch(Instant now) {
    if (reader_ == nullptr) {
        meetings_ = meetingsFromEvents(store_.events(now - fetchBefore, now + fetchAfter), furtherLinkHosts_);
        return;
    }
    if (reading_) {
        waitingRead_ = now;
        return;
    }
    readNow(now);
}

void CalendarMonitor::readInBackground(CalendarReader& reader) {
    reader_ = &reader;
}

void CalendarMonitor::readNow(Instant now) {
    reading_ = true;
    const int generation = ++requestedGeneration_;
    const Instant from = now - fetchBefore;
    const Instant to = now + fetchAfter;
    reader_->read<QList<Meeting>>(
        this,
        [from, to, hosts = furtherLinkHosts_](CalendarStore& store) {
            return meetingsFromEvents(store.events(from, to), hosts);
        },
        [this, generation](QList<Meeting> meetings) { receive(generation, std::move(meetings)); });
}

void CalendarMonitor::receive(int generation, QList<Meeting> meetings) {
    reading_ = false;
    if (generation > shownGeneration_) {
        shownGeneration_ = generation;
        meetings_ = std::move(meetings);
    }
    if (const std::optional<Instant> waiting = std::exchange(waitingRead_, std::nullopt)) {
        readNow(*waiting);
    }
    emit meetingsChanged();
}

void CalendarMonitor::setFurtherLinkHosts(MeetingLinkHosts hosts) {
    if (hosts == furtherLinkHosts_) {
        return;
    }
    furtherLinkHosts_ = std::move(hosts);
    lastFetch_ = Instant::distantPast();
}

QList<Meeting> CalendarMonitor::meetingsFromEvents(const QList<CalendarEvent>& events,
                                                   const MeetingLinkHosts& furtherLinkHosts) {
    QList<Meeting> result;
    result.reserve(events.size());
    QHash<QString, int> keyCounts;
    for (const CalendarEvent& event : events) {
        if (isMeeting(event)) {
            result.append(meetingFromEvent(event, furtherLinkHosts));
            ++keyCounts[result.last().key];
        }
    }
    // Two events under one UID and start (a broken feed) are told apart by their titles, so that snoozing,
    // joining and the log keep to the one meant.
    for (Meeting& meeting : result) {
        if (keyCounts.value(meeting.key) > 1) {
            meeting.key += QLatin1Char('|') + meeting.title;
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const Meeting& a, const Meeting& b) { return a.start < b.start; });
    return result;
}

bool CalendarMonitor::isSnoozed(const Meeting& meeting, Instant now) const {
    const auto found = snoozedUntil_.constFind(meeting.key);
    return found != snoozedUntil_.constEnd() && *found > now;
}

std::optional<Meeting> CalendarMonitor::backToBackNext(Instant now) const {
    for (const Meeting& current : meetings_) {
        const bool inProgress = current.start <= now && now < current.end;
        if (!inProgress || current.end - now > wrapUpLead) {
            continue;
        }
        for (const Meeting& next : meetings_) {
            if (next.start > current.start && next.start > now && next.start - current.end <= backToBackGap) {
                return next;
            }
        }
    }
    return std::nullopt;
}

AlertDecision CalendarMonitor::evaluate(Instant now, bool includeSnoozed) {
    refreshIfNeeded(now);

    for (const Meeting& meeting : meetings_) {
        if (!includeSnoozed && isSnoozed(meeting, now)) {
            continue;
        }
        const double untilStart = meeting.start - now;
        if (untilStart <= 0 && untilStart > -criticalWindow && !acknowledgedCritical_.contains(meeting.key)) {
            return {AlertLevel::critical, meeting};
        }
    }
    for (const Meeting& meeting : meetings_) {
        if (!includeSnoozed && isSnoozed(meeting, now)) {
            continue;
        }
        const double untilStart = meeting.start - now;
        if (untilStart > 0 && untilStart <= warningLead && !acknowledgedWarning_.contains(meeting.key)) {
            return {AlertLevel::warning, meeting};
        }
    }
    const std::optional<Meeting> next = backToBackNext(now);
    if (!next || acknowledgedWrapUp_.contains(next->key) || (!includeSnoozed && isSnoozed(*next, now))) {
        return {};
    }
    return {AlertLevel::wrapUp, next};
}

QList<Meeting> CalendarMonitor::upcomingMeetings(Instant now) {
    refreshIfNeeded(now);
    QList<Meeting> result;
    for (const Meeting& meeting : meetings_) {
        if (meeting.start > now) {
            result.append(meeting);
        }
    }
    return result;
}

void CalendarMonitor::snooze(const Meeting& meeting, std::optional<Instant> until,
                             std::optional<Instant> now) {
    snoozedUntil_.insert(meeting.key, until.value_or(now.value_or(clock_.now()) + snoozeDuration));
}

void CalendarMonitor::acknowledge(const Meeting& meeting, AlertLevel level) {
    switch (level) {
    case AlertLevel::none:
        break;
    case AlertLevel::warning:
        acknowledgedWarning_.insert(meeting.key);
        break;
    case AlertLevel::critical:
        acknowledgedCritical_.insert(meeting.key);
        acknowledgedWarning_.insert(meeting.key);
        acknowledgedWrapUp_.insert(meeting.key);
        break;
    case AlertLevel::wrapUp:
        acknowledgedWrapUp_.insert(meeting.key);
        break;
    }
}
