// `wendrel settings`: the settings table read and written from the command line, for people who keep
// their dotfiles in order.
#include "app/Application.h"
#include "calendar/MeetingLinkHosts.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "cli/SharedOptions.h"
#include "common/Settings.h"
#include "common/SettingsKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString kindName(SettingKind kind) {
    switch (kind) {
    case SettingKind::flag:
        return QStringLiteral("flag");
    case SettingKind::text:
        return QStringLiteral("text");
    case SettingKind::instant:
        return QStringLiteral("instant");
    case SettingKind::list:
        return QStringLiteral("list");
    }
    return {};
}

// What a value of the kind looks like on the command line, for refusals.
QString expectedValue(SettingKind kind) {
    switch (kind) {
    case SettingKind::flag:
        return QStringLiteral("a flag (true or false)");
    case SettingKind::instant:
        return QStringLiteral("an instant (ISO 8601, e.g. 2026-03-02T10:00:00Z)");
    case SettingKind::list:
        return QStringLiteral("a list (items separated by commas)");
    case SettingKind::text:
        break;
    }
    return QStringLiteral("a text");
}

QStringList keyNames() {
    QStringList names;
    for (const SettingsKeys::Entry& entry : SettingsKeys::all()) {
        names.append(QString::fromLatin1(entry.key));
    }
    return names;
}

std::optional<SettingsKeys::Entry> findKey(const QString& key) {
    const auto entries = SettingsKeys::all();
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const SettingsKeys::Entry& entry) {
        return key == QLatin1String(entry.key);
    });
    if (found == entries.end()) {
        return std::nullopt;
    }
    return *found;
}

UsageError unknownKey(const QString& key) {
    return UsageError::badValue(
        QStringLiteral("KEY"), key,
        QStringLiteral("a setting (one of %1)").arg(keyNames().join(QStringLiteral(", "))));
}

// The stored value, else the registered default, as JSON.
QJsonValue jsonValue(const Settings& settings, const SettingsKeys::Entry& entry) {
    const QString key = QString::fromLatin1(entry.key);
    switch (entry.kind) {
    case SettingKind::flag:
        return settings.flag(key);
    case SettingKind::text: {
        const auto text = settings.text(key);
        return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
    }
    case SettingKind::instant: {
        const auto instant = settings.instant(key);
        return instant ? QJsonValue(instant->toIsoUtcMilliseconds()) : QJsonValue(QJsonValue::Null);
    }
    case SettingKind::list:
        return QJsonArray::fromStringList(settings.list(key));
    }
    return QJsonValue::Null;
}

// The value as lines of text: true/false, the text, the instant in ISO 8601, a list one item a line;
// nothing at all for an absent text or instant.
QStringList textLines(const Settings& settings, const SettingsKeys::Entry& entry) {
    const QJsonValue value = jsonValue(settings, entry);
    if (value.isBool()) {
        return {value.toBool() ? QStringLiteral("true") : QStringLiteral("false")};
    }
    if (value.isString()) {
        return {value.toString()};
    }
    if (value.isArray()) {
        return value.toVariant().toStringList();
    }
    return {};
}

QJsonObject describe(const Settings& settings, const SettingsKeys::Entry& entry) {
    return QJsonObject{{"key", QString::fromLatin1(entry.key)},
                       {"type", kindName(entry.kind)},
                       {"value", jsonValue(settings, entry)}};
}

struct ListOptions {
    bool json = false;
};

ParsedOptions<ListOptions> parseList(const CommandArguments& arguments) {
    return ListOptions{arguments.isSet(QStringLiteral("json"))};
}

int runList(const ListOptions& options) {
    Application app(ApplicationParts::desktop());
    const Settings& settings = app.settings();
    if (options.json) {
        QJsonArray rows;
        for (const SettingsKeys::Entry& entry : SettingsKeys::all()) {
            rows.append(describe(settings, entry));
        }
        Output::json(QJsonDocument(rows));
        return CommandExit::ok;
    }
    qsizetype keyWidth = 0;
    for (const SettingsKeys::Entry& entry : SettingsKeys::all()) {
        keyWidth = std::max(keyWidth, QString::fromLatin1(entry.key).size());
    }
    for (const SettingsKeys::Entry& entry : SettingsKeys::all()) {
        Output::line(QStringLiteral("%1  %2  %3")
                         .arg(QString::fromLatin1(entry.key).leftJustified(keyWidth),
                              kindName(entry.kind).leftJustified(7),
                              textLines(settings, entry).join(QStringLiteral(", ")))
                         .trimmed());
    }
    return CommandExit::ok;
}

struct GetOptions {
    SettingsKeys::Entry entry;
    bool json = false;
};

