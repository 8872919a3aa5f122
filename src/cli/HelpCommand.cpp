#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/ManualPage.h"
#include "cli/Output.h"

namespace {

struct HelpOptions {
    bool manualPage = false;
};

ParsedOptions<HelpOptions> parseOptions(const CommandArguments& arguments) {
    return HelpOptions{arguments.isSet(QStringLiteral("man"))};
}

int runHelp(const HelpOptions& options) {
    if (options.manualPage) {
        Output::text(ManualPage::roff(CommandRegistry::all()));
        return CommandExit::ok;
    }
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
    .usage = QStringLiteral("help [--man]"),
    .summary = QStringLiteral("Lists the commands."),
    .options = {CommandOption{
        QStringLiteral("man"), QString(),
        QStringLiteral("Prints the manual page wendrel(1) in roff instead, as installed "
                       "(man -l <(wendrel help --man) shows it).")}},
    .prepare = CommandLine::parseThenRun(parseOptions, runHelp),
}};

} // namespace
