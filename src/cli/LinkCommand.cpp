#include "cli/Command.h"
#include "cli/JsonFormat.h"
#include "cli/Output.h"
#include "presence/JoinLink.h"

#include <QJsonDocument>

namespace {

int runLink(const QStringList& arguments) {
    std::optional<QString> url;
    std::optional<QString> location;
    std::optional<QString> notes;
    bool json = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        std::optional<QString>* target = nullptr;
        if (argument == QLatin1String("--url")) {
            target = &url;
        } else if (argument == QLatin1String("--location")) {
            target = &location;
        } else if (argument == QLatin1String("--notes")) {
            target = &notes;
        } else if (argument == QLatin1String("--json")) {
            json = true;
            continue;
        } else {
            return Output::usageError(QStringLiteral("link: unknown argument \"%1\"").arg(argument));
        }
        if (i + 1 >= arguments.size()) {
            return Output::usageError(QStringLiteral("link: %1 needs a text").arg(argument));
        }
        *target = arguments.at(++i);
    }

    const auto link = JoinLink::find({url, location, notes});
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
    QStringLiteral("link"), QStringLiteral("link [--url TEXT] [--location TEXT] [--notes TEXT] [--json]"),
    QStringLiteral("Finds the meeting link in an event's URL, location and notes, in that order."), runLink}};

} // namespace