ParsedOptions<GetOptions> parseGet(const CommandArguments& arguments) {
    const QString key = arguments.positional().constFirst();
    const auto entry = findKey(key);
    if (!entry) {
        return unknownKey(key);
    }
    return GetOptions{*entry, arguments.isSet(QStringLiteral("json"))};
}

int runGet(const GetOptions& options) {
    Application app(ApplicationParts::desktop());
    if (options.json) {
        Output::json(QJsonDocument(describe(app.settings(), options.entry)));
        return CommandExit::ok;
    }
    for (const QString& line : textLines(app.settings(), options.entry)) {
        Output::line(line);
    }
    return CommandExit::ok;
}

struct SetOptions {
    SettingsKeys::Entry entry;
    QVariant value;
};

// The value text read as the key's type, or nothing when it is not one.
std::optional<QVariant> parseValue(SettingKind kind, const QString& text) {
    switch (kind) {
    case SettingKind::flag:
        if (text == QLatin1String("true") || text == QLatin1String("false")) {
            return QVariant(text == QLatin1String("true"));
        }
        return std::nullopt;
    case SettingKind::instant:
        if (const auto instant = Instant::parseIso(text)) {
            return QVariant::fromValue(*instant);
        }
        return std::nullopt;
    case SettingKind::list: {
        QStringList items;
        for (const QString& item : text.split(QRegularExpression(QStringLiteral("[,\\n]")))) {
            if (!item.trimmed().isEmpty()) {
                items.append(item.trimmed());
            }
        }
        return QVariant(items);
    }
    case SettingKind::text:
        break;
    }
    return QVariant(text);
}

ParsedOptions<SetOptions> parseSet(const CommandArguments& arguments) {
    const QString key = arguments.positional().at(0);
    const QString text = arguments.positional().at(1);
    const auto entry = findKey(key);
    if (!entry) {
        return unknownKey(key);
    }
    auto value = parseValue(entry->kind, text);
    if (!value) {
        return UsageError::badValue(key, text, expectedValue(entry->kind));
    }
    if (key == QLatin1String(SettingsKeys::meetingLinkHosts)) {
        const auto hosts = MeetingLinkHosts::parse(value->toStringList());
        if (const QString* problem = std::get_if<QString>(&hosts)) {
            return UsageError{key + QStringLiteral(": ") + *problem};
        }
    }
    return SetOptions{*entry, std::move(*value)};
}

int runSet(const SetOptions& options) {
    Application app(ApplicationParts::desktop());
    Settings& settings = app.settings();
    const QString key = QString::fromLatin1(options.entry.key);
    switch (options.entry.kind) {
    case SettingKind::flag:
        settings.setFlag(key, options.value.toBool());
        break;
    case SettingKind::text:
        settings.setText(key, options.value.toString());
        break;
    case SettingKind::instant:
        settings.setInstant(key, options.value.value<Instant>());
        break;
    case SettingKind::list:
        settings.setList(key, options.value.toStringList());
        break;
    }
    return CommandExit::ok;
}

const CommandArgument keyArgument{QStringLiteral("KEY"), QStringLiteral("a key of the settings table")};

const CommandRegistration registration{Command{
    .name = QStringLiteral("settings"),
    .usage = QStringLiteral("settings [list] [--json] | get KEY [--json] | set KEY VALUE"),
    .summary = QStringLiteral("Lists, reads and writes the settings in ~/.config/Wendrel/Wendrel.conf."),
    .subcommands =
        {
            Command{
                .name = QStringLiteral("list"),
                .usage = QStringLiteral("settings [list] [--json]"),
                .summary = QStringLiteral("Every setting with its type and value (the default when none is "
                                          "stored)."),
                .options = {SharedOptions::json()},
                .prepare = CommandLine::parseThenRun(parseList, runList),
            },
            Command{
                .name = QStringLiteral("get"),
                .usage = QStringLiteral("settings get KEY [--json]"),
                .summary = QStringLiteral("Prints a setting's value, or its default when none is stored: "
                                          "true or false, a text, an instant in ISO 8601, a list one item "
                                          "a line."),
                .options = {SharedOptions::json()},
                .arguments = {keyArgument},
                .prepare = CommandLine::parseThenRun(parseGet, runGet),
            },
            Command{
                .name = QStringLiteral("set"),
                .usage = QStringLiteral("settings set KEY VALUE"),
                .summary = QStringLiteral("Stores a value of the key's type: true or false, a text, an "
                                          "instant in ISO 8601, or a list of items separated by commas."),
                .arguments = {keyArgument,
                              CommandArgument{QStringLiteral("VALUE"), QStringLiteral("the new value")}},
                .prepare = CommandLine::parseThenRun(parseSet, runSet),
            },
        },
    .defaultSubcommand = QStringLiteral("list"),
}};

} // namespace
