#include "calendar/DemoCalendarStore.h"

#include <cmath>

namespace {

constexpr double minute = 60;

CalendarEvent demoEvent(const QString& identifier, Instant start, double minutes, const QString& title) {
    CalendarEvent event;
    event.identifier = identifier;
    event.start = start;
    event.end = start + minutes * minute;
    event.title = title;
    return event;
}

} // namespace

DemoCalendarStore::DemoCalendarStore(Instant around, QObject* parent)
    : CalendarStore(parent) {
    // Whole seconds, so the demo's times read cleanly.
    const Instant now = Instant::fromSecondsSince1970(std::floor(around.secondsSince1970()));

    CalendarEvent review = demoEvent(QStringLiteral("demo-design-review"), now + 2 * minute, 30,
                                     QStringLiteral("Design review"));
    review.location = QStringLiteral("https://us02web.zoom.us/j/81234567890?pwd=ZGVtbw");
    review.notes = QStringLiteral("Walk through the new onboarding screens.");

    CalendarEvent planning = demoEvent(QStringLiteral("demo-sprint-planning"), now + 40 * minute, 30,
                                       QStringLiteral("Sprint planning"));
    planning.url = QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij"));

    CalendarEvent oneOnOne =
        demoEvent(QStringLiteral("demo-one-on-one"), now + 71 * minute, 25, QStringLiteral("1:1 with Sam"));
    oneOnOne.notes =
        QStringLiteral("Join: https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZGVtbw%40thread.v2/0");

    CalendarEvent lunch =
        demoEvent(QStringLiteral("demo-team-lunch"), now + 120 * minute, 60, QStringLiteral("Team lunch"));
    lunch.location = QStringLiteral("Cafeteria, 2nd floor");

    events_ = {review, planning, oneOnOne, lunch};
}

void DemoCalendarStore::requestAccess(std::function<void(bool granted)> completion) {
    if (completion) {
        completion(true);
    }
}

QList<CalendarEvent> DemoCalendarStore::events(Instant from, Instant to) {
    QList<CalendarEvent> result;
    for (const CalendarEvent& event : events_) {
        if (*event.start<to&& * event.end> from) {
            result.append(event);
        }
    }
    return result;
}
