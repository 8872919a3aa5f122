#include "cli/StatusFeedLine.h"

#include "calendar/CalendarMonitor.h"
#include "cli/MeetingTimes.h"
#include "common/Colors.h"
#include "common/PlainText.h"
#include "tray/TrayCountdown.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString described(const Meeting& meeting, Instant now) {
    const QString how =
        meeting.joinLink ? JoinLink::serviceName(meeting.joinLink->service()) : QStringLiteral("in person");
    return QStringLiteral("%1, %2 (%3)").arg(meeting.title, MeetingTimes::span(meeting, now), how);
}

QString tooltip(const AlertDecision& decision, const QList<Meeting>& upcoming, Instant now) {
    switch (decision.level) {
    case AlertLevel::warning:
        return QStringLiteral("Starting soon: ") + described(*decision.meeting, now);
    case AlertLevel::critical:
        return QStringLiteral("Now: ") + described(*decision.meeting, now);
    case AlertLevel::wrapUp:
        return QStringLiteral("Time to wrap up. Next: ") + described(*decision.meeting, now);
    case AlertLevel::none:
        break;
    }
    if (upcoming.isEmpty()) {
        return QStringLiteral("No meetings in the next 24 hours");
    }
    return QStringLiteral("Next: ") + described(upcoming.first(), now);
}

// The colour i3bar draws the text in; none at rest, so that the bar's own colour applies.
QString i3Colour(AlertLevel level) {
    switch (level) {
    case AlertLevel::warning:
    case AlertLevel::wrapUp:
        return SystemColors::orange().name();
    case AlertLevel::critical:
        return SystemColors::red().name();
    case AlertLevel::none:
        break;
    }
    return {};
}

QString compact(const QJsonObject& object) {
    return QString::fromUtf8(PlainText::escapedJson(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

} // namespace

StatusFeedLine StatusFeedLine::at(CalendarMonitor& monitor, Instant now) {
    const AlertDecision decision = monitor.evaluate(now);
    const QList<Meeting> upcoming = monitor.upcomingMeetings(now);
    StatusFeedLine line;
    line.level = decision.level;
    line.text = TrayCountdown::at(decision.level, upcoming, now).text.trimmed();
    if (line.text.isEmpty() && decision.level == AlertLevel::critical) {
        line.text = decision.meeting->title;
    }
    line.tooltip = ::tooltip(decision, upcoming, now);
    return line;
}

QString StatusFeedLine::formatted(Format format) const {
    switch (format) {
    case Format::waybar: {
        const QString levelName = alertLevelName(level);
        return compact({{QStringLiteral("text"), text},
                        {QStringLiteral("tooltip"), tooltip},
                        {QStringLiteral("class"), levelName},
                        {QStringLiteral("alt"), levelName}});
    }
    case Format::i3blocks: {
        QJsonObject block{{QStringLiteral("full_text"), text},
                          {QStringLiteral("short_text"), text},
                          {QStringLiteral("urgent"), level == AlertLevel::critical}};
        if (const QString colour = i3Colour(level); !colour.isEmpty()) {
            block.insert(QStringLiteral("color"), colour);
        }
        return compact(block);
    }
    case Format::text:
        break;
    }
    return PlainText::oneLine(text);
}
