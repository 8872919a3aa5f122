#include "panel/PanelModel.h"

void PanelModel::setLevel(AlertLevel level) {
    level_ = level;
    emit levelChanged();
}

void PanelModel::setMeeting(const std::optional<Meeting>& meeting) {
    meeting_ = meeting;
    emit meetingChanged();
}

void PanelModel::setUpcoming(const QList<Meeting>& upcoming) {
    upcoming_ = upcoming;
    emit upcomingChanged();
}

void PanelModel::setHasAccess(bool hasAccess) {
    hasAccess_ = hasAccess;
    emit hasAccessChanged();
}

void PanelModel::setAccessibilityTrusted(bool trusted) {
    accessibilityTrusted_ = trusted;
    emit accessibilityTrustedChanged();
}

void PanelModel::setReport(const std::optional<PunctualityReport>& report) {
    report_ = report;
    emit reportChanged();
}
