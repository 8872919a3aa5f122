/*
 * Holds a command back until the store's links settle by running a local event loop, then tells
 * whether at least one source is readable.
 */
#include "cli/CalendarFeeds.h"

#include "app/Application.h"
#include "cli/Output.h"
#include "calendar/ics/CalendarFeedFetcher.h"
#include "calendar/ics/IcsCalendarStore.h"

#include <QEventLoop>
#include <QTimer>

namespace CalendarFeeds {

void waitFor(IcsCalendarStore& store) {
    // With nothing pending, feedsSettled might not be emitted again, and the loop would then run
    // until the timer.
    if (!store.feedsPending()) {
        return;
    }
    QEventLoop loop;
    QObject::connect(&store, &IcsCalendarStore::feedsSettled, &loop, &QEventLoop::quit);
    // The fetches time out by themselves; this only guards the wait.
    QTimer::singleShot(CalendarFeedFetcher::defaultTimeoutMilliseconds + 5000, &loop, &QEventLoop::quit);
    loop.exec();
}

bool open(Application& app) {
    auto& store = static_cast<IcsCalendarStore&>(app.calendarStore());
    waitFor(store);
    if (store.readableSourceCount() == 0) {
        Output::error(QStringLiteral("wendrel: no calendar could be read"));
        return false;
    }
    return true;
}

} // namespace CalendarFeeds
