#include "app/simulation/ScriptedPresenceBackend.h"

#include "app/simulation/ScriptEntries.h"
#include "common/Clock.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QSizeF screenSize(1920, 1080);
const QSizeF windowSize(1280, 800);

// A window of a scripted application: a title and a size, nothing inside.
class ScriptedWindow final : public PresenceElement {
public:
    explicit ScriptedWindow(const ScriptedPresenceBackend::Window& window)
        : window_(window) {}

    std::optional<QString> title() const override { return window_.title; }
    std::optional<QString> identifier() const override { return std::nullopt; }
    std::optional<QString> description() const override { return std::nullopt; }
    std::optional<QString> value() const override { return std::nullopt; }
    std::optional<QSizeF> size() const override { return window_.fullScreen ? screenSize : windowSize; }
    std::vector<PresenceElementPtr> children() const override { return {}; }
    bool press() override { return false; }

private:
    ScriptedPresenceBackend::Window window_;
};

} // namespace

ScriptedPresenceBackend::ScriptedPresenceBackend(const Clock& clock, QList<Entry> entries, QObject* parent)
    : PresenceBackend(parent)
    , clock_(clock)
    , entries_(std::move(entries)) {}

std::variant<QList<ScriptedPresenceBackend::Entry>, QString>
ScriptedPresenceBackend::parse(const QJsonDocument& document) {
    QList<Entry> entries;
    const auto failure =
        ScriptEntries::forEach(document, maximumEntries, [&](const ScriptEntries::Reader& entry) {
            Entry parsed;
            parsed.from = entry.instant(QStringLiteral("from"));
            parsed.to = entry.instant(QStringLiteral("to"));
            parsed.process = entry.text(QStringLiteral("process"));
            parsed.microphone = entry.flag(QStringLiteral("microphone"), false);
            parsed.trusted = entry.flag(QStringLiteral("trusted"), true);
            for (const QJsonValue& value : entry.list(QStringLiteral("windows"))) {
                const QJsonObject window = value.toObject();
                if (!value.isObject() || !window.value(QStringLiteral("title")).isString()) {
                    entry.fail(QStringLiteral("each window needs a \"title\""));
                    break;
                }
                parsed.windows.append({window.value(QStringLiteral("title")).toString(),
                                       window.value(QStringLiteral("fullScreen")).toBool(false)});
            }
            if (entry.ok() && parsed.to <= parsed.from) {
                entry.fail(QStringLiteral("\"to\" must come after \"from\""));
            }
            entries.append(parsed);
        });
    if (failure) {
        return *failure;
    }
    return entries;
}

QList<const ScriptedPresenceBackend::Entry*> ScriptedPresenceBackend::active() const {
    const Instant now = clock_.now();
    QList<const Entry*> result;
    for (const Entry& entry : entries_) {
        if (entry.from <= now && now < entry.to) {
            result.append(&entry);
        }
    }
    return result;
}

std::vector<RunningApp> ScriptedPresenceBackend::runningApps(const QStringList& names) {
    const QList<const Entry*> running = active();
    std::vector<RunningApp> result;
    for (const QString& name : names) {
        RunningApp app{name, {}};
        for (qsizetype i = 0; i < running.size(); ++i) {
            if (running[i]->process == name) {
                app.processIds.append(1000 + i);
            }
        }
        if (!app.processIds.isEmpty()) {
            result.push_back(app);
        }
    }
    return result;
}

std::vector<PresenceElementPtr> ScriptedPresenceBackend::windows(const RunningApp& app) {
    std::vector<PresenceElementPtr> result;
    for (const Entry* entry : active()) {
        if (entry->process == app.name) {
            for (const Window& window : entry->windows) {
                result.push_back(std::make_shared<ScriptedWindow>(window));
            }
        }
    }
    return result;
}

PresenceElementPtr ScriptedPresenceBackend::menuBar(const RunningApp&) {
    return nullptr;
}

std::vector<QSizeF> ScriptedPresenceBackend::screenSizes() {
    return {screenSize};
}

bool ScriptedPresenceBackend::isTrusted() {
    const QList<const Entry*> running = active();
    return std::all_of(running.begin(), running.end(), [](const Entry* entry) { return entry->trusted; });
}

bool ScriptedPresenceBackend::windowsReadable() {
    return true;
}

void ScriptedPresenceBackend::requestAccess() {}

bool ScriptedPresenceBackend::isMicrophoneInUse() {
    const QList<const Entry*> running = active();
    return std::any_of(running.begin(), running.end(), [](const Entry* entry) { return entry->microphone; });
}
