#include "alerts/AlertEffect.h"
#include "alerts/EffectSelection.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "common/SettingsKeys.h"
#include "customeffects/CustomEffectStore.h"
#include "platform/linux/QSettingsStore.h"
#include "platform/linux/XdgPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <algorithm>
#include <memory>
#include <optional>
#include <variant>

namespace {

const QString usageLine = QStringLiteral("effects [list] [--json] | resolve --meeting-key KEY [--json] | "
                                         "add FILE [--replace ID] | remove ID | folder");

struct Arguments {
    QStringList positional;
    QMap<QString, QString> values; // options with a value
    bool json = false;
};

// Splits the arguments; `valued` lists the options that take a value. Returns the usage exit code after
// printing the message when something is wrong.
std::variant<Arguments, int> parse(const QStringList& arguments, const QString& subcommand,
                                   const QStringList& valued, bool jsonAllowed) {
    Arguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--")) || argument == QLatin1String("--")) {
            parsed.positional.append(argument);
            continue;
        }
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        if (name == QLatin1String("--json") && jsonAllowed && !argument.contains(QLatin1Char('='))) {
            parsed.json = true;
        } else if (valued.contains(name)) {
            if (argument.contains(QLatin1Char('='))) {
                parsed.values.insert(name, argument.section(QLatin1Char('='), 1));
            } else if (i + 1 < arguments.size()) {
                parsed.values.insert(name, arguments[++i]);
            } else {
                return Output::usageError(QStringLiteral("%1 needs a value").arg(name));
            }
        } else {
            return Output::usageError(
                QStringLiteral("unknown argument \"%1\" for effects %2").arg(argument, subcommand));
        }
    }
    return parsed;
}

