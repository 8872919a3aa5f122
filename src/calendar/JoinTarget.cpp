#include "calendar/JoinTarget.h"

#include "calendar/CalendarMonitor.h"

std::optional<Meeting> JoinTarget::choose(CalendarMonitor& monitor, Instant now, bool skipRunning) {
    const AlertDecision running = monitor.evaluate(now, true);
    const bool alerting =
        running.meeting && (running.level == AlertLevel::warning || running.level == AlertLevel::critical);
    if (alerting && !skipRunning && running.meeting->joinLink) {
        return running.meeting;
    }
    for (const Meeting& meeting : monitor.upcomingMeetings(now)) {
        if (meeting.start - now > nextMeetingWindow) {
            break;
        }
        if (alerting && meeting.key == running.meeting->key) {
            continue;
        }
        if (meeting.joinLink) {
            return meeting;
        }
    }
    return std::nullopt;
}
