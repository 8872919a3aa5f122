#include "panel/PanelContent.h"

#include "common/Colors.h"

PanelContent::Kind PanelContent::kind(AlertLevel level, bool hasReport) {
    if (level != AlertLevel::none) {
        return Kind::alert;
    }
    return hasReport ? Kind::report : Kind::idle;
}

QString PanelContent::alertTitle(AlertLevel level) {
    switch (level) {
    case AlertLevel::warning:
        return QStringLiteral("Upcoming meeting");
    case AlertLevel::critical:
        return QStringLiteral("Meeting is starting");
    case AlertLevel::wrapUp:
        return QStringLiteral("Wrap up: next meeting in 5 min");
    case AlertLevel::none:
        break;
    }
    return {};
}

QColor PanelContent::badgeColor(AlertLevel level) {
    return level == AlertLevel::critical ? SystemColors::red() : SystemColors::yellow();
}

PanelContent::Meetings PanelContent::meetings(bool hasAccess, qsizetype upcomingCount) {
    if (!hasAccess) {
        return Meetings::noAccess;
    }
    return upcomingCount == 0 ? Meetings::none : Meetings::list;
}
