#pragma once

#include <QString>
#include <QStringList>
#include <variant>

// A wrong command line, worded once per kind of mistake. The message leaves out the "wendrel <command>: "
// that starts the printed line.
struct UsageError {
    QString message;

    // `option` and `valueName` below are written as the user writes them: "--at", "TIME".
    static UsageError unknownOption(const QString& option, const QString& commandPath);
    static UsageError unknownSubcommand(const QString& name, const QString& commandPath);
    static UsageError missingValue(const QString& option, const QString& valueName);
    static UsageError valueNotTaken(const QString& option);
    // "--size: '0x100' is not <expected>"; `what` names an option or a positional argument.
    static UsageError badValue(const QString& what, const QString& value, const QString& expected);
    static UsageError unexpectedArgument(const QString& argument);
    static UsageError missingArgument(const QString& what);
    static UsageError cannotCombine(const QString& first, const QString& second);
    // `with` names what makes the option required, or nothing when it always is.
    static UsageError missingOption(const QString& option, const QString& with = {});
};

// What a command's parse step gives: its options, or the usage error.
template <typename Options> using ParsedOptions = std::variant<Options, UsageError>;

// "a, b or c"
QString alternatives(const QStringList& words);
