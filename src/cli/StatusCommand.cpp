#include "app/Application.h"
#include "calendar/CalendarMonitor.h"
#include "calendar/DemoCalendarStore.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "cli/CalendarFeeds.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/DesktopCalendars.h"
#include "cli/JsonFormat.h"
#include "cli/MeetingTimes.h"
#include "cli/Output.h"
#include "cli/SharedOptions.h"
#include "cli/StatusFeed.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct StatusOptions {
    QStringList sources;
    std::optional<Instant> at;
    bool json = false;
    bool demo = false;
    bool follow = false;
    StatusFeedLine::Format format = StatusFeedLine::Format::text;
    std::optional<Instant> until;
};

const QList<std::pair<QString, StatusFeedLine::Format>> feedFormats{
    {QStringLiteral("text"), StatusFeedLine::Format::text},
    {QStringLiteral("waybar"), StatusFeedLine::Format::waybar},
    {QStringLiteral("i3blocks"), StatusFeedLine::Format::i3blocks},
};

// --follow, --format and --until.
std::optional<UsageError> readFeedOptions(const CommandArguments& arguments, StatusOptions& options) {
    options.follow = arguments.isSet(QStringLiteral("follow"));
    if (auto error = SharedOptions::readTime(arguments, QStringLiteral("until"), options.until)) {
        return error;
    }
    const auto format = arguments.value(QStringLiteral("format"));
    if (format) {
        const auto known = std::find_if(feedFormats.begin(), feedFormats.end(),
                                        [&](const auto& entry) { return entry.first == *format; });
        if (known == feedFormats.end()) {
            QStringList names;
            for (const auto& entry : feedFormats) {
                names.append(entry.first);
            }
            return UsageError::badValue(QStringLiteral("--format"), *format, alternatives(names));
        }
        options.format = known->second;
    }
    if (!options.follow && (format || options.until)) {
        return UsageError::missingOption(QStringLiteral("--follow"),
                                         format ? QStringLiteral("--format") : QStringLiteral("--until"));
    }
    if (options.follow && options.json) {
        return UsageError::cannotCombine(QStringLiteral("--json"), QStringLiteral("--follow"));
    }
    // A feed from a given time runs on a simulated clock, so it needs an end.
    if (options.follow && options.at && !options.until) {
        return UsageError::missingOption(QStringLiteral("--until"), QStringLiteral("--follow --at"));
    }
    // Run at once through every second of the span, like a simulated day, so it is bounded the same way.
    if (options.at && options.until &&
        (*options.until < *options.at ||
         *options.until - *options.at > SharedOptions::maximumSimulatedSpan)) {
        return UsageError::badValue(QStringLiteral("--until"),
                                    arguments.value(QStringLiteral("until")).value(),
                                    SharedOptions::simulatedEndWanted(QStringLiteral("--at")));
    }
    return std::nullopt;
}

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
    if (auto error = readFeedOptions(arguments, options)) {
        return *error;
    }
    return options;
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
            .arg(meeting.title, minutesText(untilStart), MeetingTimes::span(meeting, now));
    case AlertLevel::critical:
        return untilStart == 0
                   ? QStringLiteral("critical: \"%1\" starts now (%2)")
                         .arg(meeting.title, MeetingTimes::span(meeting, now))
                   : QStringLiteral("critical: \"%1\" started %2 ago (%3)")
                         .arg(meeting.title, minutesText(untilStart), MeetingTimes::span(meeting, now));
    case AlertLevel::wrapUp:
        return QStringLiteral("wrapUp: time to wrap up, \"%1\" follows at %2")
            .arg(meeting.title, MeetingTimes::clock(meeting.start, now));
    case AlertLevel::none:
        break;
    }
    return {};
}

