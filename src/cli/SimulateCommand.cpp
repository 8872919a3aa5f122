#include "app/simulation/Simulation.h"
#include "calendar/DemoCalendarStore.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "cli/CalendarFeeds.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "cli/SharedOptions.h"
#include "common/BoundedFile.h"
#include "common/Settings.h"
#include "common/SettingsKeys.h"
#include "common/XdgPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace {

// A script file larger than this is refused rather than read.
constexpr qint64 maximumScriptBytes = 8 * 1024 * 1024;

struct SimulateOptions {
    QStringList sources;
    bool demo = false;
    Instant from;
    Instant to;
    QVariantMap settings;
    QList<ScriptedPresenceBackend::Entry> presence;
    QList<SimulatedAction> actions;
    QString log;
    bool json = false;
};

// The value of `--set KEY=VALUE` in the type of the key's row of the settings table.
std::variant<QVariant, UsageError> settingValue(const QString& assignment) {
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    const QString key = assignment.left(equals);
    const QString text = assignment.mid(equals + 1);
    const auto entries = SettingsKeys::all();
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const SettingsKeys::Entry& e) {
        return key == QLatin1String(e.key);
    });
    if (equals < 0 || entry == entries.end()) {
        QStringList keys;
        for (const SettingsKeys::Entry& e : entries) {
            keys.append(QString::fromLatin1(e.key));
        }
        return UsageError::badValue(QStringLiteral("--set"), assignment,
                                    QStringLiteral("KEY=VALUE with KEY one of ") +
                                        keys.join(QStringLiteral(", ")));
    }
    switch (entry->kind) {
    case SettingKind::flag:
        if (text != QLatin1String("true") && text != QLatin1String("false")) {
            return UsageError::badValue(QStringLiteral("--set ") + key, text,
                                        QStringLiteral("true or false"));
        }
        return QVariant(text == QLatin1String("true"));
    case SettingKind::instant: {
        const auto instant = Instant::parseIso(text);
        if (!instant) {
            return UsageError::badValue(QStringLiteral("--set ") + key, text,
                                        QStringLiteral("a time (use ISO 8601, e.g. 2026-03-02T10:00:00Z)"));
        }
        return QVariant(instant->toIsoUtcMilliseconds());
    }
    case SettingKind::list:
        return QVariant(text.isEmpty() ? QStringList() : text.split(QLatin1Char(',')));
    case SettingKind::text:
        break;
    }
    return QVariant(text);
}

