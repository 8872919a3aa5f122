/*
 * Stores one command's parsed arguments and picks the last value of a repeated option.
 */
#include "cli/CommandArguments.h"

CommandArguments::CommandArguments(QString commandPath, QHash<QString, QStringList> optionValues,
                                   QStringList positional)
    : commandPath_(std::move(commandPath))
    , optionValues_(std::move(optionValues))
    , positional_(std::move(positional)) {}

std::optional<QString> CommandArguments::value(const QString& option) const {
    const QStringList given = optionValues_.value(option);
    // Also true for a flag that was given, so flags have to be tested with isSet().
    if (given.isEmpty()) {
        return std::nullopt;
    }
    return given.last();
}
