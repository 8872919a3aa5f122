#pragma once

#include "tray/SystemTrayIcon.h"
#include "tray/TrayIcon.h"

#include <memory>

class Settings;
class TimerSource;

// The tray program's icon: its own StatusNotifierItem on the session bus, which shows the countdown as a
// label and falls back to the desktop's tray through Qt while no StatusNotifierWatcher takes it; the
// desktop's tray alone where there is no session bus.
std::unique_ptr<TrayIcon> makeDesktopTrayIcon(TimerSource& timers, const Settings& settings,
                                              SystemTrayIcon::Actions actions);
