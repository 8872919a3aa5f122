#pragma once

#include "calendar/CalendarEvent.h"
#include "common/Instant.h"

#include <QList>
#include <QObject>
#include <functional>

// Whether the program may read the user's calendars.
enum class CalendarAccessStatus { notDetermined, denied, fullAccess };

// The calendars the monitor reads: the access status, a request for access, the single occurrences of a
// time window over all calendars, and a signal whenever calendar data changes.
class CalendarStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CalendarStore() override = default;

    virtual CalendarAccessStatus accessStatus() const = 0;
    // Asks for access; the completion receives whether it was granted. It may be called later, and on
    // another thread.
    virtual void requestAccess(std::function<void(bool granted)> completion) = 0;
    // Every occurrence that overlaps [from, to], recurring events expanded, in the store's order. It may
    // take a while (files read and parsed, rules expanded), so the tray program calls it on a reader's
    // thread (CalendarReader), while the store's own thread goes on changing its state: it must be safe to
    // call on any thread, also while another call runs, and reaches what the store's thread changes only
    // under a lock; it writes its log lines on the store's thread. The store outlives every call.
    virtual QList<CalendarEvent> events(Instant from, Instant to) = 0;

signals:
    void changed();
};
