#pragma once

#include "onboarding/OnboardingCallbacks.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class PresenceBackend;
class Settings;
class Timer;
class TimerSource;

// The state of the first-run window and what its buttons do. Step one asks for the calendars, step two
// for the accessibility interface that join detection needs. The window's view binds to the properties
// and calls the invokable actions; what reaches outside (asking for calendar access, finishing, opening
// the desktop's settings) is handed in by the controller.
class OnboardingModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int step READ stepIndex NOTIFY stepChanged)
    Q_PROPERTY(bool calendarDenied READ calendarDenied NOTIFY calendarDeniedChanged)
    Q_PROPERTY(bool accessibilityTrusted READ accessibilityTrusted NOTIFY accessibilityTrustedChanged)
    Q_PROPERTY(bool requestingCalendar READ requestingCalendar NOTIFY requestingCalendarChanged)
    Q_PROPERTY(QStringList foundCalendars READ foundCalendars NOTIFY foundCalendarsChanged)
    Q_PROPERTY(
        QStringList foundThunderbirdCalendars READ foundThunderbirdCalendars NOTIFY foundCalendarsChanged)
    Q_PROPERTY(bool offeringFoundCalendars READ offeringFoundCalendars NOTIFY foundCalendarsChanged)
public:
    enum class Step { calendar, accessibility };
    using Page = OnboardingPage;

    static constexpr double trustPollInterval = 1.0;

    // `accessibilityTrusted` starts as the presence backend's answer.
    OnboardingModel(Step step, OnboardingCallbacks callbacks, PresenceBackend& presence, TimerSource& timers,
                    Settings& settings, QObject* parent = nullptr);
    ~OnboardingModel() override;

    Step step() const { return step_; }
    int stepIndex() const { return static_cast<int>(step_); }
    bool calendarDenied() const { return calendarDenied_; }
    bool accessibilityTrusted() const { return accessibilityTrusted_; }
    bool requestingCalendar() const { return requestingCalendar_; }
    // Calendars found on disk and offered for adding before access is asked for; empty when none is
    // offered.
    QStringList foundCalendars() const { return foundCalendars_; }
    // Thunderbird's calendars offered for reading (while the setting "thunderbirdCalendars" is off).
    QStringList foundThunderbirdCalendars() const { return foundThunderbirdCalendars_; }
    bool offeringFoundCalendars() const {
        return !foundCalendars_.isEmpty() || !foundThunderbirdCalendars_.isEmpty();
    }
    bool isPollingTrust() const { return trustTimer_ != nullptr; }

    // "Allow Calendar Access" and "Try again": offers the calendars found on disk first, when there are
    // new ones; otherwise asks for access. Granted moves on to the accessibility step, refused shows the
    // declined state.
    Q_INVOKABLE void allowCalendar();
    // Answers the offer: adds the found calendars to the calendar sources and switches Thunderbird's
    // calendars on when they were offered, or leaves them; then asks.
    Q_INVOKABLE void addFoundCalendars();
    Q_INVOKABLE void skipFoundCalendars();
    Q_INVOKABLE void addCalendar();
    // Asks for the accessibility interface and polls every second until it is on; a second call
    // restarts the polling.
    Q_INVOKABLE void allowAccessibility();
    Q_INVOKABLE void openOnlineAccounts();
    Q_INVOKABLE void openCalendarApp();
    // Opens the settings page, then polls as allowAccessibility() does.
    Q_INVOKABLE void openAccessibilitySettings();
    // "Done" and "Skip for now"; only on the accessibility step.
    Q_INVOKABLE void finish();

signals:
    void stepChanged();
    void calendarDeniedChanged();
    void accessibilityTrustedChanged();
    void requestingCalendarChanged();
    void foundCalendarsChanged();

private:
    void requestCalendar();
    void calendarAnswered(bool granted);
    void pollTrust();
    void setFoundCalendars(const QStringList& calendars, const QStringList& thunderbirdCalendars);
    void setRequestingCalendar(bool requesting);
    void open(Page page);

    Step step_;
    OnboardingCallbacks callbacks_;
    PresenceBackend& presence_;
    TimerSource& timers_;
    Settings& settings_;
    bool calendarDenied_ = false;
    bool accessibilityTrusted_ = false;
    bool requestingCalendar_ = false;
    QStringList foundCalendars_;
    QStringList foundThunderbirdCalendars_;
    std::unique_ptr<Timer> trustTimer_;
};
