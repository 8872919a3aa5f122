#pragma once

#include "app/ApplicationParts.h"

#include <memory>

class CalendarMonitor;
class CalendarReader;
class CustomEffectStore;
class JoinDetector;
class TimelinessTracker;

// The composition root: builds the program's long-lived objects from its parts and owns them for its
// own lifetime. Each object is built on first use, so a command that needs only the settings touches
// neither the calendars nor the desktop; objects that depend on others are destroyed before them.
// Everything that reads or writes the custom effects (the overlay, the editor, the commands) is handed
// customEffects(), so that all of them see one folder and hear one another's changes.
class Application final {
public:
    explicit Application(ApplicationParts parts);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // With the registered defaults of the settings table.
    Settings& settings();
    SystemServices& services();
    const Clock& clock();
    TimerSource& timers();
    CalendarStore& calendarStore();
    // Reads calendarStore() on a thread of its own, for the tray program and its views.
    CalendarReader& calendarReader();
    CalendarMonitor& calendarMonitor();
    PresenceBackend& presenceBackend();
    JoinDetector& joinDetector();
    TimelinessTracker& tracker();
    CustomEffectStore& customEffects();

private:
    ApplicationParts parts_;
    // In order of dependency: later members use earlier ones and are destroyed first.
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<SystemServices> services_;
    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<TimerSource> timers_;
    std::unique_ptr<CustomEffectStore> customEffects_;
    std::unique_ptr<CalendarStore> calendarStore_;
    std::unique_ptr<CalendarReader> calendarReader_;
    std::unique_ptr<CalendarMonitor> calendarMonitor_;
    std::unique_ptr<PresenceBackend> presenceBackend_;
    std::unique_ptr<JoinDetector> joinDetector_;
    std::unique_ptr<TimelinessTracker> tracker_;
};
