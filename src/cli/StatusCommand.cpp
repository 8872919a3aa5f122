#include "app/Application.h"
#include "calendar/CalendarMonitor.h"
#include "calendar/DemoCalendarStore.h"
#include "cli/CalendarFeeds.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/JsonFormat.h"
#include "cli/Output.h"
#include "cli/SharedOptions.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "calendar/ics/IcsCalendarStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <memory>

namespace {

struct StatusOptions {
    QStringList sources;
    std::optional<Instant> at;
    bool json = false;
    bool demo = false;
};

ParsedOptions<StatusOptions> parseOptions(const CommandArguments& arguments) {
    StatusOptions options;
    options.json = arguments.isSet(QStringLiteral("json"));
    options.demo = arguments.isSet(QStringLiteral("demo"));
    if (auto error = SharedOptions::readCalendars(arguments, options.sources)) {
        return *error;
    }
    if (auto error = SharedOptions::readAt(arguments, options.at)) {
        return *error;
    }
    if (options.demo && !options.sources.isEmpty()) {
        return UsageError::cannotCombine(QStringLiteral("--demo"), QStringLiteral("--calendar"));
    }
    return options;
}

QString clockTime(Instant instant, Instant now) {
    const QDateTime local = instant.toDateTime().toLocalTime();
    if (local.date() == now.toDateTime().toLocalTime().date()) {
        return local.toString(QStringLiteral("HH:mm"));
    }
    return local.toString(QStringLiteral("ddd d MMM HH:mm"));
}

QString span(const Meeting& meeting, Instant now) {
    return clockTime(meeting.start, now) + QStringLiteral("–") + clockTime(meeting.end, now);
}

QString minutesText(double seconds) {
    const auto minutes = static_cast<long long>(std::ceil(std::abs(seconds) / 60.0 - 1e-9));
    if (std::abs(seconds) < 60) {
        return QStringLiteral("%1 s").arg(static_cast<long long>(std::round(std::abs(seconds))));
    }
    return QStringLiteral("%1 min").arg(minutes);
}

QString decisionText(const AlertDecision& decision, Instant now) {
    if (!decision.meeting) {
        return QStringLiteral("none: nothing to alert about");
    }
    const Meeting& meeting = *decision.meeting;
    const double untilStart = meeting.start - now;
    switch (decision.level) {
    case AlertLevel::warning:
        return QStringLiteral("warning: \"%1\" starts in %2 (%3)")
            .arg(meeting.title, minutesText(untilStart), span(meeting, now));
    case AlertLevel::critical:
        return untilStart == 0
                   ? QStringLiteral("critical: \"%1\" starts now (%2)").arg(meeting.title, span(meeting, now))
                   : QStringLiteral("critical: \"%1\" started %2 ago (%3)")
                         .arg(meeting.title, minutesText(untilStart), span(meeting, now));
    case AlertLevel::wrapUp:
        return QStringLiteral("wrapUp: time to wrap up, \"%1\" follows at %2")
            .arg(meeting.title, clockTime(meeting.start, now));
    case AlertLevel::none:
        break;
    }
    return {};
}

QString meetingLine(const Meeting& meeting, Instant now) {
    QString line = QStringLiteral("  %1  %2").arg(span(meeting, now), meeting.title);
    if (meeting.joinLink) {
        line += QStringLiteral("  [%1]").arg(JoinLink::serviceName(meeting.joinLink->service()));
    } else {
        line += QStringLiteral("  [in person]");
    }
    return line;
}

void printText(const AlertDecision& decision, const QList<Meeting>& upcoming, Instant now) {
    Output::line(
        QStringLiteral("Now:   %1")
            .arg(now.toDateTime().toLocalTime().toString(QStringLiteral("ddd d MMM yyyy HH:mm:ss t"))));
    Output::line(QStringLiteral("Alert: ") + decisionText(decision, now));
    if (decision.meeting && decision.meeting->joinLink) {
        Output::line(QStringLiteral("       %1: %2")
                         .arg(decision.meeting->joinLink->title(),
                              decision.meeting->joinLink->webURL().toString(QUrl::FullyEncoded)));
    }
    Output::line(QString());
    if (upcoming.isEmpty()) {
        Output::line(QStringLiteral("No upcoming meetings in the next 24 hours."));
        return;
    }
    Output::line(QStringLiteral("Upcoming:"));
    for (const Meeting& meeting : upcoming) {
        Output::line(meetingLine(meeting, now));
    }
}

// Walks the next hours of the demo calendar and prints every change of alert, so a newcomer sees each level.
void printDemoTimeline(CalendarMonitor& monitor, Instant now) {
    Output::line(QString());
    Output::line(QStringLiteral("What the demo calendar brings (try --at with one of these times):"));
    AlertDecision shown = monitor.evaluate(now);
    for (double offset = 30; offset <= 4 * 3600; offset += 30) {
        const Instant moment = now + offset;
        const AlertDecision decision = monitor.evaluate(moment);
        if (decision == shown) {
            continue;
        }
        shown = decision;
        Output::line(QStringLiteral("  %1  %2").arg(clockTime(moment, now), decisionText(decision, moment)));
    }
}

QJsonObject statusJson(const AlertDecision& decision, const QList<Meeting>& upcoming, Instant now) {
    QJsonArray list;
    for (const Meeting& meeting : upcoming) {
        list.append(JsonFormat::meeting(meeting));
    }
    return QJsonObject{
        {QStringLiteral("now"), now.toIsoUtc()},
        {QStringLiteral("level"), alertLevelName(decision.level)},
        {QStringLiteral("meeting"), JsonFormat::optionalMeeting(decision.meeting)},
        {QStringLiteral("upcoming"), list},
    };
}

// The program's objects over the calendar the options name: the demo calendar, or the files and links of
// the options or of the user's settings, read with the user's addresses. The user's settings file is
// never written.
std::unique_ptr<Application> statusApplication(const StatusOptions& options, Instant now) {
    ApplicationParts parts = ApplicationParts::desktop();
    if (options.demo) {
        parts.calendarStore = [now](Settings&, SystemServices&) {
            return std::make_unique<DemoCalendarStore>(now);
        };
        return std::make_unique<Application>(std::move(parts));
    }
    Application user(ApplicationParts::desktop());
    const QStringList sources =
        options.sources.isEmpty() ? user.settings().calendarSources() : options.sources;
    const QStringList addresses = user.settings().calendarUserAddresses();
    parts.settings = [sources, addresses] {
        auto settings = std::make_unique<MemorySettings>();
        settings->setCalendarSources(sources);
        settings->setCalendarUserAddresses(addresses);
        // Reading calendars the user names here is consent enough.
        settings->setCalendarAccessGranted(true);
        return settings;
    };
    parts.calendarStore = [](Settings& settings, SystemServices&) {
        return std::make_unique<IcsCalendarStore>(settings, [](const QString& line) { Output::error(line); });
    };
    return std::make_unique<Application>(std::move(parts));
}

// Reads the calendars, waiting for the links to be fetched. False when none can be read.
bool openCalendars(Application& app) {
    if (app.settings().calendarSources().isEmpty()) {
        Output::error(
            QStringLiteral("wendrel: no calendar to read; give --calendar SOURCE, list sources in the "
                           "setting calendarSources, or try --demo"));
        return false;
    }
    return CalendarFeeds::open(app);
}

int runStatus(const StatusOptions& options) {
    // Whole seconds, so that the times shown and the demo's meetings line up exactly.
    const Instant now = options.at.value_or(
        Instant::fromSecondsSince1970(std::floor(SystemClock().now().secondsSince1970())));
    const std::unique_ptr<Application> app = statusApplication(options, now);
    if (!options.demo && !openCalendars(*app)) {
        return CommandExit::failure;
    }

    CalendarMonitor& monitor = app->calendarMonitor();
    monitor.checkExistingAccess();
    const AlertDecision decision = monitor.evaluate(now);
    const QList<Meeting> upcoming = monitor.upcomingMeetings(now);
    if (options.json) {
        Output::json(QJsonDocument(statusJson(decision, upcoming, now)));
    } else {
        printText(decision, upcoming, now);
        if (options.demo) {
            printDemoTimeline(monitor, now);
        }
    }
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("status"),
    .usage = QStringLiteral("status [--calendar SOURCE]... [--at TIME] [--json] [--demo]"),
    .summary = QStringLiteral(
        "Shows the alert that applies at TIME (now by default) and the upcoming meetings, from calendar "
        "files, folders or links (the setting calendarSources when none is given), or from a demo "
        "calendar."),
    .options = {SharedOptions::calendar(), SharedOptions::at(), SharedOptions::json(),
                CommandOption{
                    QStringLiteral("demo"), QString(),
                    QStringLiteral("Reads a built-in calendar placed around now and lists when each "
                                   "alert level comes.")}},
    .prepare = CommandLine::parseThenRun(parseOptions, runStatus),
}};

} // namespace
