#pragma once

#include <QString>
#include <functional>

class Settings;

// Asks the user for a calendar file or a folder of calendars with the desktop's file chooser (through the
// FileChooser portal where Qt's platform theme uses it), without blocking the event loop: the settings
// section's "Add file…" and "Add folder…" and onboarding's "Add calendar…".
class CalendarChooser {
public:
    // Calls `chosen` with the path the user picked; not when the chooser is cancelled.
    static void choose(bool folder, std::function<void(const QString& path)> chosen);
    // Asks for a calendar file and adds it to the setting "calendarSources", unless it is listed already.
    static void addFileTo(Settings& settings);
};
