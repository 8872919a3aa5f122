#pragma once

#include "app/AppDesktop.h"
#include "calendar/AlertLevel.h"
#include "calendar/Meeting.h"
#include "panel/PanelCallbacks.h"
#include "panel/PanelModel.h"

#include <QObject>
#include <memory>
#include <optional>

class AlertOverlay;
class Application;
class Timer;

// The controller of the tray program. Once a second its tick turns the calendar's decision into what
// the user sees: the screen overlay, the tray icon's beacon and countdown, the panel, and joining at the
// start when asked to. It receives every action of the panel, shows the scheduled punctuality reports,
// and touches the screen only when the presentation changes.
class TrayController final : public QObject {
    Q_OBJECT
public:
    static constexpr double tickInterval = 1.0;
    static constexpr double relayoutDelay = 0.37;
    static constexpr double dailyReportDelay = 1.5;
    static constexpr double autoJoinWindow = 60;

    TrayController(Application& app, AppDesktop desktop, QObject* parent = nullptr);
    ~TrayController() override;

    // Builds the tray icon and the panel, installs the example effects, checks calendar access, starts
    // onboarding or shows the daily report, listens for wake signals and starts the tick.
    void launch();
    void tick();
    bool shouldAutoJoin(const Meeting& meeting) const;

    void showPanel(bool takeFocus);
    void togglePanel();
    // Opens the panel with focus, as a click on the tray icon does; brings it forward when already open.
    void openPanel();
    // `wendrel join`: the meeting whose alert runs, else the next one within ten minutes (JoinTarget); with
    // `open`, joins it as the panel's Join does (the link opens, the alert ends, the join is logged).
    std::optional<Meeting> joinFromCommand(bool skipRunning, bool open);
    // Called when the computer or its screens wake, or the screen is unlocked.
    void woke();

    // Scheduled and requested punctuality reports.
    void showDailyReportIfDue();
    void showWeeklyReportIfDue();
    void showReport(ReportPeriod period, std::optional<Instant> containing);

    // Forgets what is on screen and ticks, so the running alert (if any) comes back after a preview.
    void restore();
    void preview(const EffectChoice& choice, std::function<void(const QString&)> onFailure = {});

    // For the onboarding window: asks for calendar access; finishes the first run.
    void requestCalendar(std::function<void(bool granted)> completion);
    void finishOnboarding();

    PanelModel& model() { return model_; }
    PanelCallbacks panelCallbacks();

    AlertLevel currentLevel() const { return currentLevel_; }
    const std::optional<Meeting>& currentMeeting() const { return currentMeeting_; }
    bool currentSnoozed() const { return currentSnoozed_; }
    bool currentQuiet() const { return currentQuiet_; }

signals:
    // Around the steps of a tick that change what is on screen.
    void presentationChanging();
    void presentationChanged();
    void joinRecorded(const Meeting& meeting, Instant at);

private:
    Instant now() const;
    void updateCountdown(AlertLevel level);
    void present(AlertLevel level, const std::optional<Meeting>& meeting, bool snoozed, bool quiet);
    void notify(AlertLevel level, const std::optional<Meeting>& meeting, bool snoozed, bool quiet);
    void recordJoin(const Meeting& meeting);
    void startOnboarding(OnboardingWindow::Step step);
    void dismissReport();
    void resizePanel();

    Application& app_;
    AppDesktop desktop_;
    PanelModel model_;
    std::unique_ptr<AlertOverlay> overlay_;
    std::unique_ptr<TrayIcon> trayIcon_;
    std::unique_ptr<Panel> panel_;
    std::unique_ptr<OnboardingWindow> onboarding_;
    std::unique_ptr<AlertNotifier> notifier_;
    std::unique_ptr<Timer> tickTimer_;
    std::unique_ptr<Timer> relayoutTimer_;
    std::unique_ptr<Timer> reportPanelTimer_;

    AlertLevel currentLevel_ = AlertLevel::none;
    std::optional<Meeting> currentMeeting_;
    bool currentSnoozed_ = false;
    bool currentQuiet_ = false;
};
