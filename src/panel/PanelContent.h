#pragma once

#include "calendar/AlertLevel.h"

#include <QColor>
#include <QString>

// Which content the panel shows for the model's state, and the parts of it that follow from the state
// alone: the alert's title and badge, and what the idle view shows in place of the meetings.
class PanelContent {
public:
    enum class Kind { alert, report, idle };
    // What the idle view shows for the meetings.
    enum class Meetings { noAccess, none, list };

    static constexpr const char* noAccessText = "No calendar connected. Add one under Settings → Calendars.";
    static constexpr const char* noMeetingsText = "No meetings in the next 24 hours";

    // An alert for every level but none; then the report when there is one, else the idle view.
    static Kind kind(AlertLevel level, bool hasReport);

    // "Upcoming meeting", "Meeting is starting", "Wrap up: next meeting in 5 min"; empty for none.
    static QString alertTitle(AlertLevel level);
    // The beacon badge's colour: yellow for a warning, red for a critical alert. A wrap-up shows the
    // hourglass on orange instead.
    static QColor badgeColor(AlertLevel level);

    // Missing calendar access wins over any meetings.
    static Meetings meetings(bool hasAccess, qsizetype upcomingCount);
};
