#include "platform/linux/EdsCalendarStore.h"

#include "common/Settings.h"
#include "platform/linux/EdsSession.h"
#include "platform/linux/GlibWorkerThread.h"

#include <QPointer>

EdsCalendarStore::EdsCalendarStore(Settings& settings, Logger log, QObject* parent)
    : CalendarStore(parent)
    , settings_(settings)
    , log_(log ? std::move(log) : Logger([](const QString&) {})) {
    changedTimer_.setSingleShot(true);
    connect(&changedTimer_, &QTimer::timeout, this, [this] {
        sinceChanged_.start();
        emit changed();
    });
    connect(&settings_, &Settings::changed, this, &EdsCalendarStore::onSettingChanged);
    if (isSwitchedOn()) {
        start();
    }
}

EdsCalendarStore::~EdsCalendarStore() {
    stop();
}

bool EdsCalendarStore::isSwitchedOn() const {
    return settings_.desktopCalendars();
}

void EdsCalendarStore::start() {
    if (worker_) {
        return;
    }
    const int generation = ++generation_;
    auto worker = std::make_unique<GlibWorkerThread>();
    QPointer<EdsCalendarStore> self(this);
    auto publish = [self, generation](const EdsSnapshot& snapshot) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, snapshot] {
                if (self) {
                    self->receive(generation, snapshot);
                }
            },
            Qt::QueuedConnection);
    };
    auto log = [self](const QString& line) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, line] {
                if (self) {
                    self->log_(line);
                }
            },
            Qt::QueuedConnection);
    };
    // The session starts before any window is asked for, so that it receives the first one.
    worker->post([this, publish, log, addresses = settings_.calendarUserAddresses(),
                  excluded = settings_.excludedDesktopCalendars()] {
        session_ = new EdsSession(publish, log);
        session_->start(addresses, excluded);
    });
    const std::lock_guard lock(mutex_);
    worker_ = std::move(worker);
    snapshot_ = EdsSnapshot{};
    askedFor_.reset();
}

void EdsCalendarStore::stop() {
    std::unique_ptr<GlibWorkerThread> worker;
    {
        const std::lock_guard lock(mutex_);
        worker = std::move(worker_);
        snapshot_ = EdsSnapshot{};
        askedFor_.reset();
    }
    if (!worker) {
        return;
    }
    ++generation_;
    // A call to the server in progress is waited for (see EdsSession).
    worker->stop([this] {
        delete session_;
        session_ = nullptr;
    });
}

void EdsCalendarStore::receive(int generation, const EdsSnapshot& snapshot) {
    if (generation != generation_) {
        return;
    }
    const bool wasSettled = isSettled();
    const bool differs = snapshot.events != snapshot_.events || snapshot.calendars != snapshot_.calendars;
    {
        const std::lock_guard lock(mutex_);
        snapshot_ = snapshot;
    }
    if (snapshot_.registryAnswered) {
        answerWaitingRequests();
    }
    if (differs) {
        noteChange();
    }
    if (!wasSettled && isSettled()) {
        emit settled();
    }
}

void EdsCalendarStore::noteChange() {
    if (changedTimer_.isActive()) {
        return;
    }
    const qint64 waited = sinceChanged_.isValid() ? sinceChanged_.elapsed() : changedIntervalMilliseconds;
    changedTimer_.start(static_cast<int>(std::max<qint64>(0, changedIntervalMilliseconds - waited)));
}

void EdsCalendarStore::answerWaitingRequests() {
    const bool found = snapshot_.hasOpenCalendar();
    const auto waiting = std::exchange(waitingForAccess_, {});
    for (const auto& completion : waiting) {
        completion(found);
    }
}

bool EdsCalendarStore::isSettled() const {
    if (!worker_) {
        return true;
    }
    if (!snapshot_.registryAnswered) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    return !snapshot_.registryAvailable || !askedFor_ || snapshot_.window == askedFor_;
}

bool EdsCalendarStore::hasRead(Instant from, Instant to) const {
    const std::lock_guard lock(mutex_);
    return !worker_ || (snapshot_.registryAnswered && !snapshot_.registryAvailable) ||
           (snapshot_.window && snapshot_.window->covers(from, to) && snapshot_.window == askedFor_);
}

CalendarAccessStatus EdsCalendarStore::accessStatus() const {
    if (!settings_.calendarAccessGranted()) {
        return CalendarAccessStatus::notDetermined;
    }
    if (!worker_) {
        return CalendarAccessStatus::denied;
    }
    if (!snapshot_.registryAnswered) {
        return CalendarAccessStatus::fullAccess;
    }
    return snapshot_.hasOpenCalendar() ? CalendarAccessStatus::fullAccess : CalendarAccessStatus::denied;
}

void EdsCalendarStore::requestAccess(std::function<void(bool granted)> completion) {
    if (!completion) {
        completion = [](bool) {};
    }
    settings_.setCalendarAccessGranted(true);
    if (!worker_) {
        completion(false);
    } else if (snapshot_.registryAnswered) {
        completion(snapshot_.hasOpenCalendar());
    } else {
        waitingForAccess_.append(std::move(completion));
    }
}

QList<CalendarEvent> EdsCalendarStore::events(Instant from, Instant to) {
    const std::lock_guard lock(mutex_);
    if (!worker_) {
        return {};
    }
    const EdsWindow& asked = askedFor_.value_or(EdsWindow{from, from});
    if (!askedFor_ || !asked.covers(from, to) || asked.to - to < readAheadMargin) {
        askFor(EdsWindow{from - readBefore, to + readAfter});
    }
    QList<CalendarEvent> result;
    for (const CalendarEvent& event : snapshot_.events) {
        if (event.start && event.end && *event.start <= to && *event.end >= from) {
            result.append(event);
        }
    }
    return result;
}

void EdsCalendarStore::askFor(const EdsWindow& window) {
    askedFor_ = window;
    worker_->post([this, window] {
        if (session_ != nullptr) {
            session_->setWindow(window);
        }
    });
}

QList<CalendarListing> EdsCalendarStore::calendars() const {
    return snapshot_.calendars;
}

void EdsCalendarStore::onSettingChanged(const QString& key) {
    if (key == QLatin1String(SettingsKeys::desktopCalendars)) {
        if (isSwitchedOn()) {
            start();
        } else {
            stop();
            answerWaitingRequests();
        }
        noteChange();
    } else if (key == QLatin1String(SettingsKeys::calendarUserAddresses) && worker_) {
        worker_->post([this, addresses = settings_.calendarUserAddresses()] {
            if (session_ != nullptr) {
                session_->setUserAddresses(addresses);
            }
        });
    } else if (key == QLatin1String(SettingsKeys::excludedDesktopCalendars) && worker_) {
        // The calendar list the worker publishes next differs, and that signals changed().
        worker_->post([this, excluded = settings_.excludedDesktopCalendars()] {
            if (session_ != nullptr) {
                session_->setExcludedCalendars(excluded);
            }
        });
    } else if (key == QLatin1String(SettingsKeys::calendarAccessGranted)) {
        noteChange();
    }
}
