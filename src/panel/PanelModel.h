#pragma once

#include "calendar/AlertLevel.h"
#include "calendar/Meeting.h"
#include "punctuality/PunctualityReport.h"

#include <QList>
#include <QObject>
#include <optional>

// The observable state of the menu-bar panel. It decides nothing: the controller writes every value,
// and each write notifies the views, also when the new value equals the old one.
class PanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(AlertLevel level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(std::optional<Meeting> meeting READ meeting WRITE setMeeting NOTIFY meetingChanged)
    Q_PROPERTY(QList<Meeting> upcoming READ upcoming WRITE setUpcoming NOTIFY upcomingChanged)
    Q_PROPERTY(bool hasAccess READ hasAccess WRITE setHasAccess NOTIFY hasAccessChanged)
    Q_PROPERTY(bool accessibilityTrusted READ accessibilityTrusted WRITE setAccessibilityTrusted NOTIFY
                   accessibilityTrustedChanged)
    Q_PROPERTY(std::optional<PunctualityReport> report READ report WRITE setReport NOTIFY reportChanged)

public:
    using QObject::QObject;

    // The alert level shown; none while a snoozed alert keeps only its tint.
    AlertLevel level() const { return level_; }
    // The meeting the alert is about.
    const std::optional<Meeting>& meeting() const { return meeting_; }
    // Meetings still to start, in start order.
    const QList<Meeting>& upcoming() const { return upcoming_; }
    // Whether the calendar may be read; true until the controller has checked.
    bool hasAccess() const { return hasAccess_; }
    bool accessibilityTrusted() const { return accessibilityTrusted_; }
    // The report to show instead of the idle view.
    const std::optional<PunctualityReport>& report() const { return report_; }

    void setLevel(AlertLevel level);
    void setMeeting(const std::optional<Meeting>& meeting);
    void setUpcoming(const QList<Meeting>& upcoming);
    void setHasAccess(bool hasAccess);
    void setAccessibilityTrusted(bool trusted);
    void setReport(const std::optional<PunctualityReport>& report);

signals:
    void levelChanged();
    void meetingChanged();
    void upcomingChanged();
    void hasAccessChanged();
    void accessibilityTrustedChanged();
    void reportChanged();

private:
    AlertLevel level_ = AlertLevel::none;
    std::optional<Meeting> meeting_;
    QList<Meeting> upcoming_;
    bool hasAccess_ = true;
    bool accessibilityTrusted_ = false;
    std::optional<PunctualityReport> report_;
};
