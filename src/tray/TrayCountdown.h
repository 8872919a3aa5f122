#pragma once

#include "calendar/AlertLevel.h"
#include "calendar/Meeting.h"

#include <QList>

// The countdown next to the tray icon: " 42s" under a minute, " 2m" (minutes rounded up) within the
// ten minutes before the next meeting, and nothing otherwise or during a critical alert.
struct TrayCountdown {
    static constexpr double lead = 600;

    QString text;         // with a leading space that separates it from the icon; empty for none
    QString meetingTitle; // of the meeting counted down to; empty for none

    // `upcoming` are the meetings that start after `now`, earliest first.
    static TrayCountdown at(AlertLevel level, const QList<Meeting>& upcoming, Instant now);

    bool operator==(const TrayCountdown&) const = default;
};
