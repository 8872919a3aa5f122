#include "panel/PopoverModel.h"

void PopoverModel::setLevel(AlertLevel level) {
    level_ = level;
    emit levelChanged();
}

void PopoverModel::setMeeting(const std::optional<Meeting>& meeting) {
    meeting_ = meeting;
    emit meetingChanged();
}

void PopoverModel::setUpcoming(const QList<Meeting>& upcoming) {
    upcoming_ = upcoming;
    emit upcomingChanged();
}

void PopoverModel::setHasAccess(bool hasAccess) {
    hasAccess_ = hasAccess;
    emit hasAccessChanged();
}

void PopoverModel::setAccessibilityTrusted(bool trusted) {
    accessibilityTrusted_ = trusted;
    emit accessibilityTrustedChanged();
}

void PopoverModel::setReport(const std::optional<PunctualityReport>& report) {
    report_ = report;
    emit reportChanged();
}
