#include "app/ApplicationParts.h"

#include "common/Clock.h"
#include "common/TimerSource.h"
#include "platform/linux/DesktopServices.h"
#include "platform/linux/IcsCalendarStore.h"
#include "platform/linux/LinuxPresenceBackend.h"
#include "platform/linux/QSettingsStore.h"
#include "platform/linux/XdgPaths.h"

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
