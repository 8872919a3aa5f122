#include "cli/DesktopCalendars.h"

#include "app/Application.h"
#include "calendar/CalendarMonitor.h"
#include "calendar/CombinedCalendarStore.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "calendar/thunderbird/ThunderbirdCalendarStore.h"
#include "cli/CalendarFeeds.h"
#include "cli/Output.h"
#include "common/Settings.h"
#include "platform/linux/EdsCalendarStore.h"

#include <QEventLoop>
#include <QTimer>

namespace DesktopCalendars {

std::unique_ptr<CalendarStore> store(Settings& settings) {
    const auto log = [](const QString& line) { Output::error(line); };
    std::vector<std::unique_ptr<CalendarStore>> stores;
    stores.push_back(std::make_unique<EdsCalendarStore>(settings, log));
    stores.push_back(std::make_unique<ThunderbirdCalendarStore>(settings, log));
    stores.push_back(std::make_unique<IcsCalendarStore>(settings, log));
    return std::make_unique<CombinedCalendarStore>(std::move(stores));
}

void waitFor(EdsCalendarStore& store, Instant from, Instant to) {
    store.events(from, to);
    if (store.hasRead(from, to)) {
        return;
    }
    QEventLoop loop;
    QObject::connect(&store, &EdsCalendarStore::settled, &loop, [&] {
        if (store.hasRead(from, to)) {
            loop.quit();
        }
    });
    QTimer::singleShot(waitMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitFor(ThunderbirdCalendarStore& store) {
    if (store.isSettled()) {
        return;
    }
    QEventLoop loop;
    QObject::connect(&store, &ThunderbirdCalendarStore::settled, &loop, &QEventLoop::quit);
    QTimer::singleShot(waitMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool open(Application& app, Instant now) {
    auto* combined = qobject_cast<CombinedCalendarStore*>(&app.calendarStore());
    auto* files = combined != nullptr ? combined->find<IcsCalendarStore>()
                                      : qobject_cast<IcsCalendarStore*>(&app.calendarStore());
    auto* desktop = combined != nullptr ? combined->find<EdsCalendarStore>() : nullptr;
    auto* thunderbird = combined != nullptr ? combined->find<ThunderbirdCalendarStore>() : nullptr;
    bool readable = false;
    if (files != nullptr) {
        CalendarFeeds::waitFor(*files);
        readable = files->readableSourceCount() > 0;
    }
    if (desktop != nullptr && desktop->isSwitchedOn()) {
        waitFor(*desktop, now - CalendarMonitor::fetchBefore, now + CalendarMonitor::fetchAfter);
        for (const CalendarListing& calendar : desktop->calendars()) {
            readable = readable || calendar.state == CalendarListing::State::open;
        }
    }
    if (thunderbird != nullptr && thunderbird->isSwitchedOn()) {
        waitFor(*thunderbird);
        for (const CalendarListing& calendar : thunderbird->calendars()) {
            readable = readable || (calendar.included && calendar.state == CalendarListing::State::open);
        }
    }
    if (readable) {
        return true;
    }
    const bool listed = files != nullptr && !app.settings().calendarSources().isEmpty();
    Output::error(listed ? QStringLiteral("wendrel: no calendar could be read")
                         : QStringLiteral("wendrel: no calendar to read; connect an account in Online "
                                          "Accounts, give --calendar SOURCE, list sources in the setting "
                                          "calendarSources, or try --demo"));
    return false;
}

} // namespace DesktopCalendars
