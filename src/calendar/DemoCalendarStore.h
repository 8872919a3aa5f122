#pragma once

#include "calendar/CalendarStore.h"

// A small built-in calendar placed around a given moment, so that a newcomer sees every alert level: a
// Zoom meeting two minutes later, a back-to-back pair, and an in-person meeting.
class DemoCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    explicit DemoCalendarStore(Instant around, QObject* parent = nullptr);

    CalendarAccessStatus accessStatus() const override { return CalendarAccessStatus::fullAccess; }
    void requestAccess(std::function<void(bool granted)> completion) override;
    QList<CalendarEvent> events(Instant from, Instant to) override;

private:
    QList<CalendarEvent> events_;
};
