// `wendrel join`: the panel's Join from the keyboard. It asks the running tray program, so that the join
// counts as the panel's does; without one it reads the calendars itself and opens the link directly.
#include "app/Application.h"
#include "calendar/CalendarMonitor.h"
#include "calendar/JoinTarget.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/DesktopCalendars.h"
#include "cli/Output.h"
#include "common/Clock.h"
#include "common/SystemServices.h"
#include "platform/linux/SingleInstance.h"

#include <QGuiApplication>

namespace {

struct JoinOptions {
    bool next = false;
    bool print = false;
};

ParsedOptions<JoinOptions> parseOptions(const CommandArguments& arguments) {
    return JoinOptions{arguments.isSet(QStringLiteral("next")), arguments.isSet(QStringLiteral("print"))};
}

int nothingToJoin(const JoinOptions& options) {
    Output::error(options.next
                      ? QStringLiteral("wendrel join: nothing to join: no meeting with a link starts "
                                       "in the next ten minutes after the one alerting")
                      : QStringLiteral("wendrel join: nothing to join: no alert runs and no meeting "
                                       "with a link starts in the next ten minutes"));
    return CommandExit::failure;
}

// Without a tray program: the calendars read here, the link opened with the desktop's handler.
int joinDirectly(Application& app, const JoinOptions& options) {
    const Instant now = app.clock().now();
    if (!DesktopCalendars::open(app, now)) {
        return CommandExit::failure;
    }
    CalendarMonitor& monitor = app.calendarMonitor();
    monitor.checkExistingAccess();
    const std::optional<Meeting> meeting = JoinTarget::choose(monitor, now, options.next);
    if (!meeting) {
        return nothingToJoin(options);
    }
    const QString link = meeting->joinLink->webURL().toString(QUrl::FullyEncoded);
    if (options.print) {
        Output::line(link);
        return CommandExit::ok;
    }
    // The offscreen platform has no way to hand a link to the desktop.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        Output::error(QStringLiteral("wendrel join: no display to open the link on: %1").arg(link));
        return CommandExit::failure;
    }
    meeting->joinLink->open(app.services());
    Output::line(
        QStringLiteral("Wendrel is not running: opened \"%1\" directly (%2); the join is not logged.")
            .arg(meeting->title, link));
    return CommandExit::ok;
}

int runJoin(const JoinOptions& options) {
    ApplicationParts parts = ApplicationParts::desktop();
    parts.calendarStore = [](Settings& settings, SystemServices&) {
        return DesktopCalendars::store(settings);
    };
    Application app(std::move(parts));
    SingleInstance running([&app](const QString& line) { app.services().log(line); });
    const std::optional<SingleInstance::JoinAnswer> answer =
        running.askRunningToJoin({.skipRunning = options.next, .open = !options.print});
    if (!answer) {
        return joinDirectly(app, options);
    }
    if (answer->link.isEmpty()) {
        return nothingToJoin(options);
    }
    if (options.print) {
        Output::line(answer->link);
    } else {
        Output::line(QStringLiteral("Joined \"%1\": %2").arg(answer->title, answer->link));
    }
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("join"),
    .usage = QStringLiteral("join [--next] [--print]"),
    .summary = QStringLiteral("Opens the link of the meeting whose alert runs, else of the next meeting "
                              "within ten minutes, through the running Wendrel so that the join is logged "
                              "and the alert ends; exits with 1 when there is nothing to join."),
    .options = {CommandOption{QStringLiteral("next"), QString(),
                              QStringLiteral("Skip the meeting whose alert runs: join the one after it.")},
                CommandOption{QStringLiteral("print"), QString(),
                              QStringLiteral("Print the link instead of opening it; nothing is logged.")}},
    // Opening a link asks the desktop through the GUI application; offscreen when there is no display.
    .application = CommandApplication::guiOffscreenWithoutDisplay,
    .prepare = CommandLine::parseThenRun(parseOptions, runJoin),
}};

} // namespace
