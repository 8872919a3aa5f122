#include "cli/UsageError.h"

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString helpHint(const QString& commandPath) {
    return QStringLiteral("see 'wendrel %1 --help'").arg(commandPath);
}

} // namespace

UsageError UsageError::unknownOption(const QString& option, const QString& commandPath) {
    return {QStringLiteral("unknown option %1; %2").arg(quoted(option), helpHint(commandPath))};
}

UsageError UsageError::unknownSubcommand(const QString& name, const QString& commandPath) {
    return {QStringLiteral("unknown subcommand %1; %2").arg(quoted(name), helpHint(commandPath))};
}

UsageError UsageError::missingValue(const QString& option, const QString& valueName) {
    return {QStringLiteral("%1: missing value %2").arg(option, valueName)};
}

UsageError UsageError::valueNotTaken(const QString& option) {
    return {QStringLiteral("%1 takes no value").arg(option)};
}

UsageError UsageError::badValue(const QString& what, const QString& value, const QString& expected) {
    return {QStringLiteral("%1: %2 is not %3").arg(what, quoted(value), expected)};
}

UsageError UsageError::unexpectedArgument(const QString& argument) {
    return {QStringLiteral("unexpected argument %1").arg(quoted(argument))};
}

UsageError UsageError::missingArgument(const QString& what) {
    return {QStringLiteral("missing %1").arg(what)};
}

UsageError UsageError::cannotCombine(const QString& first, const QString& second) {
    return {QStringLiteral("%1 cannot be combined with %2").arg(first, second)};
}

UsageError UsageError::missingOption(const QString& option, const QString& with) {
    if (with.isEmpty()) {
        return {QStringLiteral("%1 is required").arg(option)};
    }
    return {QStringLiteral("%1 is required with %2").arg(option, with)};
}

QString alternatives(const QStringList& words) {
    if (words.size() < 2) {
        return words.join(QString());
    }
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + words.last();
}
