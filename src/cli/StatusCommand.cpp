#include "calendar/CalendarMonitor.h"
#include "calendar/DemoCalendarStore.h"
#include "cli/Command.h"
#include "cli/JsonFormat.h"
#include "cli/Output.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "platform/linux/CalendarFeedFetcher.h"
#include "platform/linux/IcsCalendarStore.h"
#include "platform/linux/QSettingsStore.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <cmath>
#include <memory>
#include <variant>

namespace {

struct StatusOptions {
    QStringList sources;
    std::optional<Instant> at;
    bool json = false;
    bool demo = false;
};

// The options, or the usage error's exit code after printing its one-line message.
std::variant<StatusOptions, int> parseOptions(const QStringList& arguments) {
    StatusOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString name = argument;
        std::optional<QString> value;
        if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='))) {
            name = argument.section(QLatin1Char('='), 0, 0);
            value = argument.section(QLatin1Char('='), 1);
        }
        const auto takeValue = [&](const QString& what) -> std::optional<QString> {
            if (value) {
                return value;
            }
            if (i + 1 >= arguments.size()) {
                Output::usageError(QStringLiteral("%1 needs a %2").arg(name, what));
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (name == QLatin1String("--calendar")) {
            const auto source = takeValue(QStringLiteral("SOURCE"));
            if (!source) {
                return CommandExit::usage;
            }
            if (source->trimmed().isEmpty()) {
                return Output::usageError(QStringLiteral("--calendar needs a SOURCE, not an empty text"));
            }
            options.sources.append(*source);
        } else if (name == QLatin1String("--at")) {
            const auto text = takeValue(QStringLiteral("TIME"));
            if (!text) {
                return CommandExit::usage;
            }
            options.at = Instant::parseIso(*text);
            if (!options.at) {
                return Output::usageError(
                    QStringLiteral("--at \"%1\" is not a time; use ISO 8601 such as 2026-12-16T10:00:00Z")
                        .arg(*text));
            }
        } else if (argument == QLatin1String("--json")) {
            options.json = true;
        } else if (argument == QLatin1String("--demo")) {
            options.demo = true;
        } else {
            return Output::usageError(QStringLiteral("unknown argument \"%1\" for status").arg(argument));
        }
    }
    if (options.demo && !options.sources.isEmpty()) {
        return Output::usageError(QStringLiteral("--calendar cannot be combined with --demo"));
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

// The calendar files and links of the options or of the user's settings. Nothing when none can be read.
std::unique_ptr<IcsCalendarStore> openCalendars(const QStringList& givenSources, MemorySettings& settings) {
    QSettingsStore userSettings;
    const QStringList sources = givenSources.isEmpty()
                                    ? userSettings.list(QString::fromLatin1(IcsCalendarStore::sourcesKey))
                                    : givenSources;
    if (sources.isEmpty()) {
        Output::error(
            QStringLiteral("wendrel: no calendar to read; give --calendar SOURCE, list sources in the "
                           "setting calendarSources, or try --demo"));
        return nullptr;
    }
    // Reading calendars the user names here is consent enough.
    settings.setList(QString::fromLatin1(IcsCalendarStore::sourcesKey), sources);
    settings.setList(QString::fromLatin1(IcsCalendarStore::userAddressesKey),
                     userSettings.list(QString::fromLatin1(IcsCalendarStore::userAddressesKey)));
    settings.setFlag(QString::fromLatin1(IcsCalendarStore::accessGrantedKey), true);

    auto store =
        std::make_unique<IcsCalendarStore>(settings, [](const QString& line) { Output::error(line); });
    if (store->feedsPending()) {
        QEventLoop loop;
        QObject::connect(store.get(), &IcsCalendarStore::feedsSettled, &loop, &QEventLoop::quit);
        // The fetches time out by themselves; this only guards the wait.
        QTimer::singleShot(CalendarFeedFetcher::defaultTimeoutMilliseconds + 5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (store->readableSourceCount() == 0) {
        Output::error(QStringLiteral("wendrel: no calendar could be read"));
        return nullptr;
    }
    return store;
}

int runStatus(const QStringList& arguments) {
    const auto parsed = parseOptions(arguments);
    if (const int* exitCode = std::get_if<int>(&parsed)) {
        return *exitCode;
    }
    const StatusOptions& options = std::get<StatusOptions>(parsed);
    const SystemClock systemClock;
    // Whole seconds, so that the times shown and the demo's meetings line up exactly.
    const Instant now =
        options.at.value_or(Instant::fromSecondsSince1970(std::floor(systemClock.now().secondsSince1970())));

    MemorySettings settings;
    std::unique_ptr<CalendarStore> store;
    if (options.demo) {
        store = std::make_unique<DemoCalendarStore>(now);
    } else {
        store = openCalendars(options.sources, settings);
        if (!store) {
            return CommandExit::failure;
        }
    }

    CalendarMonitor monitor(*store, systemClock);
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
    QStringLiteral("status"), QStringLiteral("status [--calendar SOURCE]... [--at TIME] [--json] [--demo]"),
    QStringLiteral(
        "Shows the alert that applies at TIME (now by default) and the upcoming meetings, from calendar "
        "files, folders or links (the setting calendarSources when none is given), or from a demo "
        "calendar."),
    runStatus}};

} // namespace
