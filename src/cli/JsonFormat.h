#pragma once

#include "calendar/JoinLink.h"
#include "calendar/Meeting.h"

#include <QJsonObject>
#include <QJsonValue>
#include <optional>

// JSON shapes shared by several commands. Instants are ISO 8601 UTC ending in Z.
namespace JsonFormat {

// {"service","webURL","appURL"|null,"title","zoomMeetingID"|null,"meetCode"|null}
QJsonObject joinLink(const JoinLink& link);
// joinLink(link), or null when absent.
QJsonValue optionalJoinLink(const std::optional<JoinLink>& link);

// {"key","title","start","end","online","joinLink":joinLink|null}
QJsonObject meeting(const Meeting& meeting);
// meeting(m), or null when absent.
QJsonValue optionalMeeting(const std::optional<Meeting>& meeting);

} // namespace JsonFormat
