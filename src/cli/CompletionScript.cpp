#include "cli/CompletionScript.h"

#include "cli/CommandLine.h"

#include <QList>

namespace {

// What completes after a command line that has reached `command` (a command, or one of its subcommands).
struct CompletionTarget {
    QString path; // "status", "effects add"
    const Command* command = nullptr;
    // For a command with subcommands: the one that runs when none is named, whose options apply.
    const Command* fallback = nullptr;
};

bool namesFiles(const QString& valueName) {
    return valueName == QLatin1String("FILE") || valueName == QLatin1String("SOURCE") ||
           valueName == QLatin1String("DIR");
}

QList<CompletionTarget> targets(const std::vector<const Command*>& commands) {
    QList<CompletionTarget> result;
    for (const Command* command : commands) {
        result.append({command->name, command, command->subcommand(command->defaultSubcommand)});
        for (const Command& subcommand : command->subcommands) {
            result.append({command->name + QLatin1Char(' ') + subcommand.name, &subcommand, nullptr});
        }
    }
    return result;
}

// The options that apply at `target`, -h and --help included.
QList<CommandOption> optionsOf(const CompletionTarget& target) {
    const Command& options = target.fallback != nullptr ? *target.fallback : *target.command;
    return options.options + QList<CommandOption>{CommandLine::helpOption()};
}

QStringList subcommandNames(const Command& command) {
    QStringList names;
    for (const Command& subcommand : command.subcommands) {
        names.append(subcommand.name);
    }
    return names;
}

bool takesFileArguments(const Command& command) {
    for (const CommandArgument& argument : command.arguments) {
        if (namesFiles(argument.name)) {
            return true;
        }
    }
    return false;
}

// `text` in single quotes for a shell.
QString shellQuoted(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString bashTarget(const CompletionTarget& target) {
    QStringList options, fileValues, otherValues;
    for (const CommandOption& option : optionsOf(target)) {
        const QString dashed = QStringLiteral("--") + option.name;
        options.append(dashed);
        if (option.valueName.isEmpty()) {
            continue;
        }
        (namesFiles(option.valueName) ? fileValues : otherValues).append(dashed);
    }
    options.prepend(QStringLiteral("-h"));
    QStringList words = subcommandNames(*target.command);
    for (const CommandArgument& argument : target.command->arguments) {
        words += argument.choices;
    }
    return QStringLiteral("        %1)\n"
                          "            options=%2\n"
                          "            file_values=%3\n"
                          "            other_values=%4\n"
                          "            words=%5\n"
                          "            file_arguments=%6\n"
                          "            ;;\n")
        .arg(shellQuoted(target.path), shellQuoted(options.join(QLatin1Char(' '))),
             shellQuoted(fileValues.join(QLatin1Char(' '))), shellQuoted(otherValues.join(QLatin1Char(' '))),
             shellQuoted(words.join(QLatin1Char(' '))),
             takesFileArguments(*target.command) ? QStringLiteral("yes") : QString());
}

// The case arms that move past a subcommand's name: `effects) case ${words} in list|add) ...`.
QString subcommandArms(const std::vector<const Command*>& commands, const QString& arm) {
    QString arms;
    for (const Command* command : commands) {
        if (!command->subcommands.empty()) {
            arms += arm.arg(command->name, subcommandNames(*command).join(QLatin1Char('|')));
        }
    }
    return arms;
}

// An _arguments description: brackets and colons mean something there.
QString zshDescription(const QString& text) {
    QString escaped = text;
    for (const QChar special : {QLatin1Char('\\'), QLatin1Char('['), QLatin1Char(']'), QLatin1Char(':')}) {
        escaped.replace(special, QStringLiteral("\\") + special);
    }
    return escaped;
}

QString zshDescribed(const QString& name, const QString& summary) {
    return shellQuoted(name + QLatin1Char(':') + summary);
}

QString zshTarget(const CompletionTarget& target) {
    QStringList specs;
    for (const CommandOption& option : optionsOf(target)) {
        const QString description = QLatin1Char('[') + zshDescription(option.description) + QLatin1Char(']');
        if (option.valueName.isEmpty()) {
            specs.append(shellQuoted(QStringLiteral("--") + option.name + description));
            continue;
        }
        const QString action = namesFiles(option.valueName) ? QStringLiteral("_files") : QStringLiteral(" ");
        specs.append(shellQuoted(QStringLiteral("*--") + option.name + QLatin1Char('=') + description +
                                 QLatin1Char(':') + option.valueName + QLatin1Char(':') + action));
    }
    specs.append(shellQuoted(QStringLiteral("-h[") + zshDescription(CommandLine::helpOption().description) +
                             QLatin1Char(']')));
    if (target.fallback == nullptr) {
        for (const CommandArgument& argument : target.command->arguments) {
            QString action = QStringLiteral(" ");
            if (namesFiles(argument.name)) {
                action = QStringLiteral("_files");
            } else if (!argument.choices.isEmpty()) {
                action = QLatin1Char('(') + argument.choices.join(QLatin1Char(' ')) + QLatin1Char(')');
            }
            specs.append(shellQuoted((argument.required ? QStringLiteral(":") : QStringLiteral("::")) +
                                     argument.name + QLatin1Char(':') + action));
        }
    }
    return QStringLiteral("        %1)\n            _arguments -S %2\n            ;;\n")
        .arg(shellQuoted(target.path), specs.join(QStringLiteral(" \\\n                ")));
}

} // namespace

namespace CompletionScript {

QString bash(const std::vector<const Command*>& commands) {
    QStringList names;
    QString arms;
    for (const CompletionTarget& target : targets(commands)) {
        if (!target.path.contains(QLatin1Char(' '))) {
            names.append(target.path);
        }
        arms += bashTarget(target);
    }
    return QStringLiteral("# Completion of wendrel's commands, options and files for bash.\n"
                          "# Enable it with: source <(wendrel completion bash)\n"
                          "_wendrel() {\n"
                          "    local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]}\n"
                          "    local command_path=${COMP_WORDS[1]}\n"
                          "    COMPREPLY=()\n"
                          "    if (( COMP_CWORD == 1 )); then\n"
                          "        mapfile -t COMPREPLY < <(compgen -W %1 -- \"$current\")\n"
                          "        return\n"
                          "    fi\n"
                          "    if (( COMP_CWORD > 2 )); then\n"
                          "        case $command_path in\n"
                          "%2"
                          "        esac\n"
                          "    fi\n"
                          "    local options= file_values= other_values= words= file_arguments=\n"
                          "    case $command_path in\n"
                          "%3"
                          "        *) return ;;\n"
                          "    esac\n"
                          "    if [[ \" $file_values \" == *\" $previous \"* ]]; then\n"
                          "        compopt -o filenames 2>/dev/null\n"
                          "        mapfile -t COMPREPLY < <(compgen -f -- \"$current\")\n"
                          "    elif [[ \" $other_values \" == *\" $previous \"* ]]; then\n"
                          "        return\n"
                          "    elif [[ $current == -* ]]; then\n"
                          "        mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$current\")\n"
                          "    elif [[ -n $file_arguments ]]; then\n"
                          "        compopt -o filenames 2>/dev/null\n"
                          "        mapfile -t COMPREPLY < <(compgen -f -- \"$current\")\n"
                          "    else\n"
                          "        mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$current\")\n"
                          "    fi\n"
                          "}\n"
                          "complete -F _wendrel wendrel\n")
        .arg(shellQuoted(names.join(QLatin1Char(' '))),
             subcommandArms(commands,
                            QStringLiteral("            %1)\n"
                                           "                case ${COMP_WORDS[2]} in\n"
                                           "                    %2) command_path+=\" ${COMP_WORDS[2]}\" ;;\n"
                                           "                esac\n"
                                           "                ;;\n")),
             arms);
}

QString zsh(const std::vector<const Command*>& commands) {
    QStringList described;
    QString arms;
    for (const CompletionTarget& target : targets(commands)) {
        if (!target.path.contains(QLatin1Char(' '))) {
            described.append(zshDescribed(target.path, target.command->summary));
        }
        arms += zshTarget(target);
    }
    QString subcommandLists;
    for (const Command* command : commands) {
        QStringList subcommands;
        for (const Command& subcommand : command->subcommands) {
            subcommands.append(zshDescribed(subcommand.name, subcommand.summary));
        }
        if (!subcommands.isEmpty()) {
            subcommandLists += QStringLiteral("        %1) subcommands=(%2) ;;\n")
                                   .arg(command->name, subcommands.join(QLatin1Char(' ')));
        }
    }
    return QStringLiteral(
               "#compdef wendrel\n"
               "# Completion of wendrel's commands, options and files for zsh.\n"
               "# Enable it with: source <(wendrel completion zsh), after compinit.\n"
               "_wendrel() {\n"
               "    local -a commands subcommands\n"
               "    commands=(%1)\n"
               "    if (( CURRENT == 2 )); then\n"
               "        _describe -t commands 'wendrel command' commands\n"
               "        return\n"
               "    fi\n"
               "    local command_path=$words[2]\n"
               "    shift words\n"
               "    (( CURRENT-- ))\n"
               "    case $command_path in\n"
               "%2"
               "    esac\n"
               "    if (( ${#subcommands} )); then\n"
               "        if (( CURRENT == 2 )) && [[ $PREFIX != -* ]]; then\n"
               "            _describe -t subcommands \"wendrel $command_path subcommand\" subcommands\n"
               "            return\n"
               "        fi\n"
               "        if (( CURRENT > 2 )) && (( ${subcommands[(I)${words[2]}:*]} )); then\n"
               "            command_path+=\" $words[2]\"\n"
               "            shift words\n"
               "            (( CURRENT-- ))\n"
               "        fi\n"
               "    fi\n"
               "    case $command_path in\n"
               "%3"
               "    esac\n"
               "}\n"
               "if [[ $funcstack[1] == _wendrel ]]; then\n"
               "    _wendrel \"$@\"\n"
               "else\n"
               "    compdef _wendrel wendrel\n"
               "fi\n")
        .arg(described.join(QLatin1Char(' ')), subcommandLists, arms);
}

} // namespace CompletionScript
