#include "cli/JsonFormat.h"

namespace {

QJsonValue optionalText(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

namespace JsonFormat {

QJsonObject joinLink(const JoinLink& link) {
    const auto app = link.appURL();
    return QJsonObject{
        {QStringLiteral("service"), JoinLink::serviceId(link.service())},
        {QStringLiteral("webURL"), link.webURL().toString(QUrl::FullyEncoded)},
        {QStringLiteral("appURL"),
         app ? QJsonValue(app->toString(QUrl::FullyEncoded)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("title"), link.title()},
        {QStringLiteral("zoomMeetingID"), optionalText(link.zoomMeetingID())},
        {QStringLiteral("meetCode"), optionalText(link.meetCode())},
    };
}

QJsonValue optionalJoinLink(const std::optional<JoinLink>& link) {
    return link ? QJsonValue(joinLink(*link)) : QJsonValue(QJsonValue::Null);
}

QJsonObject meeting(const Meeting& meeting) {
    return QJsonObject{
        {QStringLiteral("key"), meeting.key},
        {QStringLiteral("title"), meeting.title},
        {QStringLiteral("start"), meeting.start.toIsoUtc()},
        {QStringLiteral("end"), meeting.end.toIsoUtc()},
        {QStringLiteral("online"), meeting.isOnline()},
        {QStringLiteral("joinLink"), optionalJoinLink(meeting.joinLink)},
    };
}

QJsonValue optionalMeeting(const std::optional<Meeting>& meeting) {
    return meeting ? QJsonValue(JsonFormat::meeting(*meeting)) : QJsonValue(QJsonValue::Null);
}

} // namespace JsonFormat
