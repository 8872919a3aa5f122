#include "calendar/thunderbird/ThunderbirdCalendarStore.h"

#include "calendar/ics/IcsCalendar.h"
#include "common/Settings.h"

#include <QMetaObject>
#include <QPointer>

// Lives on the store's thread: looks at the profiles' files and reads them when they changed.
class ThunderbirdCalendarStore::Worker final : public QObject {
public:
    using Deliver = std::function<void(int generation, const ThunderbirdSnapshot&)>;

    Worker(QString home, Deliver deliver, ThunderbirdCalendarStore::Logger eventLog)
        : home_(std::move(home))
        , deliver_(std::move(deliver))
        , eventLog_(std::move(eventLog)) {}

    void check(int generation, bool withEvents, bool evenUnchanged) {
        const QByteArray print = ThunderbirdCalendarReader::fingerprint(home_);
        if (!evenUnchanged && print == lastPrint_ && withEvents == lastWithEvents_) {
            return;
        }
        lastPrint_ = print;
        lastWithEvents_ = withEvents;
        deliver_(generation, ThunderbirdCalendarReader::read(home_, withEvents, eventLog_));
    }

private:
    QString home_;
    Deliver deliver_;
    ThunderbirdCalendarStore::Logger eventLog_;
    QByteArray lastPrint_;
    bool lastWithEvents_ = false;
};

ThunderbirdCalendarStore::ThunderbirdCalendarStore(Settings& settings, Logger log, const QString& home,
                                                   QObject* parent)
    : CalendarStore(parent)
    , settings_(settings)
    , log_(std::move(log))
    , home_(home) {
    // Both are called on the worker's thread, which ends before the store does; the event log also later
    // on this thread, by events held in the store.
    const auto deliver = [this](int generation, const ThunderbirdSnapshot& snapshot) {
        QMetaObject::invokeMethod(
            this, [this, generation, snapshot] { receive(generation, snapshot); }, Qt::QueuedConnection);
    };
    const auto eventLog = [this](const QString& line) {
        QMetaObject::invokeMethod(
            this, [this, line] { logOnce(line); }, Qt::QueuedConnection);
    };
    worker_ = new Worker(home_, deliver, eventLog);
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("Thunderbird calendars"));
    thread_.start();

    pollTimer_.setInterval(pollMilliseconds);
    connect(&pollTimer_, &QTimer::timeout, this, [this] { askForRead(false); });
    pollTimer_.start();
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(settleMilliseconds);
    connect(&settleTimer_, &QTimer::timeout, this, [this] { askForRead(false); });
    // A burst of writes is read once, when it has settled.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settleTimer_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settleTimer_, qOverload<>(&QTimer::start));
    connect(&settings_, &Settings::changed, this, &ThunderbirdCalendarStore::onSettingChanged);
    readSettings();
    askForRead(true);
}

void ThunderbirdCalendarStore::readSettings() {
    const std::lock_guard lock(mutex_);
    switchedOn_ = isSwitchedOn();
    excluded_ = settings_.excludedThunderbirdCalendars();
    userAddresses_ = settings_.calendarUserAddresses();
}

ThunderbirdCalendarStore::~ThunderbirdCalendarStore() {
    thread_.quit();
    thread_.wait();
}

void ThunderbirdCalendarStore::askForRead(bool evenUnchanged) {
    const int generation = generation_;
    const bool withEvents = isSwitchedOn();
    QMetaObject::invokeMethod(
        worker_,
        [worker = worker_, generation, withEvents, evenUnchanged] {
            worker->check(generation, withEvents, evenUnchanged);
        },
        Qt::QueuedConnection);
}

void ThunderbirdCalendarStore::receive(int generation, const ThunderbirdSnapshot& snapshot) {
    if (generation != generation_) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        snapshot_ = snapshot;
    }
    settled_ = true;
    for (const QString& line : snapshot_.problems) {
        logOnce(line);
    }
    QStringList watched;
    for (const QString& path : snapshot_.watchedPaths) {
        if (!watcher_.directories().contains(path) && !watcher_.files().contains(path)) {
            watched.append(path);
        }
    }
    if (!watched.isEmpty()) {
        watcher_.addPaths(watched);
    }
    const QList<std::function<void(bool)>> waiting = std::exchange(waitingForAccess_, {});
    for (const auto& completion : waiting) {
        completion(hasOpenCalendar());
    }
    emit changed();
    emit settled();
}

