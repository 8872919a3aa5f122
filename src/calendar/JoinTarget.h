#pragma once

#include "calendar/Meeting.h"
#include "common/Instant.h"

#include <optional>

class CalendarMonitor;

// The meeting a join from the keyboard opens: the one whose alert runs (snoozed or not) when it has a
// link, else the next meeting with a link that starts within nextMeetingWindow.
class JoinTarget {
public:
    static constexpr double nextMeetingWindow = 600;

    // `skipRunning` passes over the meeting whose alert runs, for the one after it.
    static std::optional<Meeting> choose(CalendarMonitor& monitor, Instant now, bool skipRunning);
};
