#pragma once

#include "cli/Command.h"
#include "cli/CommandArguments.h"
#include "cli/UsageError.h"

#include <QStringList>
#include <functional>
#include <variant>

// A command found on the command line, with its work ready to run on the options given.
struct CommandInvocation {
    const Command* command = nullptr;
    CommandWork work;
};

namespace CommandLine {

// The option every command takes: -h, --help.
CommandOption helpOption();

// Finds the command (and subcommand) that `arguments`, the words after the program name, ask for, parses
// the rest against its declaration and lets the command read its options. Help asked for is printed and a
// usage error reported; either way the exit code comes back instead of an invocation.
std::variant<CommandInvocation, int> resolve(const QStringList& arguments);

// Prints "wendrel <commandPath>: <message>" on standard error; returns the usage exit code.
int report(const UsageError& error, const QString& commandPath);

// A command's prepare function made of its parse step and its run body.
template <typename Options>
auto parseThenRun(ParsedOptions<Options> (*parse)(const CommandArguments&), int (*run)(const Options&)) {
    return [parse, run](const CommandArguments& arguments) -> std::variant<CommandWork, UsageError> {
        ParsedOptions<Options> parsed = parse(arguments);
        if (auto* error = std::get_if<UsageError>(&parsed)) {
            return std::move(*error);
        }
        return CommandWork([run, options = std::get<Options>(std::move(parsed))] { return run(options); });
    };
}

// The prepare function of a command that takes no options beyond --help.
inline auto runWithoutOptions(int (*run)()) {
    return
        [run](const CommandArguments&) -> std::variant<CommandWork, UsageError> { return CommandWork(run); };
}

} // namespace CommandLine
