#include "app/AppDelegate.h"

#include "alerts/AlertOverlay.h"
#include "alerts/EffectSelection.h"
#include "app/Application.h"
#include "app/StatusCountdown.h"
#include "calendar/CalendarMonitor.h"
#include "common/Clock.h"
#include "common/Colors.h"
#include "common/Settings.h"
#include "common/TimerSource.h"
#include "customeffects/CustomEffectStore.h"
#include "presence/JoinDetector.h"
#include "presence/MeetingPresence.h"
#include "punctuality/TimelinessTracker.h"

#include <QPointer>

namespace {

bool isAlerting(AlertLevel level) {
    return level == AlertLevel::warning || level == AlertLevel::critical;
}

QColor alertColor(AlertLevel level) {
    return level == AlertLevel::critical ? SystemColors::red() : SystemColors::orange();
}

} // namespace

AppDelegate::AppDelegate(Application& app, AppDesktop desktop, QObject* parent)
    : QObject(parent)
    , app_(app)
    , desktop_(std::move(desktop))
    , overlay_(desktop_.overlay()) {}

AppDelegate::~AppDelegate() = default;

Instant AppDelegate::now() const {
    return app_.clock().now();
}

void AppDelegate::launch() {
    Settings& settings = app_.settings();
    statusItem_ = desktop_.statusItem([self = QPointer(this)] {
        if (self) {
            self->togglePopover();
        }
    });
    statusItem_->setIcon(std::nullopt);
    panel_ = desktop_.panel(model_, panelCallbacks());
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
}

