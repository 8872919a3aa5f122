/*
 * Turns the words after the program name into a prepared command or an exit code. The first word
 * picks the command; its options go through QCommandLineParser, while a command with subcommands
 * passes its words one level down and the same steps repeat there. When the parser refuses, the
 * words are walked again to find a precise message. Help and the positional checks come before
 * prepare, which therefore meets only arguments that fit the declaration.
 */
#include "cli/CommandLine.h"

#include "cli/CommandHelp.h"
#include "cli/Output.h"

#include <QCommandLineParser>
#include <optional>

namespace {

const QString helpName = QStringLiteral("help");
const QString helpShortName = QStringLiteral("h");

// How the user wrote the option: "--at" of "--at=nope".
QString writtenOption(const QString& argument) {
    return argument.section(QLatin1Char('='), 0, 0);
}

// The argument that gave the unknown option `name`.
QString writtenUnknownOption(const QString& name, const QStringList& arguments) {
    // The parser names unknown options without dashes, so the word is looked up again to quote it
    // as typed: for the name "foo", "-foo=3" gives "-foo". If no word matches, the form with two
    // dashes is used.
    for (const QString& argument : arguments) {
        const QString written = writtenOption(argument);
        if (written == QLatin1Char('-') + name || written == QStringLiteral("--") + name) {
            return written;
        }
    }
    return QStringLiteral("--") + name;
}

bool asksForHelp(const QString& argument) {
    return argument == QLatin1String("-h") || argument == QLatin1String("--help") ||
           argument == QLatin1String("-help");
}

std::optional<CommandOption> optionNamed(const Command& command, const QString& name) {
    if (name == helpName || name == helpShortName) {
        return CommandLine::helpOption();
    }
    for (const CommandOption& option : command.options) {
        if (option.name == name) {
            return option;
        }
    }
    return std::nullopt;
}

// Why QCommandLineParser refused `arguments`. Besides unknown options it refuses only a value missing
// after the last option and a value given to an option that takes none; this walk finds which, taking
// values the way the parser does.
UsageError parseFailure(const Command& command, const QString& commandPath, const QStringList& arguments,
                        const QCommandLineParser& parser) {
    if (!parser.unknownOptionNames().isEmpty()) {
        return UsageError::unknownOption(
            writtenUnknownOption(parser.unknownOptionNames().constFirst(), arguments), commandPath);
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Words after "--" are positional, even those that begin with a dash.
        if (argument == QLatin1String("--")) {
            break;
        }
        if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))) {
            continue;
        }
        const QString written = writtenOption(argument);
        const auto option =
            optionNamed(command, written.mid(written.startsWith(QLatin1String("--")) ? 2 : 1));
        if (!option) {
            continue;
        }
        const bool valueAttached = argument.contains(QLatin1Char('='));
        if (option->valueName.isEmpty()) {
            if (valueAttached) {
                return UsageError::valueNotTaken(written);
            }
        } else if (!valueAttached) {
            if (i + 1 == arguments.size()) {
                return UsageError::missingValue(written, option->valueName);
            }
            // The next word is the value whatever it looks like, so it must not be examined as an
            // option: in "--at --json", "--json" is the value of "--at". Only an option that ends
            // the list has no value.
            ++i;
        }
    }
    return UsageError::unexpectedArgument(arguments.join(QLatin1Char(' ')));
}

std::optional<UsageError> checkPositional(const Command& command, const QStringList& positional) {
    if (positional.size() > command.arguments.size()) {
        // The index is that of the first surplus word: with one argument declared and three given,
        // position 1, the second word, is reported.
        return UsageError::unexpectedArgument(positional.at(command.arguments.size()));
    }
    for (qsizetype i = 0; i < command.arguments.size(); ++i) {
        const CommandArgument& declared = command.arguments.at(i);
        if (i >= positional.size()) {
            if (declared.required) {
                return UsageError::missingArgument(declared.name);
            }
            // The loop goes on after an optional argument that was left out, so a required one
            // declared after it is still reported.
            continue;
        }
        if (!declared.choices.isEmpty() && !declared.choices.contains(positional.at(i))) {
            return UsageError::badValue(declared.name, positional.at(i), alternatives(declared.choices));
        }
    }
    return std::nullopt;
}

// Declared ahead because resolveIn and resolveSubcommand call each other.
std::variant<CommandInvocation, int> resolveIn(const Command& command, const QString& commandPath,
                                               const QStringList& arguments);

