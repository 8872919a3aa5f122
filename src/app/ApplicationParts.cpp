#include "app/ApplicationParts.h"

#include "calendar/CombinedCalendarStore.h"
#include "calendar/DemoCalendarStore.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "calendar/thunderbird/ThunderbirdCalendarStore.h"
#include "common/Clock.h"
#include "common/PrivateFiles.h"
#include "common/Settings.h"
#include "common/TimerSource.h"
#include "common/XdgPaths.h"
#include "platform/linux/DesktopServices.h"
#include "platform/linux/EdsCalendarStore.h"
#include "platform/linux/LinuxPresenceBackend.h"
#include "platform/linux/QSettingsStore.h"

ApplicationParts ApplicationParts::desktop() {
    // Each part makes the folder it writes private; these are tightened here also when an earlier version
    // made them with the umask's mode and nothing writes in them this time.
    PrivateFiles::tighten(XdgPaths::wendrelDataFolder());
    PrivateFiles::tighten(XdgPaths::wendrelCacheFolder());
    return ApplicationParts{
        .settings = [] { return std::make_unique<QSettingsStore>(); },
        .services = [] { return std::make_unique<DesktopServices>(); },
        .clock = [] { return std::make_shared<SystemClock>(); },
        .timers = [] { return std::make_shared<EventLoopTimers>(); },
        .calendarStore =
            [](Settings& userSettings, SystemServices& desktopServices) {
                const auto log = [&desktopServices](const QString& line) { desktopServices.log(line); };
                std::vector<std::unique_ptr<CalendarStore>> stores;
                stores.push_back(std::make_unique<EdsCalendarStore>(userSettings, log));
                stores.push_back(std::make_unique<ThunderbirdCalendarStore>(userSettings, log));
                stores.push_back(std::make_unique<IcsCalendarStore>(userSettings, log));
                return std::make_unique<CombinedCalendarStore>(std::move(stores));
            },
        .presenceBackend = [] { return std::make_unique<LinuxPresenceBackend>(); },
        .dataFolder = XdgPaths::wendrelDataFolder(),
        .effectsFolder = XdgPaths::effectsFolder(),
    };
}

ApplicationParts ApplicationParts::demo(const QString& folder, Instant around) {
    ApplicationParts parts = desktop();
    parts.settings = [folder] {
        auto demoSettings = std::make_unique<QSettingsStore>(folder + QStringLiteral("/Wendrel.conf"));
        // The demo needs no first-run questions: its calendar is built in.
        demoSettings->setOnboardingDone(true);
        demoSettings->setCalendarAccessGranted(true);
        return demoSettings;
    };
    parts.calendarStore = [around](Settings&, SystemServices&) {
        return std::make_unique<DemoCalendarStore>(around);
    };
    parts.dataFolder = folder;
    parts.effectsFolder = folder + QStringLiteral("/Effects");
    return parts;
}
