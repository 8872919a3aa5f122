#pragma once

#include "common/Instant.h"

#include <QLocale>
#include <QString>

// The time row of a meeting card: the start as a time of day, and the start relative to now, which
// counts towards the start and on past it ("in 1 min, 5 sec", "now", "3 min, 10 sec ago").
class MeetingTimeText {
public:
    // The local time of day in the locale's short format, without seconds.
    static QString timeOfDay(Instant start, const QLocale& locale = QLocale());
    // Whole seconds, the two largest units that count: "45 sec", "2 min, 5 sec", "1 hr, 20 min",
    // "2 days, 3 hr". Less than a second either way is "now".
    static QString relative(Instant start, Instant now);
};
