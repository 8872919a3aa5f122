#include "panel/AlertNoticeText.h"

#include "panel/MeetingTimeText.h"
#include "panel/PanelContent.h"

AlertNotice AlertNoticeText::notice(const Meeting& meeting, AlertLevel level, const QString& location,
                                    const QLocale& locale) {
    QString when = MeetingTimeText::timeOfDay(meeting.start, locale);
    const QString place = location.simplified();
    if (!place.isEmpty()) {
        when += QStringLiteral(" · ") + place;
    }
    const QString title = meeting.title.simplified();
    return AlertNotice{
        PanelContent::alertTitle(level),
        (title.isEmpty() ? QString::fromLatin1(Meeting::untitledTitle) : title) + QLatin1Char('\n') + when,
        level == AlertLevel::critical,
        meeting.isOnline(),
    };
}