void AppDelegate::tick() {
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

void AppDelegate::present(AlertLevel level, const std::optional<Meeting>& meeting, bool snoozed, bool quiet) {
    currentLevel_ = level;
    currentMeeting_ = meeting;
    currentSnoozed_ = snoozed;
    currentQuiet_ = quiet;
    model_.setLevel(snoozed ? AlertLevel::none : level);
    model_.setMeeting(meeting);

    if (level == AlertLevel::none) {
        overlay_->hide();
        statusItem_->stopSpinning();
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
        statusItem_->stopSpinning();
        statusItem_->setIcon(color);
        panel_->close();
        return;
    }
    if (level == AlertLevel::wrapUp) {
        statusItem_->stopSpinning();
        statusItem_->setIcon(color);
    } else {
        statusItem_->startSpinning(level == AlertLevel::warning ? SystemColors::yellow()
                                                                : SystemColors::red());
    }
    if (quiet) {
        panel_->close();
    } else {
        panel_->setDismissesOnClickOutside(false);
        showPopover(false);
    }
}

void AppDelegate::recordJoin(const Meeting& meeting) {
    const Instant at = now();
    app_.tracker().markJoined(meeting, at);
    app_.calendarMonitor().acknowledge(meeting, AlertLevel::critical);
    emit joinRecorded(meeting, at);
}

bool AppDelegate::shouldAutoJoin(const Meeting& meeting) const {
    if (!app_.settings().autoJoinAtStart() || !meeting.joinLink) {
        return false;
    }
    const double sinceStart = now() - meeting.start;
    return sinceStart >= 0 && sinceStart < autoJoinWindow;
}

void AppDelegate::updateCountdown(AlertLevel level) {
    const StatusCountdown countdown = StatusCountdown::at(level, model_.upcoming(), now());
    if (countdown.text != statusItem_->countdown()) {
        statusItem_->setCountdown(countdown.text, countdown.meetingTitle);
    }
}

void AppDelegate::showPopover(bool takeFocus) {
    if (currentLevel_ == AlertLevel::none) {
        panel_->setDismissesOnClickOutside(true);
    }
    panel_->show(statusItem_->geometry(), takeFocus);
}

void AppDelegate::togglePopover() {
    if (panel_->isShown()) {
        panel_->close();
        return;
    }
    model_.setReport(std::nullopt);
    showPopover(true);
}

void AppDelegate::openPanel() {
    if (panel_->isShown()) {
        showPopover(true);
    } else {
        togglePopover();
    }
}

void AppDelegate::woke() {
    showDailyReportIfDue();
}

void AppDelegate::restore() {
    currentLevel_ = AlertLevel::none;
    currentMeeting_.reset();
    tick();
}

void AppDelegate::preview(const EffectChoice& choice, std::function<void(const QString&)> onFailure) {
    overlay_->preview(choice, std::move(onFailure), [self = QPointer(this)] {
        if (self) {
            self->restore();
        }
    });
}

void AppDelegate::startOnboarding(OnboardingWindow::Step step) {
    if (!desktop_.onboarding) {
        return;
    }
    onboarding_ = desktop_.onboarding();
    onboarding_->show(step);
}

void AppDelegate::requestCalendar(std::function<void(bool granted)> completion) {
    app_.calendarMonitor().requestAccess(
        [self = QPointer(this), completion = std::move(completion)](bool granted) {
            if (self) {
                self->model_.setHasAccess(granted);
            }
            completion(granted);
        });
}

void AppDelegate::finishOnboarding() {
    app_.settings().setOnboardingDone(true);
    if (onboarding_) {
        onboarding_->close();
    }
    tick();
}

void AppDelegate::resizePanel() {
    panel_->relayout();
    relayoutTimer_ = app_.timers().after(relayoutDelay, [this] { panel_->relayout(); });
}

void AppDelegate::dismissReport() {
    const bool scheduled = model_.report() && model_.report()->scheduled;
    model_.setReport(std::nullopt);
    if (scheduled) {
        panel_->close();
    }
}

PanelCallbacks AppDelegate::panelCallbacks() {
    // Each callback does nothing once the controller is gone.
    const auto guarded = [self = QPointer(this)](auto action) {
        return [self, action](auto&&... arguments) {
            if (self) {
                action(*self, std::forward<decltype(arguments)>(arguments)...);
            }
        };
    };
    return PanelCallbacks{
        .onSnooze = guarded([](AppDelegate& d, Instant until) {
            if (d.currentMeeting_) {
                d.app_.calendarMonitor().snooze(*d.currentMeeting_, until, d.now());
            }
            d.tick();
        }),
        .onJoinedInPerson = guarded([](AppDelegate& d, const Meeting& meeting) {
            d.recordJoin(meeting);
            d.tick();
        }),
        .onNotJoining = guarded([](AppDelegate& d) {
            if (d.currentMeeting_) {
                d.app_.calendarMonitor().acknowledge(*d.currentMeeting_, AlertLevel::critical);
            }
            d.tick();
        }),
        .onJoin = guarded([](AppDelegate& d, const Meeting& meeting) {
            if (meeting.joinLink) {
                meeting.joinLink->open(d.app_.services());
            }
            d.recordJoin(meeting);
            d.panel_->close();
            d.tick();
        }),
        .onQuit = guarded([](AppDelegate& d) {
            if (d.desktop_.quit) {
                d.desktop_.quit();
            }
        }),
        .onResize = guarded([](AppDelegate& d) { d.resizePanel(); }),
        .onDismissReport = guarded([](AppDelegate& d) { d.dismissReport(); }),
        .onShowReport = guarded([](AppDelegate& d, ReportPeriod period, std::optional<Instant> containing) {
            d.showReport(period, containing);
        }),
        .onOpenCustomEffects = guarded([](AppDelegate& d) {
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
        .onPreviewEffect = guarded([](AppDelegate& d, const EffectChoice& choice) { d.preview(choice); }),
    };
}

void AppDelegate::showDailyReportIfDue() {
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
    reportPanelTimer_ = app_.timers().after(dailyReportDelay, [this] { showPopover(false); });
}

void AppDelegate::showWeeklyReportIfDue() {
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
    showPopover(false);
}

void AppDelegate::showReport(ReportPeriod period, std::optional<Instant> containing) {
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
