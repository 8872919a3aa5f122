#include "app/TrayController.h"

#include "app/Application.h"
#include "calendar/CalendarMonitor.h"
#include "calendar/JoinTarget.h"
#include "common/Clock.h"
#include "common/Colors.h"
#include "common/Settings.h"
#include "common/TimerSource.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/EffectSelection.h"
#include "overlay/AlertOverlay.h"
#include "panel/AlertNoticeText.h"
#include "panel/SnoozeMenu.h"
#include "presence/JoinDetector.h"
#include "presence/MeetingPresence.h"
#include "punctuality/TimelinessTracker.h"
#include "tray/TrayCountdown.h"

#include <QPointer>

namespace {

bool isAlerting(AlertLevel level) {
    return level == AlertLevel::warning || level == AlertLevel::critical;
}

QColor alertColor(AlertLevel level) {
    return level == AlertLevel::critical ? SystemColors::red() : SystemColors::orange();
}

} // namespace

TrayController::TrayController(Application& app, AppDesktop desktop, QObject* parent)
    : QObject(parent)
    , app_(app)
    , desktop_(std::move(desktop))
    , overlay_(desktop_.overlay()) {}

TrayController::~TrayController() = default;

Instant TrayController::now() const {
    return app_.clock().now();
}

void TrayController::launch() {
    Settings& settings = app_.settings();
    trayIcon_ = desktop_.trayIcon([self = QPointer(this)] {
        if (self) {
            self->togglePanel();
        }
    });
    trayIcon_->setIcon(std::nullopt);
    panel_ = desktop_.panel(model_, panelCallbacks());
    if (desktop_.alertNotifier) {
        // The notification's buttons do what the panel's do, for the meeting the alert is for.
        const PanelCallbacks panel = panelCallbacks();
        notifier_ = desktop_.alertNotifier(AlertNotifierCallbacks{
            .onJoin =
                [self = QPointer(this), panel] {
                    if (self && self->currentMeeting_) {
                        panel.onJoin(*self->currentMeeting_);
                    }
                },
            .onSnooze =
                [self = QPointer(this), panel] {
                    if (self) {
                        panel.onSnooze(SnoozeMenu::buttonUntil(self->now()));
                    }
                },
            .onNotJoining = panel.onNotJoining,
        });
    }
    app_.customEffects().installExamplesIfNeeded(settings);

    const bool hasAccess = app_.calendarMonitor().checkExistingAccess();
    model_.setHasAccess(hasAccess);
    if (!hasAccess) {
        startOnboarding(OnboardingWindow::Step::calendar);
    } else if (!settings.onboardingDone()) {
        startOnboarding(OnboardingWindow::Step::accessibility);
    } else {
        showDailyReportIfDue();
    }

    if (desktop_.subscribeToWake) {
        desktop_.subscribeToWake([self = QPointer(this)] {
            if (self) {
                self->woke();
            }
        });
    }
    tickTimer_ = app_.timers().every(tickInterval, [this] { tick(); });
    // Meetings read in the background alert as soon as they have arrived, not at the next tick.
    connect(&app_.calendarMonitor(), &CalendarMonitor::meetingsChanged, this, &TrayController::tick);
}

void TrayController::tick() {
    CalendarMonitor& monitor = app_.calendarMonitor();
    JoinDetector& detector = app_.joinDetector();
    TimelinessTracker& tracker = app_.tracker();

    detector.update(now());
    AlertDecision unsnoozed = monitor.evaluate(now(), true);
    if (isAlerting(unsnoozed.level) && unsnoozed.meeting) {
        tracker.track(*unsnoozed.meeting);
        if (detector.hasJoined(*unsnoozed.meeting)) {
            recordJoin(*unsnoozed.meeting);
            unsnoozed = monitor.evaluate(now(), true);
        }
    }
    if (unsnoozed.level == AlertLevel::critical && unsnoozed.meeting && shouldAutoJoin(*unsnoozed.meeting)) {
        if (unsnoozed.meeting->joinLink) {
            unsnoozed.meeting->joinLink->open(app_.services());
        }
        recordJoin(*unsnoozed.meeting);
        panel_->close();
        tick();
        return;
    }

    AlertDecision shown = monitor.evaluate(now());
    bool snoozed = false;
    if (shown.level == AlertLevel::none && unsnoozed.level != AlertLevel::none &&
        app_.settings().keepTintDuringSnooze()) {
        shown = unsnoozed;
        snoozed = true;
    }
    model_.setUpcoming(monitor.upcomingMeetings(now()));
    model_.setAccessibilityTrusted(MeetingPresence::isTrusted(app_.presenceBackend()));
    updateCountdown(shown.level);
    showWeeklyReportIfDue();
    const bool quiet =
        shown.level != AlertLevel::none && detector.isPresenting() && app_.settings().quietWhilePresenting();

    if (shown.level == currentLevel_ && shown.meeting == currentMeeting_ && snoozed == currentSnoozed_ &&
        quiet == currentQuiet_) {
        return;
    }
    emit presentationChanging();
    present(shown.level, shown.meeting, snoozed, quiet);
    emit presentationChanged();
}

