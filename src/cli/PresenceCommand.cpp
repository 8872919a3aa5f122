#include "app/Application.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "cli/SharedOptions.h"
#include "presence/MeetingPresence.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QString yesNo(bool value) {
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

QJsonObject toJson(const MeetingPresence::Snapshot& snapshot, bool trusted, bool windowsReadable,
                   bool microphoneInUse) {
    QJsonObject calls;
    for (const auto& [service, titles] : snapshot.calls) {
        calls.insert(JoinLink::serviceId(service), QJsonArray::fromStringList(titles));
    }
    return QJsonObject{
        {QStringLiteral("calls"), calls},
        {QStringLiteral("unknownCall"), snapshot.unknownCall},
        {QStringLiteral("presenting"), snapshot.presenting},
        {QStringLiteral("trusted"), trusted},
        {QStringLiteral("windowsReadable"), windowsReadable},
        {QStringLiteral("microphoneInUse"), microphoneInUse},
    };
}

void printText(const MeetingPresence::Snapshot& snapshot, bool trusted, bool windowsReadable,
               bool microphoneInUse) {
    if (snapshot.calls.empty()) {
        Output::line(QStringLiteral("Calls: none"));
    } else {
        Output::line(QStringLiteral("Calls:"));
        for (const auto& [service, titles] : snapshot.calls) {
            QStringList quoted;
            for (const QString& title : titles) {
                quoted.append(QLatin1Char('"') + title + QLatin1Char('"'));
            }
            Output::line(QStringLiteral("  %1: %2")
                             .arg(JoinLink::serviceName(service), quoted.isEmpty()
                                                                      ? QStringLiteral("(no title)")
                                                                      : quoted.join(QStringLiteral(", "))));
        }
    }
    Output::line(QStringLiteral("Unidentified call: ") + yesNo(snapshot.unknownCall));
    Output::line(QStringLiteral("Presenting: ") + yesNo(snapshot.presenting));
    Output::line(QStringLiteral("Window titles readable: ") + yesNo(windowsReadable));
    Output::line(QStringLiteral("Accessibility (AT-SPI) on: ") + yesNo(trusted));
    Output::line(QStringLiteral("Microphone in use: ") + yesNo(microphoneInUse));
    if (!trusted) {
        Output::line(QString());
        Output::line(
            QStringLiteral("Without accessibility, Zoom meeting topics, menu bars and screen-sharing "
                           "windows are not seen. Turn it on in your desktop's accessibility settings, "
                           "then restart the meeting applications."));
    }
}

struct PresenceOptions {
    bool json = false;
};

ParsedOptions<PresenceOptions> parseOptions(const CommandArguments& arguments) {
    return PresenceOptions{arguments.isSet(QStringLiteral("json"))};
}

int runPresence(const PresenceOptions& options) {
    const bool json = options.json;
    Application app(ApplicationParts::desktop());
    PresenceBackend& backend = app.presenceBackend();
    const MeetingPresence::Snapshot snapshot = MeetingPresence::snapshot(backend);
    const bool trusted = MeetingPresence::isTrusted(backend);
    const bool windowsReadable = backend.windowsReadable();
    const bool microphoneInUse = backend.isMicrophoneInUse();
    if (json) {
        Output::json(QJsonDocument(toJson(snapshot, trusted, windowsReadable, microphoneInUse)));
    } else {
        printText(snapshot, trusted, windowsReadable, microphoneInUse);
    }
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("presence"),
    .usage = QStringLiteral("presence [--json]"),
    .summary = QStringLiteral(
        "Shows the meeting calls, presenting and microphone state Wendrel sees on this desktop."),
    .options = {SharedOptions::json()},
    .prepare = CommandLine::parseThenRun(parseOptions, runPresence),
}};

} // namespace
