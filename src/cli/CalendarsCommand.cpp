#include "app/Application.h"
#include "calendar/CalendarListing.h"
#include "calendar/CalendarMonitor.h"
#include "calendar/CombinedCalendarStore.h"
#include "calendar/ics/CalendarSource.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "calendar/thunderbird/ThunderbirdCalendarStore.h"
#include "cli/CalendarFeeds.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/DesktopCalendars.h"
#include "cli/Output.h"
#include "cli/SharedOptions.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "platform/linux/EdsCalendarStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

struct CalendarsOptions {
    bool json = false;
};

ParsedOptions<CalendarsOptions> parseOptions(const CommandArguments& arguments) {
    return CalendarsOptions{arguments.isSet(QStringLiteral("json"))};
}

// A file under the home folder is shown from "~"; a link keeps only its host and file name.
QString shownName(const CalendarSource& source) {
    if (source.kind == CalendarSource::Kind::link) {
        return source.displayName;
    }
    const QString home = QDir::homePath();
    if (source.path.startsWith(home + QLatin1Char('/'))) {
        return QLatin1Char('~') + source.path.mid(home.size());
    }
    return source.path;
}

// Whether one calendar file, folder or link can be read now, asked of a store that lists it alone and
// fetches nothing (links are read from the copy the main store has just fetched); a problem is the store's
// own wording.
CalendarListing fileListing(const CalendarSource& source, bool switchedOn) {
    CalendarListing listing;
    listing.origin = source.kind == CalendarSource::Kind::link ? CalendarListing::Origin::link
                                                               : CalendarListing::Origin::file;
    listing.name = shownName(source);
    listing.included = switchedOn;
    QString problem;
    MemorySettings alone;
    alone.setCalendarSources(
        {source.kind == CalendarSource::Kind::link ? source.url.toString() : source.path});
    const IcsCalendarStore probe(alone, [&problem](const QString& line) { problem = line; });
    if (probe.readableSourceCount() > 0) {
        listing.state = CalendarListing::State::open;
    } else {
        listing.state = CalendarListing::State::failed;
        const QString prefix = QStringLiteral("Wendrel: calendar %1: ").arg(source.displayName);
        listing.problem = problem.startsWith(prefix)                  ? problem.mid(prefix.size())
                          : source.kind == CalendarSource::Kind::link ? QStringLiteral("not fetched")
                                                                      : QStringLiteral("no calendar in it");
    }
    return listing;
}

QList<CalendarListing> listCalendars(Application& app) {
    QList<CalendarListing> listings;
    const Instant now = app.clock().now();
    DesktopCalendars::open(app, now);
    auto& combined = static_cast<CombinedCalendarStore&>(app.calendarStore());
    if (auto* desktop = combined.find<EdsCalendarStore>()) {
        listings.append(desktop->calendars());
    }
    if (auto* thunderbird = combined.find<ThunderbirdCalendarStore>()) {
        // Listed whether switched on or not, so that the user sees what switching on would read.
        DesktopCalendars::waitFor(*thunderbird);
        listings.append(thunderbird->calendars());
    }
    for (const QString& entry : app.settings().calendarSources()) {
        if (const auto source = CalendarSource::fromSetting(entry)) {
            listings.append(fileListing(*source, true));
        }
    }
    return listings;
}

QString stateText(const CalendarListing& listing) {
    const QString state = CalendarListing::stateName(listing.state);
    return listing.problem.isEmpty() ? state : state + QStringLiteral(": ") + listing.problem;
}

