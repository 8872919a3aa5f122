#pragma once

#include "common/Instant.h"

#include <QStringList>
#include <functional>
#include <memory>

class Application;
class CalendarStore;
class Clock;
class PanelModel;
class Settings;
class SystemServices;

// The panel model as the tray program would hold it at a moment: the real controller, simulated
// over the minute before that moment, with a desktop that shows nothing, links that are
// never opened, no meeting applications and a punctuality log of its own that is thrown away.
struct PanelReplay {
    static constexpr double lead = 60;

    Instant at;
    std::function<std::unique_ptr<CalendarStore>(Settings&, SystemServices&, const Clock&)> calendar;
    // Calendar sources and the user's addresses for a calendar that reads them.
    QStringList calendarSources;
    QStringList calendarUserAddresses;
    // Runs before the program starts, with its objects built; false stops the replay.
    std::function<bool(Application&)> prepare;

    // Runs the minute and hands the model over at its end; false when the replay could not run.
    bool run(const std::function<void(const PanelModel&)>& atEnd) const;
};
