#include "cli/MeetingTimes.h"

namespace MeetingTimes {

QString clock(Instant instant, Instant now) {
    const QDateTime local = instant.toDateTime().toLocalTime();
    if (local.date() == now.toDateTime().toLocalTime().date()) {
        return local.toString(QStringLiteral("HH:mm"));
    }
    return local.toString(QStringLiteral("ddd d MMM HH:mm"));
}

QString span(const Meeting& meeting, Instant now) {
    return clock(meeting.start, now) + QStringLiteral("–") + clock(meeting.end, now);
}

} // namespace MeetingTimes
