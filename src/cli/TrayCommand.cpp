#include "app/TrayProgram.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"

namespace {

ParsedOptions<TrayProgram::Options> parseOptions(const CommandArguments& arguments) {
    return TrayProgram::Options{arguments.isSet(QStringLiteral("demo"))};
}

int runTray(const TrayProgram::Options& options) {
    return TrayProgram::run(options);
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
