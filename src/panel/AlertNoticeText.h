#pragma once

#include "calendar/AlertLevel.h"
#include "calendar/Meeting.h"
#include "notifications/AlertNotifier.h"

#include <QLocale>
#include <QString>

// The notification of an alert for a meeting, in the panel's words: the alert's title ("Upcoming
// meeting", "Meeting is starting"), and a body of the meeting's title on one line and its start as a
// time of day, with the location when there is one, on the next. Join is offered for meetings with a
// link; only the critical level is critical.
class AlertNoticeText {
public:
    // Runs of white space in the title and location, line breaks among them, become single spaces, so
    // the body has exactly the lines above.
    static AlertNotice notice(const Meeting& meeting, AlertLevel level, const QString& location = {},
                              const QLocale& locale = QLocale());
};
