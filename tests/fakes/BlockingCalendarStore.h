#pragma once

#include "calendar/CalendarStore.h"

#include <QList>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <mutex>

// A calendar store whose every query waits until the test lets it go, as a huge calendar or a slow disk
// would, or until `patience` milliseconds have passed; it answers the events as they were when the query
// began, and records the threads its queries ran on.
class BlockingCalendarStore final : public CalendarStore {
public:
    explicit BlockingCalendarStore(int patience = 5000)
        : patience_(patience) {}

    CalendarAccessStatus accessStatus() const override { return CalendarAccessStatus::fullAccess; }
    void requestAccess(std::function<void(bool granted)> completion) override {
        if (completion) {
            completion(true);
        }
    }
    QList<CalendarEvent> events(Instant, Instant) override {
        QList<CalendarEvent> answer;
        {
            const std::lock_guard lock(mutex_);
            queryThreads_.append(QThread::currentThread());
            ++busy_;
            answer = events_;
        }
        started_.release();
        const bool released = release_.tryAcquire(1, patience_);
        const std::lock_guard lock(mutex_);
        --busy_;
        if (!released) {
            ++timedOut_;
        }
        return answer;
    }

    void setEvents(const QList<CalendarEvent>& events) {
        const std::lock_guard lock(mutex_);
        events_ = events;
    }
    // Lets the query under way (or the next one) answer.
    void releaseOne() { release_.release(); }
    // Waits until a query has begun since the last call.
    bool waitForQuery(int milliseconds = 5000) { return started_.tryAcquire(1, milliseconds); }
    void announceChange() { emit changed(); }

    bool isBusy() const {
        const std::lock_guard lock(mutex_);
        return busy_ > 0;
    }
    QList<QThread*> queryThreads() const {
        const std::lock_guard lock(mutex_);
        return queryThreads_;
    }
    int timedOut() const {
        const std::lock_guard lock(mutex_);
        return timedOut_;
    }

private:
    const int patience_;
    mutable std::mutex mutex_;
    QList<CalendarEvent> events_;
    QList<QThread*> queryThreads_;
    int busy_ = 0;
    int timedOut_ = 0;
    QSemaphore release_;
    QSemaphore started_;
};