void TrayController::present(AlertLevel level, const std::optional<Meeting>& meeting, bool snoozed,
                             bool quiet) {
    currentLevel_ = level;
    currentMeeting_ = meeting;
    currentSnoozed_ = snoozed;
    currentQuiet_ = quiet;
    model_.setLevel(snoozed ? AlertLevel::none : level);
    model_.setMeeting(meeting);
    notify(level, meeting, snoozed, quiet);

    if (level == AlertLevel::none) {
        overlay_->hide();
        trayIcon_->stopSpinning();
        panel_->close();
        return;
    }
    const QColor color = alertColor(level);
    if (quiet) {
        overlay_->hide();
    } else if (meeting) {
        const EffectSelection selection(app_.settings(), app_.customEffects());
        const bool wrapUp = level == AlertLevel::wrapUp;
        overlay_->show(selection.resolved(meeting->key), color, level == AlertLevel::critical, meeting->start,
                       wrapUp ? CalendarMonitor::wrapUpLead : CalendarMonitor::warningLead,
                       wrapUp ? 0.55 : 1.0);
    }
    if (snoozed) {
        trayIcon_->stopSpinning();
        trayIcon_->setIcon(color);
        panel_->close();
        return;
    }
    if (level == AlertLevel::wrapUp) {
        trayIcon_->stopSpinning();
        trayIcon_->setIcon(color);
    } else {
        trayIcon_->startSpinning(level == AlertLevel::warning ? SystemColors::yellow() : SystemColors::red());
    }
    if (quiet) {
        panel_->close();
    } else {
        panel_->setDismissesOnClickOutside(false);
        showPanel(false);
    }
}

// At the warning and at the start; a wrap-up, a snoozed or quiet alert and the end of one withdraw it.
void TrayController::notify(AlertLevel level, const std::optional<Meeting>& meeting, bool snoozed,
                            bool quiet) {
    if (!notifier_) {
        return;
    }
    const bool shown =
        (level == AlertLevel::warning || level == AlertLevel::critical) && meeting && !snoozed && !quiet;
    if (shown) {
        notifier_->show(AlertNoticeText::notice(*meeting, level));
    } else {
        notifier_->withdraw();
    }
}

void TrayController::recordJoin(const Meeting& meeting) {
    const Instant at = now();
    app_.tracker().markJoined(meeting, at);
    app_.calendarMonitor().acknowledge(meeting, AlertLevel::critical);
    emit joinRecorded(meeting, at);
}

bool TrayController::shouldAutoJoin(const Meeting& meeting) const {
    if (!app_.settings().autoJoinAtStart() || !meeting.joinLink) {
        return false;
    }
    const double sinceStart = now() - meeting.start;
    return sinceStart >= 0 && sinceStart < autoJoinWindow;
}

void TrayController::updateCountdown(AlertLevel level) {
    const TrayCountdown countdown = TrayCountdown::at(level, model_.upcoming(), now());
    if (countdown.text != trayIcon_->countdown()) {
        trayIcon_->setCountdown(countdown.text, countdown.meetingTitle);
    }
}

void TrayController::showPanel(bool takeFocus) {
    if (currentLevel_ == AlertLevel::none) {
        panel_->setDismissesOnClickOutside(true);
    }
    panel_->show(trayIcon_->geometry(), takeFocus);
}

void TrayController::togglePanel() {
    if (panel_->isShown()) {
        panel_->close();
        return;
    }
    model_.setReport(std::nullopt);
    showPanel(true);
}

void TrayController::openPanel() {
    if (panel_->isShown()) {
        showPanel(true);
    } else {
        togglePanel();
    }
}

std::optional<Meeting> TrayController::joinFromCommand(bool skipRunning, bool open) {
    const std::optional<Meeting> meeting = JoinTarget::choose(app_.calendarMonitor(), now(), skipRunning);
    if (meeting && open) {
        panelCallbacks().onJoin(*meeting);
    }
    return meeting;
}

void TrayController::woke() {
    showDailyReportIfDue();
}

void TrayController::restore() {
    currentLevel_ = AlertLevel::none;
    currentMeeting_.reset();
    tick();
}

void TrayController::preview(const EffectChoice& choice, std::function<void(const QString&)> onFailure) {
    overlay_->preview(choice, std::move(onFailure), [self = QPointer(this)] {
        if (self) {
            self->restore();
        }
    });
}

void TrayController::startOnboarding(OnboardingWindow::Step step) {
    if (!desktop_.onboarding) {
        return;
    }
    onboarding_ = desktop_.onboarding();
    onboarding_->show(step);
}

void TrayController::requestCalendar(std::function<void(bool granted)> completion) {
    app_.calendarMonitor().requestAccess(
        [self = QPointer(this), completion = std::move(completion)](bool granted) {
            if (self) {
                self->model_.setHasAccess(granted);
            }
            completion(granted);
        });
}

