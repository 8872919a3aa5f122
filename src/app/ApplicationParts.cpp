#include "app/ApplicationParts.h"

#include "calendar/DemoCalendarStore.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "common/TimerSource.h"
#include "platform/linux/DesktopServices.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "platform/linux/LinuxPresenceBackend.h"
#include "platform/linux/QSettingsStore.h"
#include "common/XdgPaths.h"

ApplicationParts ApplicationParts::desktop() {
    return ApplicationParts{
        .settings = [] { return std::make_unique<QSettingsStore>(); },
        .services = [] { return std::make_unique<DesktopServices>(); },
        .clock = [] { return std::make_shared<SystemClock>(); },
        .timers = [] { return std::make_shared<EventLoopTimers>(); },
        .calendarStore =
            [](Settings& settings, SystemServices& services) {
                return std::make_unique<IcsCalendarStore>(
                    settings, [&services](const QString& line) { services.log(line); });
            },
        .presenceBackend = [] { return std::make_unique<LinuxPresenceBackend>(); },
        .dataFolder = XdgPaths::wendrelDataFolder(),
        .effectsFolder = XdgPaths::effectsFolder(),
    };
}

ApplicationParts ApplicationParts::demo(const QString& folder, Instant around) {
    ApplicationParts parts = desktop();
    parts.settings = [folder] {
        auto settings = std::make_unique<QSettingsStore>(folder + QStringLiteral("/Wendrel.conf"));
        // The demo needs no first-run questions: its calendar is built in.
        settings->setOnboardingDone(true);
        settings->setCalendarAccessGranted(true);
        return settings;
    };
    parts.calendarStore = [around](Settings&, SystemServices&) {
        return std::make_unique<DemoCalendarStore>(around);
    };
    parts.dataFolder = folder;
    parts.effectsFolder = folder + QStringLiteral("/Effects");
    return parts;
}
