#include "panel/PopoverContent.h"

#include "common/Colors.h"

PopoverContent::Kind PopoverContent::kind(AlertLevel level, bool hasReport) {
    if (level != AlertLevel::none) {
        return Kind::alert;
    }
    return hasReport ? Kind::report : Kind::idle;
}

QString PopoverContent::kindName(Kind kind) {
    switch (kind) {
    case Kind::alert:
        return QStringLiteral("alert");
    case Kind::report:
        return QStringLiteral("report");
    case Kind::idle:
        return QStringLiteral("idle");
    }
    return {};
}

QString PopoverContent::alertTitle(AlertLevel level) {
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

QColor PopoverContent::badgeColor(AlertLevel level) {
    return level == AlertLevel::critical ? SystemColors::red() : SystemColors::yellow();
}

PopoverContent::Meetings PopoverContent::meetings(bool hasAccess, qsizetype upcomingCount) {
    if (!hasAccess) {
        return Meetings::noAccess;
    }
    return upcomingCount == 0 ? Meetings::none : Meetings::list;
}

QString PopoverContent::meetingsName(Meetings meetings) {
    switch (meetings) {
    case Meetings::noAccess:
        return QStringLiteral("noAccess");
    case Meetings::none:
        return QStringLiteral("none");
    case Meetings::list:
        return QStringLiteral("list");
    }
    return {};
}
