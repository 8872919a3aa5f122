#pragma once

#include "presence/JoinLink.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// JSON shapes shared by several commands. Instants are ISO 8601 UTC ending in Z.
namespace JsonFormat {

// {"service","webURL","appURL"|null,"title","zoomMeetingID"|null,"meetCode"|null}
QJsonObject joinLink(const JoinLink& link);
// joinLink(link), or null when absent.
QJsonValue optionalJoinLink(const std::optional<JoinLink>& link);

} // namespace JsonFormat
