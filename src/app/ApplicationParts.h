#pragma once

#include "common/Instant.h"

#include <QString>
#include <functional>
#include <memory>

class CalendarStore;
class Clock;
class PresenceBackend;
class Settings;
class SystemServices;
class TimerSource;

// Where the long-lived objects of the program come from. The desktop's parts read the user's files and
// talk to the desktop; a command or a test replaces the ones it must (an in-memory settings store, a
// demo calendar, a fake presence backend) and keeps the rest.
struct ApplicationParts {
    std::function<std::unique_ptr<Settings>()> settings;
    std::function<std::unique_ptr<SystemServices>()> services;
    // Shared, because a simulated clock is also the timer source and its driver keeps it too.
    std::function<std::shared_ptr<const Clock>()> clock;
    std::function<std::shared_ptr<TimerSource>()> timers;
    std::function<std::unique_ptr<CalendarStore>(Settings&, SystemServices&)> calendarStore;
    std::function<std::unique_ptr<PresenceBackend>()> presenceBackend;
    // The punctuality log's folder and the custom effects folder.
    QString dataFolder;
    QString effectsFolder;

    // The user's settings file, calendars, desktop services and folders.
    static ApplicationParts desktop();
    // The desktop's services over the built-in demo calendar placed around `around`, with settings, log
    // and effects in `folder`: the user's own files are never touched.
    static ApplicationParts demo(const QString& folder, Instant around);
};