// The JSON document in a script file, or what is wrong with it.
std::variant<QJsonDocument, UsageError> readScript(const QString& option, const QString& path) {
    const BoundedFile::Contents contents = BoundedFile::read(path, maximumScriptBytes);
    if (!contents.bytes) {
        return UsageError::badValue(option, path,
                                    QStringLiteral("a readable file of at most %1 (%2)")
                                        .arg(BoundedFile::sizeText(maximumScriptBytes), contents.problem));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*contents.bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        return UsageError::badValue(
            option, path, QStringLiteral("JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
    }
    return document;
}

// Reads a script file with `parse`, which names the entry that is wrong.
template <typename Entry, typename Parse>
std::optional<UsageError> readEntries(const CommandArguments& arguments, const QString& option, Parse parse,
                                      QList<Entry>& entries) {
    const auto path = arguments.value(option);
    if (!path) {
        return std::nullopt;
    }
    const QString name = QStringLiteral("--") + option;
    auto document = readScript(name, *path);
    if (auto* error = std::get_if<UsageError>(&document)) {
        return *error;
    }
    auto parsed = parse(std::get<QJsonDocument>(document));
    if (const auto* problem = std::get_if<QString>(&parsed)) {
        return UsageError{QStringLiteral("%1: %2: %3").arg(name, *path, *problem)};
    }
    entries = std::get<QList<Entry>>(std::move(parsed));
    return std::nullopt;
}

ParsedOptions<SimulateOptions> parseOptions(const CommandArguments& arguments) {
    SimulateOptions options;
    options.json = arguments.isSet(QStringLiteral("json"));
    options.demo = arguments.isSet(QStringLiteral("demo"));
    if (auto error = SharedOptions::readCalendars(arguments, options.sources)) {
        return *error;
    }
    if (options.demo && !options.sources.isEmpty()) {
        return UsageError::cannotCombine(QStringLiteral("--demo"), QStringLiteral("--calendar"));
    }
    if (!options.demo && options.sources.isEmpty()) {
        return UsageError::missingOption(QStringLiteral("--calendar SOURCE or --demo"));
    }
    std::optional<Instant> from;
    std::optional<Instant> to;
    for (const auto& [name, time] :
         {std::pair{QStringLiteral("from"), &from}, std::pair{QStringLiteral("to"), &to}}) {
        if (auto error = SharedOptions::readTime(arguments, name, *time)) {
            return *error;
        }
        if (!*time) {
            return UsageError::missingOption(QStringLiteral("--") + name);
        }
    }
    if (*to < *from || *to - *from > SharedOptions::maximumSimulatedSpan) {
        return UsageError::badValue(QStringLiteral("--to"), *arguments.value(QStringLiteral("to")),
                                    SharedOptions::simulatedEndWanted(QStringLiteral("--from")));
    }
    options.from = *from;
    options.to = *to;
    for (const QString& assignment : arguments.values(QStringLiteral("set"))) {
        auto value = settingValue(assignment);
        if (auto* error = std::get_if<UsageError>(&value)) {
            return *error;
        }
        options.settings.insert(assignment.section(QLatin1Char('='), 0, 0), std::get<QVariant>(value));
    }
    if (auto error = readEntries(arguments, QStringLiteral("presence"), ScriptedPresenceBackend::parse,
                                 options.presence)) {
        return *error;
    }
    if (auto error =
            readEntries(arguments, QStringLiteral("actions"), SimulatedAction::parse, options.actions)) {
        return *error;
    }
    options.log = arguments.value(QStringLiteral("log")).value_or(QString());
    return options;
}

// Reads the calendar files and links, waiting for the links to be fetched, as the tray program would have
// them by the time it first ticks.
std::unique_ptr<CalendarStore> readCalendars(Settings& settings, SystemServices&) {
    auto store =
        std::make_unique<IcsCalendarStore>(settings, [](const QString& line) { Output::error(line); });
    CalendarFeeds::waitFor(*store);
    return store;
}

// "edgeGlow orange critical x0.55", or "none".
QString overlayText(const QJsonValue& value) {
    if (!value.isObject()) {
        return QStringLiteral("none");
    }
    const QJsonObject overlay = value.toObject();
    QString text = overlay.value(QStringLiteral("effect")).toString() + QLatin1Char(' ') +
                   overlay.value(QStringLiteral("color")).toString();
    if (overlay.value(QStringLiteral("critical")).toBool()) {
        text += QStringLiteral(" critical");
    }
    if (overlay.value(QStringLiteral("intensity")).toDouble() != 1.0) {
        text += QStringLiteral(" x") + QString::number(overlay.value(QStringLiteral("intensity")).toDouble());
    }
    return text;
}

// What the user sees after a tick, in one line: the level and meeting, then the overlay, beacon and panel.
QString presentationText(const QJsonObject& event) {
    QString text = event.value(QStringLiteral("level")).toString();
    const QJsonObject meeting = event.value(QStringLiteral("meeting")).toObject();
    if (!meeting.isEmpty()) {
        text += QStringLiteral(" \"%1\" at %2")
                    .arg(meeting.value(QStringLiteral("title")).toString(),
                         meeting.value(QStringLiteral("start")).toString());
    }
    for (const char* flag : {"snoozed", "quiet"}) {
        if (event.value(QLatin1String(flag)).toBool()) {
            text += QLatin1Char(' ') + QLatin1String(flag);
        }
    }
    return text + QStringLiteral("; overlay %1; beacon %2; panel %3; panel level %4")
                      .arg(overlayText(event.value(QStringLiteral("overlay"))),
                           event.value(QStringLiteral("beacon")).toString(),
                           event.value(QStringLiteral("panel")).toString(),
                           event.value(QStringLiteral("modelLevel")).toString());
}

QString textLine(const QJsonObject& event) {
    const QString name = event.value(QStringLiteral("event")).toString();
    QString line =
        event.value(QStringLiteral("at")).toString() + QStringLiteral("  ") + name.leftJustified(9);
    if (name == QLatin1String("present")) {
        return line + presentationText(event);
    }
    if (name == QLatin1String("overlay")) {
        return line + overlayText(event.value(QStringLiteral("overlay")));
    }
    for (auto it = event.begin(); it != event.end(); ++it) {
        if (it.key() == QLatin1String("at") || it.key() == QLatin1String("event")) {
            continue;
        }
        QString value;
        if (it->isObject() || it->isArray()) {
            value = QString::fromUtf8(QJsonDocument(it->toObject()).toJson(QJsonDocument::Compact));
        } else if (it->isNull()) {
            value = QStringLiteral("none");
        } else if (it->isString()) {
            value = QLatin1Char('"') + it->toString() + QLatin1Char('"');
        } else {
            value = it->toVariant().toString();
        }
        line += QStringLiteral(" %1=%2").arg(it.key(), value);
    }
    return line;
}

int runSimulate(const SimulateOptions& options) {
    Simulation::Setup setup;
    setup.from = options.from;
    setup.to = options.to;
    if (options.demo) {
        const Instant around = options.from;
        setup.calendar = [around](Settings&, SystemServices&, const Clock&) {
            return std::make_unique<DemoCalendarStore>(around + 60);
        };
    } else {
        const QStringList sources = options.sources;
        setup.settings.insert(QString::fromLatin1(SettingsKeys::calendarSources), sources);
        setup.calendar = [](Settings& settings, SystemServices& services, const Clock&) {
            return readCalendars(settings, services);
        };
    }
    for (auto it = options.settings.begin(); it != options.settings.end(); ++it) {
        setup.settings.insert(it.key(), it.value());
    }
    setup.presence = options.presence;
    setup.actions = options.actions;
    setup.log = options.log;
    setup.effectsFolder = XdgPaths::effectsFolder();

    QString problem;
    const bool ran = Simulation(setup).run(
        [&options](const QJsonObject& event) {
            if (options.json) {
                Output::jsonLine(event);
            } else {
                Output::line(textLine(event));
            }
        },
        &problem);
    if (!ran) {
        Output::error(QStringLiteral("wendrel: ") + problem);
        return CommandExit::failure;
    }
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("simulate"),
    .usage =
        QStringLiteral("simulate (--calendar SOURCE... | --demo) --from TIME --to TIME [--set KEY=VALUE]... "
                       "[--presence FILE] [--actions FILE] [--log FILE.csv] [--json]"),
    .summary =
        QStringLiteral("Dry-runs the tray program over a stretch of time on a simulated clock and prints "
                       "what you would see: alerts, the tray icon, the panel, joins and reports."),
    .options =
        {SharedOptions::calendar(),
         CommandOption{QStringLiteral("demo"), QString(),
                       QStringLiteral("Uses the built-in demo calendar, placed a minute after --from.")},
         CommandOption{QStringLiteral("from"), QStringLiteral("TIME"),
                       QStringLiteral("When the program starts (ISO 8601).")},
         CommandOption{QStringLiteral("to"), QStringLiteral("TIME"),
                       QStringLiteral("When the simulation ends (ISO 8601, at most a year later).")},
         CommandOption{QStringLiteral("set"), QStringLiteral("KEY=VALUE"),
                       QStringLiteral("A setting over the defaults (true/false, text, ISO 8601 time, or "
                                      "a comma-separated list); repeat for several.")},
         CommandOption{QStringLiteral("presence"), QStringLiteral("FILE"),
                       QStringLiteral("JSON list of meeting applications running between two times, "
                                      "with their windows and the microphone.")},
         CommandOption{QStringLiteral("actions"), QStringLiteral("FILE"),
                       QStringLiteral("JSON list of actions at their times: snooze, join, "
                                      "joinedInPerson, notJoining, wake, togglePanel, showReport, "
                                      "dismissReport, preview.")},
         CommandOption{QStringLiteral("log"), QStringLiteral("FILE.csv"),
                       QStringLiteral("A punctuality log to start from; it is copied, never written.")},
         SharedOptions::json()},
    .prepare = CommandLine::parseThenRun(parseOptions, runSimulate),
}};

} // namespace