QString meetingLine(const Meeting& meeting, Instant now) {
    QString line = QStringLiteral("  %1  %2").arg(MeetingTimes::span(meeting, now), meeting.title);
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
        Output::line(
            QStringLiteral("  %1  %2").arg(MeetingTimes::clock(moment, now), decisionText(decision, moment)));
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
// never written. A feed from a given time runs on `simulated`.
std::unique_ptr<Application> statusApplication(const StatusOptions& options, Instant now,
                                               const std::shared_ptr<SimulatedClock>& simulated) {
    ApplicationParts parts = ApplicationParts::desktop();
    if (simulated) {
        parts.clock = [simulated] { return simulated; };
        parts.timers = [simulated] { return simulated; };
    }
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
    // The calendars named with --calendar are read alone; otherwise the desktop's calendars too.
    const bool desktopCalendars = options.sources.isEmpty() && user.settings().desktopCalendars();
    const bool thunderbirdCalendars = options.sources.isEmpty() && user.settings().thunderbirdCalendars();
    const QStringList excludedThunderbird = user.settings().excludedThunderbirdCalendars();
    parts.settings = [sources, addresses, desktopCalendars, thunderbirdCalendars, excludedThunderbird] {
        auto settings = std::make_unique<MemorySettings>();
        settings->setCalendarSources(sources);
        settings->setCalendarUserAddresses(addresses);
        settings->setDesktopCalendars(desktopCalendars);
        settings->setThunderbirdCalendars(thunderbirdCalendars);
        settings->setExcludedThunderbirdCalendars(excludedThunderbird);
        // Reading calendars the user names here is consent enough.
        settings->setCalendarAccessGranted(true);
        return settings;
    };
    parts.calendarStore = [](Settings& settings, SystemServices&) {
        return DesktopCalendars::store(settings);
    };
    return std::make_unique<Application>(std::move(parts));
}

int runStatus(const StatusOptions& options) {
    // Whole seconds, so that the times shown and the demo's meetings line up exactly.
    const Instant now = options.at.value_or(
        Instant::fromSecondsSince1970(std::floor(SystemClock().now().secondsSince1970())));
    const auto simulated =
        options.follow && options.at ? std::make_shared<SimulatedClock>(*options.at) : nullptr;
    const std::unique_ptr<Application> app = statusApplication(options, now, simulated);
    if (!options.demo && !DesktopCalendars::open(*app, now)) {
        return CommandExit::failure;
    }

    CalendarMonitor& monitor = app->calendarMonitor();
    monitor.checkExistingAccess();
    if (options.follow) {
        return StatusFeed::run(*app, {options.format, options.until, simulated != nullptr}, simulated.get());
    }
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
    .usage = QStringLiteral("status [--calendar SOURCE]... [--at TIME] [--json] [--demo] "
                            "[--follow [--format text|waybar|i3blocks] [--until TIME]]"),
    .summary = QStringLiteral(
        "Shows the alert that applies at TIME (now by default) and the upcoming meetings, from calendar "
        "files, folders or links (when none is given: the desktop's calendars and the setting "
        "calendarSources), or from a demo calendar."),
    .options = {SharedOptions::calendar(), SharedOptions::at(), SharedOptions::json(),
                CommandOption{
                    QStringLiteral("demo"), QString(),
                    QStringLiteral("Reads a built-in calendar placed around now and lists when each "
                                   "alert level comes.")},
                CommandOption{
                    QStringLiteral("follow"), QString(),
                    QStringLiteral("Keeps running for a status bar: prints a line whenever the tray icon's "
                                   "countdown, the alert level or the next meeting changes, at most one a "
                                   "second, until the bar closes the output. With --at, runs from TIME to "
                                   "--until at once, each line after the time it would come and a tab.")},
                CommandOption{
                    QStringLiteral("format"), QStringLiteral("FORMAT"),
                    QStringLiteral("How --follow writes a line: text (the countdown alone, for polybar), "
                                   "waybar (JSON with text, tooltip, class and alt) or i3blocks (JSON with "
                                   "full_text, short_text, color and urgent). text by default.")},
                CommandOption{QStringLiteral("until"), QStringLiteral("TIME"),
                              QStringLiteral("Ends --follow at TIME; required with --at.")}},
    .prepare = CommandLine::parseThenRun(parseOptions, runStatus),
}};

} // namespace