std::variant<CommandInvocation, int> resolveSubcommand(const Command& command, const QString& commandPath,
                                                       const QStringList& arguments) {
    // value(0) gives an empty string when no words are left. A bare command then passes the tests
    // below and reaches the default subcommand, as one that begins with an option does.
    const QString first = arguments.value(0);
    if (const Command* subcommand = command.subcommand(first)) {
        return resolveIn(*subcommand, commandPath + QLatin1Char(' ') + first, arguments.mid(1));
    }
    if (asksForHelp(first)) {
        Output::text(CommandHelp::text(command, commandPath));
        return CommandExit::ok;
    }
    if (!first.isEmpty() && !first.startsWith(QLatin1Char('-'))) {
        return CommandLine::report(UsageError::unknownSubcommand(first, commandPath), commandPath);
    }
    // Options without a subcommand's name go to the default subcommand.
    const Command* fallback = command.subcommand(command.defaultSubcommand);
    if (fallback == nullptr) {
        return CommandLine::report(UsageError::missingArgument(QStringLiteral("SUBCOMMAND")), commandPath);
    }
    // No word was used up as a name, so the arguments are passed on whole, unlike the mid(1)
    // above.
    return resolveIn(*fallback, commandPath + QLatin1Char(' ') + fallback->name, arguments);
}

std::variant<CommandInvocation, int> resolveIn(const Command& command, const QString& commandPath,
                                               const QStringList& arguments) {
    if (!command.subcommands.empty()) {
        return resolveSubcommand(command, commandPath, arguments);
    }
    QCommandLineParser parser;
    // "-json" reads as "--json": no command has short options to pack together.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption({helpShortName, helpName}, CommandLine::helpOption().description));
    for (const CommandOption& option : command.options) {
        // An empty valueName makes the option a flag for the parser, so the declaration decides
        // whether a value is taken.
        parser.addOption(QCommandLineOption(option.name, option.description, option.valueName));
    }
    // The parser skips its first word, the program name.
    if (!parser.parse(QStringList{commandPath} + arguments)) {
        return CommandLine::report(parseFailure(command, commandPath, arguments, parser), commandPath);
    }
    // Tested before the positional arguments, so that --help works even when a required one is
    // missing.
    if (parser.isSet(helpName)) {
        Output::text(CommandHelp::text(command, commandPath));
        return CommandExit::ok;
    }
    const QStringList positional = parser.positionalArguments();
    if (const auto error = checkPositional(command, positional)) {
        return CommandLine::report(*error, commandPath);
    }
    QHash<QString, QStringList> optionValues;
    for (const CommandOption& option : command.options) {
        // isSet() of CommandArguments looks only for the key, so a flag is inserted with its empty
        // list of values, and an option that was not given must stay out.
        if (parser.isSet(option.name)) {
            optionValues.insert(option.name, parser.values(option.name));
        }
    }
    auto prepared = command.prepare(CommandArguments(commandPath, optionValues, positional));
    if (const auto* error = std::get_if<UsageError>(&prepared)) {
        return CommandLine::report(*error, commandPath);
    }
    // The invocation points to the command without owning it. The pointer holds because the
    // command lives in the registry, which keeps what was added.
    return CommandInvocation{&command, std::get<CommandWork>(std::move(prepared))};
}

} // namespace

namespace CommandLine {

CommandOption helpOption() {
    return CommandOption{helpName, QString(), QStringLiteral("Shows this help.")};
}

std::variant<CommandInvocation, int> resolve(const QStringList& arguments) {
    // Without a command, or with only options ("wendrel --demo"), Wendrel starts its tray program.
    const QString first = arguments.value(0);
    if (first.isEmpty() || (first.startsWith(QLatin1Char('-')) && !asksForHelp(first))) {
        const QString tray = QStringLiteral("tray");
        // The words are passed on whole, since none of them names the command. A command called
        // "tray" must be registered, as the pointer is dereferenced at once.
        return resolveIn(*CommandRegistry::find(tray), tray, arguments);
    }
    const QString name = asksForHelp(first) ? QStringLiteral("help") : first;
    const Command* command = CommandRegistry::find(name);
    if (command == nullptr) {
        return Output::usageError(QStringLiteral("unknown command '%1'; see 'wendrel help'").arg(name));
    }
    // mid(1) drops the command's name or the help option that stood for it: "--help status" runs
    // the help command with "status" as its argument.
    return resolveIn(*command, name, arguments.mid(1));
}

int report(const UsageError& error, const QString& commandPath) {
    Output::error(QStringLiteral("wendrel %1: %2").arg(commandPath, error.message));
    return CommandExit::usage;
}

} // namespace CommandLine
