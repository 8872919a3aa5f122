#include "app/Application.h"
#include "calendar/JoinLink.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/JsonFormat.h"
#include "cli/Output.h"
#include "cli/SharedOptions.h"
#include "common/Settings.h"

#include <QJsonDocument>

namespace {

struct LinkOptions {
    std::optional<QString> url;
    std::optional<QString> location;
    std::optional<QString> notes;
    bool json = false;
};

ParsedOptions<LinkOptions> parseOptions(const CommandArguments& arguments) {
    return LinkOptions{arguments.value(QStringLiteral("url")), arguments.value(QStringLiteral("location")),
                       arguments.value(QStringLiteral("notes")), arguments.isSet(QStringLiteral("json"))};
}

int runLink(const LinkOptions& options) {
    const auto& [url, location, notes, json] = options;
    Application application(ApplicationParts::desktop());
    const auto link = JoinLink::find(
        {url, location, notes}, MeetingLinkHosts::parseLeniently(application.settings().meetingLinkHosts()));
    if (json) {
        const QJsonValue value = JsonFormat::optionalJoinLink(link);
        // A bare null is not a JSON document for QJsonDocument; print it as it is.
        if (value.isNull()) {
            Output::line(QStringLiteral("null"));
        } else {
            Output::json(QJsonDocument(value.toObject()));
        }
        return CommandExit::ok;
    }
    if (!link) {
        Output::line(QStringLiteral("No meeting link found."));
        return CommandExit::ok;
    }
    Output::line(link->title() + QStringLiteral(": ") + link->webURL().toString(QUrl::FullyEncoded));
    if (const auto app = link->appURL()) {
        Output::line(QStringLiteral("Application link: ") + app->toString(QUrl::FullyEncoded));
    }
    if (const auto id = link->zoomMeetingID()) {
        Output::line(QStringLiteral("Zoom meeting ID: ") + *id);
    }
    if (const auto code = link->meetCode()) {
        Output::line(QStringLiteral("Meet code: ") + *code);
    }
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("link"),
    .usage = QStringLiteral("link [--url TEXT] [--location TEXT] [--notes TEXT] [--json]"),
    .summary = QStringLiteral("Finds the meeting link in an event's URL, location and notes, in that order, "
                              "on the services' hosts and those of the setting meetingLinkHosts."),
    .options = {CommandOption{QStringLiteral("url"), QStringLiteral("TEXT"),
                              QStringLiteral("The event's URL.")},
                CommandOption{QStringLiteral("location"), QStringLiteral("TEXT"),
                              QStringLiteral("The event's location.")},
                CommandOption{QStringLiteral("notes"), QStringLiteral("TEXT"),
                              QStringLiteral("The event's notes or description.")},
                SharedOptions::json()},
    .prepare = CommandLine::parseThenRun(parseOptions, runLink),
}};

} // namespace
