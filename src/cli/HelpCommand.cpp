#include "cli/Command.h"
#include "cli/Output.h"

namespace {

int runHelp(const QStringList&) {
    Output::line(QStringLiteral("usage: wendrel COMMAND [ARGUMENTS]"));
    Output::line(QString());
    for (const Command* command : CommandRegistry::all()) {
        Output::line(QStringLiteral("  wendrel ") + command->usage);
        Output::line(QStringLiteral("      ") + command->summary);
    }
    return CommandExit::ok;
}

const CommandRegistration registration{
    Command{QStringLiteral("help"), QStringLiteral("help"), QStringLiteral("Lists the commands."), runHelp}};

} // namespace
