#include "app/Application.h"

#include "calendar/CalendarMonitor.h"
#include "calendar/CalendarReader.h"
#include "calendar/CalendarStore.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "common/SystemServices.h"
#include "common/TimerSource.h"
#include "customeffects/CustomEffectStore.h"
#include "presence/JoinDetector.h"
#include "presence/PresenceBackend.h"
#include "punctuality/TimelinessTracker.h"

namespace {

// Builds the object behind `slot` on first use.
template <typename Pointer, typename Make> auto& built(Pointer& slot, Make&& make) {
    if (!slot) {
        slot = make();
    }
    return *slot;
}

} // namespace

Application::Application(ApplicationParts parts)
    : parts_(std::move(parts)) {}

Application::~Application() = default;

Settings& Application::settings() {
    return built(settings_, [this] {
        auto settings = parts_.settings();
        settings->registerDefaults(SettingsKeys::registeredDefaults());
        return settings;
    });
}

SystemServices& Application::services() {
    return built(services_, [this] { return parts_.services(); });
}

const Clock& Application::clock() {
    return built(clock_, [this] { return parts_.clock(); });
}

TimerSource& Application::timers() {
    return built(timers_, [this] { return parts_.timers(); });
}

CalendarStore& Application::calendarStore() {
    return built(calendarStore_, [this] { return parts_.calendarStore(settings(), services()); });
}

CalendarReader& Application::calendarReader() {
    return built(calendarReader_, [this] { return std::make_unique<CalendarReader>(calendarStore()); });
}

CalendarMonitor& Application::calendarMonitor() {
    return built(calendarMonitor_, [this] {
        auto monitor = std::make_unique<CalendarMonitor>(calendarStore(), clock());
        Settings& store = settings();
        const auto readHosts = [&store, monitor = monitor.get()] {
            monitor->setFurtherLinkHosts(MeetingLinkHosts::parseLeniently(store.meetingLinkHosts()));
        };
        readHosts();
        QObject::connect(&store, &Settings::changed, monitor.get(), [readHosts](const QString& key) {
            if (key == QLatin1String(SettingsKeys::meetingLinkHosts)) {
                readHosts();
            }
        });
        return monitor;
    });
}

PresenceBackend& Application::presenceBackend() {
    return built(presenceBackend_, [this] { return parts_.presenceBackend(); });
}

JoinDetector& Application::joinDetector() {
    return built(joinDetector_,
                 [this] { return std::make_unique<JoinDetector>(presenceBackend(), services()); });
}

TimelinessTracker& Application::tracker() {
    return built(tracker_,
                 [this] { return std::make_unique<TimelinessTracker>(parts_.dataFolder, services()); });
}

CustomEffectStore& Application::customEffects() {
    return built(customEffects_,
                 [this] { return std::make_unique<CustomEffectStore>(parts_.effectsFolder); });
}
