#pragma once

#include "calendar/CalendarStore.h"

#include <QList>
#include <functional>
#include <utility>

// A calendar store whose events, access status and answers are set by the test; records every query.
class FakeCalendarStore final : public CalendarStore {
public:
    struct Query {
        Instant from;
        Instant to;
    };

    CalendarAccessStatus accessStatus() const override { return status; }
    void requestAccess(std::function<void(bool granted)> completion) override {
        pendingCompletion = std::move(completion);
        if (answerAtOnce) {
            answer(grantOnRequest);
        }
    }
    QList<CalendarEvent> events(Instant from, Instant to) override {
        queries.append({from, to});
        return storedEvents;
    }

    // Delivers the answer to the last access request, as the platform would.
    void answer(bool granted) {
        if (pendingCompletion) {
            auto completion = std::exchange(pendingCompletion, nullptr);
            completion(granted);
        }
    }
    void announceChange() { emit changed(); }

    CalendarAccessStatus status = CalendarAccessStatus::fullAccess;
    bool answerAtOnce = true;
    bool grantOnRequest = true;
    QList<CalendarEvent> storedEvents;
    QList<Query> queries;
    std::function<void(bool)> pendingCompletion;
};
