#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"

namespace {

int runHelp() {
    Output::line(QStringLiteral("usage: wendrel COMMAND [ARGUMENTS]"));
    Output::line(QString());
    for (const Command* command : CommandRegistry::all()) {
        Output::line(QStringLiteral("  wendrel ") + command->usage);
        Output::line(QStringLiteral("      ") + command->summary);
    }
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("help"),
    .usage = QStringLiteral("help"),
    .summary = QStringLiteral("Lists the commands."),
    .prepare = CommandLine::runWithoutOptions(runHelp),
}};

} // namespace
