#include "onboarding/OnboardingModel.h"

#include "common/Settings.h"
#include "common/TimerSource.h"
#include "presence/MeetingPresence.h"

#include <QPointer>

OnboardingModel::OnboardingModel(Step step, OnboardingCallbacks callbacks, PresenceBackend& presence,
                                 TimerSource& timers, Settings& settings, QObject* parent)
    : QObject(parent)
    , step_(step)
    , callbacks_(std::move(callbacks))
    , presence_(presence)
    , timers_(timers)
    , settings_(settings)
    , accessibilityTrusted_(MeetingPresence::isTrusted(presence)) {}

OnboardingModel::~OnboardingModel() = default;

void OnboardingModel::allowCalendar() {
    if (step_ != Step::calendar || requestingCalendar_) {
        return;
    }
    const QStringList found = callbacks_.findCalendars ? callbacks_.findCalendars() : QStringList();
    const QStringList thunderbird = !settings_.thunderbirdCalendars() && callbacks_.findThunderbirdCalendars
                                        ? callbacks_.findThunderbirdCalendars()
                                        : QStringList();
    if (!found.isEmpty() || !thunderbird.isEmpty()) {
        setFoundCalendars(found, thunderbird);
        return;
    }
    requestCalendar();
}

void OnboardingModel::addFoundCalendars() {
    if (!offeringFoundCalendars()) {
        return;
    }
    if (!foundCalendars_.isEmpty()) {
        QStringList sources = settings_.calendarSources();
        for (const QString& path : foundCalendars_) {
            if (!sources.contains(path)) {
                sources.append(path);
            }
        }
        settings_.setCalendarSources(sources);
    }
    if (!foundThunderbirdCalendars_.isEmpty()) {
        settings_.setThunderbirdCalendars(true);
    }
    setFoundCalendars({}, {});
    requestCalendar();
}

void OnboardingModel::skipFoundCalendars() {
    if (!offeringFoundCalendars()) {
        return;
    }
    setFoundCalendars({}, {});
    requestCalendar();
}

void OnboardingModel::requestCalendar() {
    if (!callbacks_.requestCalendar) {
        return;
    }
    setRequestingCalendar(true);
    callbacks_.requestCalendar([self = QPointer(this)](bool granted) {
        if (self) {
            self->calendarAnswered(granted);
        }
    });
}

void OnboardingModel::calendarAnswered(bool granted) {
    setRequestingCalendar(false);
    if (granted) {
        step_ = Step::accessibility;
        emit stepChanged();
    } else if (!calendarDenied_) {
        calendarDenied_ = true;
        emit calendarDeniedChanged();
    }
}

void OnboardingModel::addCalendar() {
    if (callbacks_.addCalendar) {
        callbacks_.addCalendar();
    }
}

void OnboardingModel::allowAccessibility() {
    MeetingPresence::requestAccess(presence_);
    trustTimer_.reset();
    trustTimer_ = timers_.every(trustPollInterval, [this] { pollTrust(); });
}

void OnboardingModel::pollTrust() {
    if (!MeetingPresence::isTrusted(presence_)) {
        return;
    }
    if (!accessibilityTrusted_) {
        accessibilityTrusted_ = true;
        emit accessibilityTrustedChanged();
    }
    trustTimer_.reset();
}

void OnboardingModel::openOnlineAccounts() {
    open(Page::onlineAccounts);
}

void OnboardingModel::openCalendarApp() {
    open(Page::calendarApp);
}

void OnboardingModel::openAccessibilitySettings() {
    open(Page::accessibilitySettings);
    allowAccessibility();
}

void OnboardingModel::open(Page page) {
    if (callbacks_.open) {
        callbacks_.open(page);
    }
}

void OnboardingModel::finish() {
    if (step_ != Step::accessibility || !callbacks_.finish) {
        return;
    }
    trustTimer_.reset();
    callbacks_.finish();
}

void OnboardingModel::setFoundCalendars(const QStringList& calendars,
                                        const QStringList& thunderbirdCalendars) {
    if (foundCalendars_ != calendars || foundThunderbirdCalendars_ != thunderbirdCalendars) {
        foundCalendars_ = calendars;
        foundThunderbirdCalendars_ = thunderbirdCalendars;
        emit foundCalendarsChanged();
    }
}

void OnboardingModel::setRequestingCalendar(bool requesting) {
    if (requestingCalendar_ != requesting) {
        requestingCalendar_ = requesting;
        emit requestingCalendarChanged();
    }
}