QJsonValue textOrNull(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

int failure(const QString& message) {
    Output::error(QStringLiteral("wendrel: ") + message);
    return CommandExit::failure;
}

// The settings of the tray program, with its registered defaults.
std::unique_ptr<QSettingsStore> userSettings() {
    auto settings = std::make_unique<QSettingsStore>();
    settings->registerDefaults(SettingsKeys::registeredDefaults());
    return settings;
}

int runList(const QStringList& arguments) {
    const auto parsed = parse(arguments, QStringLiteral("list"), {}, true);
    if (const int* code = std::get_if<int>(&parsed)) {
        return *code;
    }
    const Arguments& options = std::get<Arguments>(parsed);
    if (!options.positional.isEmpty()) {
        return Output::usageError(
            QStringLiteral("effects list takes no argument \"%1\"").arg(options.positional[0]));
    }

    struct Row {
        QString id, name, summary, kind;
        std::optional<QString> bucket, mode;
    };
    QList<Row> rows;
    for (const AlertEffect effect : AlertEffects::allCases()) {
        const auto bucket = AlertEffects::bucket(effect);
        rows.append(Row{AlertEffects::id(effect), AlertEffects::name(effect), AlertEffects::summary(effect),
                        QStringLiteral("builtin"),
                        bucket ? std::optional(AlertEffectBuckets::id(*bucket)) : std::nullopt,
                        std::nullopt});
    }
    const CustomEffectStore store(XdgPaths::effectsFolder());
    for (const CustomEffect& effect : store.all()) {
        rows.append(Row{effect.id, effect.name, effect.summary(), QStringLiteral("custom"), std::nullopt,
                        effect.mode});
    }

    if (options.json) {
        QJsonArray array;
        for (const Row& row : rows) {
            array.append(QJsonObject{{"id", row.id},
                                     {"name", row.name},
                                     {"summary", row.summary},
                                     {"kind", row.kind},
                                     {"bucket", textOrNull(row.bucket)},
                                     {"mode", textOrNull(row.mode)}});
        }
        Output::json(QJsonDocument(array));
        return CommandExit::ok;
    }
    qsizetype idWidth = 2, nameWidth = 4;
    for (const Row& row : rows) {
        idWidth = std::max(idWidth, row.id.size());
        nameWidth = std::max(nameWidth, row.name.size());
    }
    Output::line(QStringLiteral("%1  %2  %3  %4")
                     .arg(QStringLiteral("ID").leftJustified(idWidth),
                          QStringLiteral("NAME").leftJustified(nameWidth), QStringLiteral("KIND   "),
                          QStringLiteral("GROUP/MODE")));
    for (const Row& row : rows) {
        Output::line(QStringLiteral("%1  %2  %3  %4")
                         .arg(row.id.leftJustified(idWidth), row.name.leftJustified(nameWidth),
                              row.kind.leftJustified(7),
                              row.bucket.value_or(row.mode.value_or(QStringLiteral("-")))));
    }
    return CommandExit::ok;
}

int runResolve(const QStringList& arguments) {
    const QString keyOption = QStringLiteral("--meeting-key");
    const auto parsed = parse(arguments, QStringLiteral("resolve"), {keyOption}, true);
    if (const int* code = std::get_if<int>(&parsed)) {
        return *code;
    }
    const Arguments& options = std::get<Arguments>(parsed);
    if (!options.positional.isEmpty()) {
        return Output::usageError(
            QStringLiteral("effects resolve takes no argument \"%1\"").arg(options.positional[0]));
    }
    if (!options.values.contains(keyOption)) {
        return Output::usageError(QStringLiteral("effects resolve needs --meeting-key KEY"));
    }
    const auto settings = userSettings();
    const CustomEffectStore store(XdgPaths::effectsFolder());
    const EffectChoice choice = EffectSelection(*settings, store).resolved(options.values.value(keyOption));
    if (options.json) {
        Output::json(QJsonDocument(
            QJsonObject{{"kind", choice.kind()}, {"id", choice.id()}, {"name", choice.name()}}));
    } else {
        Output::line(QStringLiteral("%1 (%2, %3)").arg(choice.name(), choice.id(), choice.kind()));
    }
    return CommandExit::ok;
}

int runAdd(const QStringList& arguments) {
    const QString replaceOption = QStringLiteral("--replace");
    const auto parsed = parse(arguments, QStringLiteral("add"), {replaceOption}, false);
    if (const int* code = std::get_if<int>(&parsed)) {
        return *code;
    }
    const Arguments& options = std::get<Arguments>(parsed);
    if (options.positional.size() != 1) {
        return Output::usageError(QStringLiteral("effects add needs exactly one FILE"));
    }
    const QString path = options.positional[0];
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString source = decoder(bytes);
    if (decoder.hasError()) {
        return failure(QStringLiteral("%1 is not UTF-8 text").arg(path));
    }
    if (!source.contains(QStringLiteral("Wendrel.register"))) {
        return failure(
            QStringLiteral("%1 is not a Wendrel effect: it must call Wendrel.register({ … })").arg(path));
    }
    std::optional<QString> replacing;
    if (options.values.contains(replaceOption)) {
        replacing = options.values.value(replaceOption);
    }
    CustomEffectStore store(XdgPaths::effectsFolder());
    const auto saved = store.save(source, replacing);
    if (!saved) {
        return failure(QStringLiteral("couldn't save: ") + saved.error);
    }
    Output::line(saved.effect->id);
    return CommandExit::ok;
}

int runRemove(const QStringList& arguments) {
    const auto parsed = parse(arguments, QStringLiteral("remove"), {}, false);
    if (const int* code = std::get_if<int>(&parsed)) {
        return *code;
    }
    const Arguments& options = std::get<Arguments>(parsed);
    if (options.positional.size() != 1) {
        return Output::usageError(QStringLiteral("effects remove needs exactly one ID"));
    }
    const QString id = options.positional[0];
    CustomEffectStore store(XdgPaths::effectsFolder());
    if (!store.remove(id)) {
        return failure(QStringLiteral("no custom effect \"%1\" in %2").arg(id, store.directory()));
    }
    // As the editor does: alerts must not keep referring to a deleted effect.
    const auto settings = userSettings();
    const QString selectionKey = QString::fromLatin1(AlertEffects::defaultsKey);
    if (settings->text(selectionKey) == QLatin1String(EffectSelection::customPrefix) + id) {
        settings->setText(selectionKey, AlertEffects::id(AlertEffects::defaultEffect));
    }
    return CommandExit::ok;
}

int runFolder(const QStringList& arguments) {
    if (!arguments.isEmpty()) {
        return Output::usageError(QStringLiteral("effects folder takes no arguments"));
    }
    Output::line(XdgPaths::effectsFolder());
    return CommandExit::ok;
}

int runEffects(const QStringList& arguments) {
    if (arguments.isEmpty() || arguments[0].startsWith(QLatin1String("--"))) {
        return runList(arguments);
    }
    const QString subcommand = arguments[0];
    const QStringList rest = arguments.mid(1);
    if (subcommand == QLatin1String("list")) {
        return runList(rest);
    }
    if (subcommand == QLatin1String("resolve")) {
        return runResolve(rest);
    }
    if (subcommand == QLatin1String("add")) {
        return runAdd(rest);
    }
    if (subcommand == QLatin1String("remove")) {
        return runRemove(rest);
    }
    if (subcommand == QLatin1String("folder")) {
        return runFolder(rest);
    }
    return Output::usageError(
        QStringLiteral("unknown effects command \"%1\"; usage: wendrel %2").arg(subcommand, usageLine));
}

const CommandRegistration registration{
    Command{QStringLiteral("effects"), usageLine,
            QStringLiteral(
                "Lists the alert effects, resolves the effect of a meeting, adds or removes custom effects "
                "in the effects folder."),
            runEffects}};

} // namespace