void printText(const QList<CalendarListing>& listings, bool desktopSwitchedOn, bool thunderbirdSwitchedOn) {
    if (!desktopSwitchedOn) {
        Output::line(
            QStringLiteral("The desktop's calendars are not read (setting desktopCalendars is off)."));
    }
    const bool thunderbirdFound =
        std::any_of(listings.cbegin(), listings.cend(), [](const CalendarListing& listing) {
            return listing.origin == CalendarListing::Origin::thunderbird;
        });
    if (thunderbirdFound && !thunderbirdSwitchedOn) {
        Output::line(
            QStringLiteral("Thunderbird's calendars are not read (setting thunderbirdCalendars is "
                           "off; `wendrel settings set thunderbirdCalendars true` switches it on)."));
    }
    if (listings.isEmpty()) {
        Output::line(
            QStringLiteral("No calendar found. Connect an account in Online Accounts, or add a calendar "
                           "file or link (setting calendarSources)."));
        return;
    }
    qsizetype sourceWidth = 6;
    qsizetype nameWidth = 8;
    const auto sourceOf = [](const CalendarListing& listing) {
        return listing.origin == CalendarListing::Origin::desktop ||
                       listing.origin == CalendarListing::Origin::thunderbird
                   ? listing.account
                   : CalendarListing::originName(listing.origin);
    };
    for (const CalendarListing& listing : listings) {
        sourceWidth = std::max(sourceWidth, sourceOf(listing).size());
        nameWidth = std::max(nameWidth, listing.name.size());
    }
    Output::line(QStringLiteral("%1  %2  %3  %4")
                     .arg(QStringLiteral("SOURCE").leftJustified(sourceWidth),
                          QStringLiteral("CALENDAR").leftJustified(nameWidth), QStringLiteral("INCLUDED"),
                          QStringLiteral("STATE")));
    for (const CalendarListing& listing : listings) {
        Output::line(
            QStringLiteral("%1  %2  %3  %4")
                .arg(sourceOf(listing).leftJustified(sourceWidth), listing.name.leftJustified(nameWidth),
                     (listing.included ? QStringLiteral("yes") : QStringLiteral("no")).leftJustified(8),
                     stateText(listing)));
    }
}

QJsonArray listingsJson(const QList<CalendarListing>& listings) {
    QJsonArray array;
    for (const CalendarListing& listing : listings) {
        array.append(QJsonObject{
            {QStringLiteral("origin"), CalendarListing::originName(listing.origin)},
            {QStringLiteral("account"),
             listing.account.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(listing.account)},
            {QStringLiteral("identifier"),
             listing.identifier.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(listing.identifier)},
            {QStringLiteral("color"),
             listing.color.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(listing.color)},
            {QStringLiteral("name"), listing.name},
            {QStringLiteral("included"), listing.included},
            {QStringLiteral("state"), CalendarListing::stateName(listing.state)},
            {QStringLiteral("problem"),
             listing.problem.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(listing.problem)},
        });
    }
    return array;
}

int runCalendars(const CalendarsOptions& options) {
    Application user(ApplicationParts::desktop());
    const QStringList sources = user.settings().calendarSources();
    const QStringList addresses = user.settings().calendarUserAddresses();
    const bool desktopSwitchedOn = user.settings().desktopCalendars();
    const QStringList excluded = user.settings().excludedDesktopCalendars();
    const bool thunderbirdSwitchedOn = user.settings().thunderbirdCalendars();
    const QStringList excludedThunderbird = user.settings().excludedThunderbirdCalendars();
    ApplicationParts parts = ApplicationParts::desktop();
    parts.settings = [sources, addresses, desktopSwitchedOn, excluded, thunderbirdSwitchedOn,
                      excludedThunderbird] {
        auto settings = std::make_unique<MemorySettings>();
        settings->setCalendarSources(sources);
        settings->setCalendarUserAddresses(addresses);
        settings->setDesktopCalendars(desktopSwitchedOn);
        settings->setExcludedDesktopCalendars(excluded);
        settings->setThunderbirdCalendars(thunderbirdSwitchedOn);
        settings->setExcludedThunderbirdCalendars(excludedThunderbird);
        // Listing the calendars is what the user asked for: the links are fetched to say whether they work.
        settings->setCalendarAccessGranted(true);
        return settings;
    };
    parts.calendarStore = [](Settings& settings, SystemServices&) {
        return DesktopCalendars::store(settings);
    };
    Application app(std::move(parts));
    const QList<CalendarListing> listings = listCalendars(app);
    if (options.json) {
        Output::json(
            QJsonDocument(QJsonObject{{QStringLiteral("desktopCalendars"), desktopSwitchedOn},
                                      {QStringLiteral("thunderbirdCalendars"), thunderbirdSwitchedOn},
                                      {QStringLiteral("calendars"), listingsJson(listings)}}));
    } else {
        printText(listings, desktopSwitchedOn, thunderbirdSwitchedOn);
    }
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("calendars"),
    .usage = QStringLiteral("calendars [--json]"),
    .summary = QStringLiteral(
        "Lists every calendar Wendrel can read: the desktop's calendars (Evolution Data Server, with the "
        "accounts of Online Accounts) by account and name, Thunderbird's calendars by profile and name, and "
        "the calendar files and links of the setting calendarSources (a link by its host and file name "
        "only), each with whether it is included and "
        "whether it could be read."),
    .options = {SharedOptions::json()},
    .prepare = CommandLine::parseThenRun(parseOptions, runCalendars),
}};

} // namespace
