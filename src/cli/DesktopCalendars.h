#pragma once

#include "common/Instant.h"

#include <memory>

class Application;
class CalendarStore;
class EdsCalendarStore;
class ThunderbirdCalendarStore;
class Settings;

// The commands read the calendars once, so they wait for the desktop's calendars (and the calendar links)
// to be read before they look.
namespace DesktopCalendars {

// How long a command waits for Evolution Data Server at most.
inline constexpr int waitMilliseconds = 20000;

// The tray program's calendars (the desktop's, Thunderbird's, then the files and links) with their
// messages on standard error.
std::unique_ptr<CalendarStore> store(Settings& settings);
// Waits until the desktop's calendars have answered and the occurrences of [from, to] have been read.
void waitFor(EdsCalendarStore& store, Instant from, Instant to);
// Waits until Thunderbird's calendars have been read.
void waitFor(ThunderbirdCalendarStore& store);
// Reads every calendar of the application's store, the desktop's calendars, Thunderbird's and the calendar
// files and links, over the window the calendar monitor reads around `now`. False, with the message printed,
// when none can be read.
bool open(Application& app, Instant now);

} // namespace DesktopCalendars
