#include "alerts/AlertEffect.h"
#include "app/Application.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/EffectsEditorCommand.h"
#include "cli/Output.h"
#include "cli/SharedOptions.h"
#include "common/BoundedFile.h"
#include "common/Settings.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/EffectExamples.h"
#include "customeffects/EffectSelection.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

QJsonValue textOrNull(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

int failure(const QString& message) {
    Output::error(QStringLiteral("wendrel: ") + message);
    return CommandExit::failure;
}

struct ListOptions {
    bool json = false;
};

ParsedOptions<ListOptions> parseList(const CommandArguments& arguments) {
    return ListOptions{arguments.isSet(QStringLiteral("json"))};
}

int runList(const ListOptions& options) {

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
    Application app(ApplicationParts::desktop());
    const CustomEffectStore& store = app.customEffects();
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

struct ResolveOptions {
    QString meetingKey;
    bool json = false;
};

ParsedOptions<ResolveOptions> parseResolve(const CommandArguments& arguments) {
    const auto key = arguments.value(QStringLiteral("meeting-key"));
    if (!key) {
        return UsageError::missingOption(QStringLiteral("--meeting-key"));
    }
    return ResolveOptions{*key, arguments.isSet(QStringLiteral("json"))};
}

int runResolve(const ResolveOptions& options) {
    Application app(ApplicationParts::desktop());
    const EffectChoice choice =
        EffectSelection(app.settings(), app.customEffects()).resolved(options.meetingKey);
    if (options.json) {
        Output::json(QJsonDocument(
            QJsonObject{{"kind", choice.kind()}, {"id", choice.id()}, {"name", choice.name()}}));
    } else {
        Output::line(QStringLiteral("%1 (%2, %3)").arg(choice.name(), choice.id(), choice.kind()));
    }
    return CommandExit::ok;
}

struct AddOptions {
    QString path;
    std::optional<QString> replacing;
};

ParsedOptions<AddOptions> parseAdd(const CommandArguments& arguments) {
    return AddOptions{arguments.positional().constFirst(), arguments.value(QStringLiteral("replace"))};
}

int runAdd(const AddOptions& options) {
    const QString& path = options.path;
    const BoundedFile::Contents contents = BoundedFile::read(path, CustomEffect::maximumSourceBytes);
    if (!contents.bytes) {
        return failure(QStringLiteral("cannot read %1: %2").arg(path, contents.problem));
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString source = decoder(*contents.bytes);
    if (decoder.hasError()) {
        return failure(QStringLiteral("%1 is not UTF-8 text").arg(path));
    }
    if (!source.contains(QStringLiteral("Wendrel.register"))) {
        return failure(
            QStringLiteral("%1 is not a Wendrel effect: it must call Wendrel.register({ … })").arg(path));
    }
    Application app(ApplicationParts::desktop());
    CustomEffectStore& store = app.customEffects();
    if (options.replacing && CustomEffectStore::isValidIdentifier(*options.replacing) &&
        !store.exists(*options.replacing)) {
        return failure(QStringLiteral("no custom effect \"%1\" in %2 to replace")
                           .arg(*options.replacing, store.directory()));
    }
    const auto saved = store.save(source, options.replacing);
    if (!saved) {
        return failure(QStringLiteral("couldn't save: ") + saved.error);
    }
    Output::line(saved.effect->id);
    return CommandExit::ok;
}

struct RemoveOptions {
    QString id;
};

ParsedOptions<RemoveOptions> parseRemove(const CommandArguments& arguments) {
    return RemoveOptions{arguments.positional().constFirst()};
}

int runRemove(const RemoveOptions& options) {
    const QString& id = options.id;
    Application app(ApplicationParts::desktop());
    CustomEffectStore& store = app.customEffects();
    if (!store.remove(id)) {
        return failure(QStringLiteral("no custom effect \"%1\" in %2").arg(id, store.directory()));
    }
    // As the editor does: alerts must not keep referring to a deleted effect.
    Settings& settings = app.settings();
    if (settings.alertEffect() == QLatin1String(EffectSelection::customPrefix) + id) {
        settings.setAlertEffect(AlertEffects::id(AlertEffects::defaultEffect));
    }
    return CommandExit::ok;
}

int runPrompt() {
    Output::text(EffectExamples::aiPrompt());
    return CommandExit::ok;
}

int runFolder() {
    Output::line(ApplicationParts::desktop().effectsFolder);
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("effects"),
    .usage = QStringLiteral(
        "effects [list] [--json] | resolve --meeting-key KEY [--json] | add FILE [--replace ID] "
        "| remove ID | folder | prompt | editor"),
    .summary =
        QStringLiteral("Lists the alert effects, resolves the effect of a meeting, adds or removes custom "
                       "effects in the effects folder, prints the AI assistant's prompt, opens the editor."),
    .subcommands =
        {
            Command{
                .name = QStringLiteral("list"),
                .usage = QStringLiteral("effects [list] [--json]"),
                .summary = QStringLiteral("Lists the built-in effects in catalogue order, then the custom "
                                          "effects by name."),
                .options = {SharedOptions::json()},
                .prepare = CommandLine::parseThenRun(parseList, runList),
            },
            Command{
                .name = QStringLiteral("resolve"),
                .usage = QStringLiteral("effects resolve --meeting-key KEY [--json]"),
                .summary = QStringLiteral("Shows the effect a meeting gets under the current setting."),
                .options = {CommandOption{QStringLiteral("meeting-key"), QStringLiteral("KEY"),
                                          QStringLiteral("The meeting's key, as `wendrel status --json` "
                                                         "prints it.")},
                            SharedOptions::json()},
                .prepare = CommandLine::parseThenRun(parseResolve, runResolve),
            },
            Command{
                .name = QStringLiteral("add"),
                .usage = QStringLiteral("effects add FILE [--replace ID]"),
                .summary = QStringLiteral("Stores an effect script in the effects folder and prints its "
                                          "identifier."),
                .options = {CommandOption{QStringLiteral("replace"), QStringLiteral("ID"),
                                          QStringLiteral("Updates the custom effect ID in place.")}},
                .arguments = {CommandArgument{QStringLiteral("FILE"),
                                              QStringLiteral("The effect script, UTF-8 JavaScript.")}},
                .prepare = CommandLine::parseThenRun(parseAdd, runAdd),
            },
            Command{
                .name = QStringLiteral("remove"),
                .usage = QStringLiteral("effects remove ID"),
                .summary = QStringLiteral("Deletes a custom effect."),
                .arguments = {CommandArgument{QStringLiteral("ID"),
                                              QStringLiteral("The custom effect's identifier.")}},
                .prepare = CommandLine::parseThenRun(parseRemove, runRemove),
            },
            Command{
                .name = QStringLiteral("folder"),
                .usage = QStringLiteral("effects folder"),
                .summary = QStringLiteral("Prints the effects folder."),
                .prepare = CommandLine::runWithoutOptions(runFolder),
            },
            Command{
                .name = QStringLiteral("prompt"),
                .usage = QStringLiteral("effects prompt"),
                .summary = QStringLiteral("Prints the prompt that lets an AI assistant write an effect: "
                                          "describe your effect in it, then save the code it gives."),
                .prepare = CommandLine::runWithoutOptions(runPrompt),
            },
            Command{
                .name = QStringLiteral("editor"),
                .usage = QStringLiteral("effects editor"),
                .summary = QStringLiteral("Opens the custom effects window (in the running Wendrel, when one "
                                          "runs)."),
                .application = CommandApplication::gui,
                .prepare = EffectsEditorCommand::prepare,
            },
        },
    .defaultSubcommand = QStringLiteral("list"),
}};

} // namespace