void ThunderbirdCalendarStore::logOnce(const QString& line) {
    if (!reported_.contains(line)) {
        reported_.insert(line);
        if (log_) {
            log_(line);
        }
    }
}

void ThunderbirdCalendarStore::onSettingChanged(const QString& key) {
    if (key == QLatin1String(SettingsKeys::thunderbirdCalendars) ||
        key == QLatin1String(SettingsKeys::excludedThunderbirdCalendars) ||
        key == QLatin1String(SettingsKeys::calendarUserAddresses)) {
        readSettings();
    }
    if (key == QLatin1String(SettingsKeys::thunderbirdCalendars)) {
        // What was read while switched off holds no events: read again before answering.
        ++generation_;
        settled_ = false;
        askForRead(true);
        emit changed();
    } else if (key == QLatin1String(SettingsKeys::excludedThunderbirdCalendars) ||
               key == QLatin1String(SettingsKeys::calendarUserAddresses)) {
        emit changed();
    }
}

bool ThunderbirdCalendarStore::isSwitchedOn() const {
    return settings_.thunderbirdCalendars();
}

QList<CalendarListing> ThunderbirdCalendarStore::calendars() const {
    return listingsOf(snapshot_, isSwitchedOn(), settings_.excludedThunderbirdCalendars());
}

QList<CalendarListing> ThunderbirdCalendarStore::listingsOf(const ThunderbirdSnapshot& snapshot,
                                                            bool switchedOn, const QStringList& excluded) {
    QList<CalendarListing> listings = snapshot.calendars;
    for (CalendarListing& listing : listings) {
        listing.included = switchedOn && !excluded.contains(listing.identifier);
        if (!switchedOn) {
            listing.state = CalendarListing::State::switchedOff;
            listing.problem.clear();
        } else if (!listing.included) {
            listing.state = CalendarListing::State::notIncluded;
            listing.problem.clear();
        }
    }
    return listings;
}

bool ThunderbirdCalendarStore::hasOpenCalendar() const {
    for (const CalendarListing& listing : calendars()) {
        if (listing.included && listing.state == CalendarListing::State::open) {
            return true;
        }
    }
    return false;
}

CalendarAccessStatus ThunderbirdCalendarStore::accessStatus() const {
    if (!isSwitchedOn() || !settings_.calendarAccessGranted()) {
        return CalendarAccessStatus::notDetermined;
    }
    if (!settled_) {
        return CalendarAccessStatus::fullAccess;
    }
    return hasOpenCalendar() ? CalendarAccessStatus::fullAccess : CalendarAccessStatus::denied;
}

void ThunderbirdCalendarStore::requestAccess(std::function<void(bool granted)> completion) {
    if (!completion) {
        completion = [](bool) {};
    }
    if (!isSwitchedOn()) {
        completion(false);
        return;
    }
    settings_.setCalendarAccessGranted(true);
    if (settled_) {
        completion(hasOpenCalendar());
    } else {
        waitingForAccess_.append(std::move(completion));
    }
}

QList<CalendarEvent> ThunderbirdCalendarStore::events(Instant from, Instant to) {
    ThunderbirdSnapshot snapshot;
    QStringList addresses;
    QStringList excluded;
    {
        const std::lock_guard lock(mutex_);
        if (!switchedOn_) {
            return {};
        }
        snapshot = snapshot_;
        addresses = userAddresses_;
        excluded = excluded_;
    }
    QList<CalendarEvent> result;
    for (const QString& address : snapshot.userAddresses) {
        if (!addresses.contains(address, Qt::CaseInsensitive)) {
            addresses.append(address);
        }
    }
    for (const CalendarListing& listing : listingsOf(snapshot, true, excluded)) {
        if (!listing.included || listing.state != CalendarListing::State::open) {
            continue;
        }
        if (const auto calendar = snapshot.events.value(listing.identifier)) {
            result.append(calendar->occurrences(from, to, addresses));
        }
    }
    return result;
}
