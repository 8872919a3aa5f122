#pragma once

#include "calendar/Meeting.h"
#include "common/Instant.h"

#include <QString>

// Meeting times as the commands print them, in local time.
namespace MeetingTimes {

// "10:30" on the day of `now`, else "Tue 16 Mar 10:30".
QString clock(Instant instant, Instant now);
// "10:30–11:00", each end written as clock() writes it.
QString span(const Meeting& meeting, Instant now);

} // namespace MeetingTimes
