#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The arguments of one command after parsing: the options given, with their values in the order given,
// and the positional arguments. Options are named without their dashes.
class CommandArguments {
public:
    CommandArguments(QString commandPath, QHash<QString, QStringList> optionValues, QStringList positional);

    // "status", "effects add": how the messages name the command.
    const QString& commandPath() const { return commandPath_; }
    bool isSet(const QString& option) const { return optionValues_.contains(option); }
    // The last value given, or nothing when the option is not given.
    std::optional<QString> value(const QString& option) const;
    QStringList values(const QString& option) const { return optionValues_.value(option); }
    const QStringList& positional() const { return positional_; }

private:
    QString commandPath_;
    QHash<QString, QStringList> optionValues_; // a flag given maps to no values
    QStringList positional_;
};
