/*
 * Prints a completion script for bash or zsh from the registered commands. The registry is read
 * when the command runs, after the static registrations have filled it.
 */
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/CompletionScript.h"
#include "cli/Output.h"

namespace {

struct CompletionOptions {
    QString shell;
};

ParsedOptions<CompletionOptions> parseOptions(const CommandArguments& arguments) {
    // constFirst() needs a non-empty list. That holds because SHELL is required by default and
    // checkPositional runs before prepare.
    return CompletionOptions{arguments.positional().constFirst()};
}

int runCompletion(const CompletionOptions& options) {
    const auto commands = CommandRegistry::all();
    // Testing for zsh alone is enough, as the declared choices let only bash through besides it.
    Output::text(options.shell == QLatin1String("zsh") ? CompletionScript::zsh(commands)
                                                       : CompletionScript::bash(commands));
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("completion"),
    .usage = QStringLiteral("completion bash|zsh"),
    .summary = QStringLiteral("Prints the shell completion script for bash or zsh; enable it with "
                              "source <(wendrel completion bash)."),
    .arguments = {CommandArgument{.name = QStringLiteral("SHELL"),
                                  .description = QStringLiteral("bash or zsh."),
                                  .choices = {QStringLiteral("bash"), QStringLiteral("zsh")}}},
    .prepare = CommandLine::parseThenRun(parseOptions, runCompletion),
}};

} // namespace