void TrayController::finishOnboarding() {
    app_.settings().setOnboardingDone(true);
    if (onboarding_) {
        onboarding_->close();
    }
    tick();
}

void TrayController::resizePanel() {
    panel_->relayout();
    relayoutTimer_ = app_.timers().after(relayoutDelay, [this] { panel_->relayout(); });
}

void TrayController::dismissReport() {
    const bool scheduled = model_.report() && model_.report()->scheduled;
    model_.setReport(std::nullopt);
    if (scheduled) {
        panel_->close();
    }
}

PanelCallbacks TrayController::panelCallbacks() {
    // Each callback does nothing once the controller is gone.
    const auto guarded = [self = QPointer(this)](auto action) {
        return [self, action](auto&&... arguments) {
            if (self) {
                action(*self, std::forward<decltype(arguments)>(arguments)...);
            }
        };
    };
    return PanelCallbacks{
        .onSnooze = guarded([](TrayController& d, Instant until) {
            if (d.currentMeeting_) {
                d.app_.calendarMonitor().snooze(*d.currentMeeting_, until, d.now());
            }
            d.tick();
        }),
        .onJoinedInPerson = guarded([](TrayController& d, const Meeting& meeting) {
            d.recordJoin(meeting);
            d.tick();
        }),
        .onNotJoining = guarded([](TrayController& d) {
            if (d.currentMeeting_) {
                d.app_.calendarMonitor().acknowledge(*d.currentMeeting_, AlertLevel::critical);
            }
            d.tick();
        }),
        .onJoin = guarded([](TrayController& d, const Meeting& meeting) {
            if (meeting.joinLink) {
                meeting.joinLink->open(d.app_.services());
            }
            d.recordJoin(meeting);
            d.panel_->close();
            d.tick();
        }),
        .onQuit = guarded([](TrayController& d) {
            if (d.desktop_.quit) {
                d.desktop_.quit();
            }
        }),
        .onResize = guarded([](TrayController& d) { d.resizePanel(); }),
        .onDismissReport = guarded([](TrayController& d) { d.dismissReport(); }),
        .onShowReport = guarded([](TrayController& d, ReportPeriod period,
                                   std::optional<Instant> containing) { d.showReport(period, containing); }),
        .onOpenCustomEffects = guarded([](TrayController& d) {
            d.panel_->close();
            if (d.desktop_.openCustomEffects) {
                d.desktop_.openCustomEffects(
                    [self = QPointer(&d)](const EffectChoice& choice,
                                          std::function<void(const QString&)> onFailure) {
                        if (self) {
                            self->preview(choice, std::move(onFailure));
                        }
                    });
            }
        }),
        .onPreviewEffect = guarded([](TrayController& d, const EffectChoice& choice) { d.preview(choice); }),
    };
}

void TrayController::showDailyReportIfDue() {
    Settings& settings = app_.settings();
    if (!settings.showDailyReport() || currentLevel_ != AlertLevel::none) {
        return;
    }
    const Instant today = TimelinessTracker::calendar().startOfDay(now());
    const std::optional<Instant> handled = settings.lastReportDay();
    if (handled && *handled >= today) {
        return;
    }
    settings.setLastReportDay(today);
    const std::optional<PunctualityReport> report = app_.tracker().latestDailyReport(now());
    if (!report) {
        return;
    }
    model_.setReport(report);
    reportPanelTimer_ = app_.timers().after(dailyReportDelay, [this] { showPanel(false); });
}

void TrayController::showWeeklyReportIfDue() {
    Settings& settings = app_.settings();
    if (!settings.showWeeklyReport() || currentLevel_ != AlertLevel::none || model_.report()) {
        return;
    }
    const ReportCalendar calendar = TimelinessTracker::calendar();
    const Instant moment = now();
    const Instant weekStart = calendar.startOfWeek(moment);
    // Friday 16:00 of this week, in local time.
    const QDateTime due(calendar.localDate(weekStart).addDays(4), QTime(16, 0), calendar.zone());
    if (!due.isValid() || moment < Instant::fromDateTime(due)) {
        return;
    }
    const std::optional<Instant> handled = settings.lastWeeklyReport();
    if (handled && *handled >= weekStart) {
        return;
    }
    settings.setLastWeeklyReport(weekStart);
    const PunctualityReport report = app_.tracker().report(ReportPeriod::week, moment, true);
    if (report.stats.total < 1) {
        return;
    }
    model_.setReport(report);
    showPanel(false);
}

void TrayController::showReport(ReportPeriod period, std::optional<Instant> containing) {
    Instant instant;
    if (containing) {
        instant = *containing;
    } else {
        const Instant start = TimelinessTracker::calendar().periodStart(period, now());
        const std::vector<Instant> periods = app_.tracker().trackedPeriods(period);
        const bool current = std::find(periods.begin(), periods.end(), start) != periods.end();
        instant = current || periods.empty() ? start : periods.back();
    }
    model_.setReport(app_.tracker().report(period, instant, false));
}
