/*
 * Builds a command's help text from its declaration. The usage line and the wrapped summary come
 * first; a command with subcommands then gets their list and a hint, any other its arguments and
 * options. Each section aligns its descriptions behind its longest name, and a section without
 * rows is left out.
 */
#include "cli/CommandHelp.h"

#include "cli/CommandLine.h"

#include <QList>
#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype lineWidth = 100;

// `text` broken at spaces into lines of at most lineWidth characters, for printing from column `indent`
// on; the lines after the first are indented to it.
QString wrapped(const QString& text, qsizetype indent) {
    QString result;
    qsizetype column = indent;
    bool lineStarted = false;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 counts the space that would join the word to the line. At column 95 a word of 4
        // characters ends at 100 and stays, while one of 5 moves to the next line. Right after a
        // break lineStarted is false, so a word longer than the line is printed whole.
        if (lineStarted && column + 1 + word.size() > lineWidth) {
            result += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
            lineStarted = false;
        }
        if (lineStarted) {
            result += QLatin1Char(' ');
            ++column;
        }
        result += word;
        column += word.size();
        lineStarted = true;
    }
    return result;
}

// A titled section of two columns: a name, then its description aligned with the others.
QString section(const QString& title, const QList<std::pair<QString, QString>>& rows) {
    if (rows.isEmpty()) {
        return {};
    }
    qsizetype nameWidth = 0;
    for (const auto& [name, description] : rows) {
        nameWidth = std::max(nameWidth, name.size());
    }
    QString text = QLatin1Char('\n') + title + QStringLiteral(":\n");
    for (const auto& [name, description] : rows) {
        // Two spaces before the name and two after it: with a longest name of 9 characters,
        // descriptions start at column 13, where their wrapped lines resume too.
        const qsizetype start = 2 + nameWidth + 2;
        text += QStringLiteral("  ") + name.leftJustified(nameWidth) + QStringLiteral("  ") +
                wrapped(description, start) + QLatin1Char('\n');
    }
    return text;
}

QString optionLabel(const CommandOption& option) {
    QString label = QStringLiteral("--") + option.name;
    if (option.name == CommandLine::helpOption().name) {
        label.prepend(QStringLiteral("-h, "));
    }
    if (!option.valueName.isEmpty()) {
        label += QLatin1Char(' ') + option.valueName;
    }
    return label;
}

} // namespace

namespace CommandHelp {

QString text(const Command& command, const QString& commandPath) {
    QString help = QStringLiteral("usage: wendrel ") + command.usage + QStringLiteral("\n\n") +
                   wrapped(command.summary, 0) + QLatin1Char('\n');

    QList<std::pair<QString, QString>> subcommands;
    for (const Command& subcommand : command.subcommands) {
        subcommands.append({subcommand.name, subcommand.summary});
    }
    help += section(QStringLiteral("Subcommands"), subcommands);
    // The help ends here because resolveIn does not parse arguments or options at this level; it
    // hands them to a subcommand.
    if (!command.subcommands.empty()) {
        help +=
            QStringLiteral("\nRun 'wendrel %1 SUBCOMMAND --help' for a subcommand's arguments and options.\n")
                .arg(commandPath);
        return help;
    }

    QList<std::pair<QString, QString>> arguments;
    for (const CommandArgument& argument : command.arguments) {
        arguments.append({argument.name, argument.description});
    }
    help += section(QStringLiteral("Arguments"), arguments);

    QList<std::pair<QString, QString>> options;
    for (const CommandOption& option : command.options) {
        options.append({optionLabel(option), option.description});
    }
    // Added by hand, since resolveIn accepts help without the command declaring it. The Options
    // section therefore has at least this row.
    options.append({optionLabel(CommandLine::helpOption()), CommandLine::helpOption().description});
    help += section(QStringLiteral("Options"), options);
    return help;
}

} // namespace CommandHelp
