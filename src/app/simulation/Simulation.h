#pragma once

#include "app/simulation/ScriptedPresenceBackend.h"
#include "app/simulation/SimulatedAction.h"
#include "common/Instant.h"

#include <QJsonObject>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <memory>

class Application;
class CalendarStore;
class Clock;
class PanelModel;
class Settings;
class SystemServices;

// A dry run of the tray program: the real controller, calendar monitor, join detector, punctuality log
// and scheduled reports on a simulated clock, with the desktop replaced by recording doubles. Time moves
// in one-second ticks from `from` to `to` (launch at `from`, the first tick a second later); timers
// fire at their own instants. What the user would see comes out as events, one JSON object each.
class Simulation {
public:
    struct Setup {
        Instant from;
        Instant to;
        // The calendar to read; it may use the simulation's settings (sources, addresses) and clock.
        std::function<std::unique_ptr<CalendarStore>(Settings&, SystemServices&, const Clock&)> calendar;
        // Stored settings over the registered defaults, by key; values of the key's type.
        QVariantMap settings;
        QList<ScriptedPresenceBackend::Entry> presence;
        QList<SimulatedAction> actions;
        // A punctuality log to start from; it is copied, never written.
        QString log;
        // Where custom effects are looked up; nothing is written there.
        QString effectsFolder;
        // Runs with the program's objects built, before it starts; false stops the simulation.
        std::function<bool(Application&)> prepare;
    };
    using EventSink = std::function<void(const QJsonObject& event)>;

    explicit Simulation(Setup setup);
    ~Simulation();

    // Runs the whole span, handing every event to `sink` in order and the panel model at the end to
    // `atEnd`. False (with the reason) when the simulation could not be set up, for example when the log
    // cannot be copied.
    bool run(const EventSink& sink, QString* problem = nullptr,
             const std::function<void(const PanelModel&)>& atEnd = {});

private:
    Setup setup_;
};
