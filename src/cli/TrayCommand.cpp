#include "app/TrayProgram.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"

namespace {

struct TrayOptions {
    TrayProgram::Options program;
    bool withoutDisplay = false;
};

// Runs before the application object exists: without any display and no platform asked for, the toolkit
// would abort, so the command says why it cannot run instead.
ParsedOptions<TrayOptions> parseOptions(const CommandArguments& arguments) {
    const bool withoutDisplay = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
                                qEnvironmentVariableIsEmpty("DISPLAY") &&
                                qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (withoutDisplay) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return TrayOptions{TrayProgram::Options{arguments.isSet(QStringLiteral("demo"))}, withoutDisplay};
}

int runTray(const TrayOptions& options) {
    if (options.withoutDisplay) {
        Output::error(QStringLiteral("wendrel: no display to run the tray program on (neither DISPLAY nor "
                                     "WAYLAND_DISPLAY is set)"));
        return CommandExit::failure;
    }
    return TrayProgram::run(options.program);
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("tray"),
    .usage = QStringLiteral("tray [--demo]"),
    .summary = QStringLiteral("Starts the tray program, as wendrel without a command does; a second start "
                              "opens the running one's panel."),
    .options = {CommandOption{QStringLiteral("demo"), QString(),
                              QStringLiteral("Runs over a built-in calendar placed around now, with settings "
                                             "and log in a temporary folder: the whole alert cycle within "
                                             "minutes, without touching your files.")}},
    .application = CommandApplication::gui,
    .prepare = CommandLine::parseThenRun(parseOptions, runTray),
}};

} // namespace
