// The tray program's controller: one idle tick, one tick that changes what is on screen, and a simulated
// working day of 24 hours with 12 meetings.
#include "app/Application.h"
#include "app/TrayController.h"
#include "app/simulation/RecordingOverlay.h"
#include "app/simulation/RecordingPanel.h"
#include "app/simulation/RecordingTrayIcon.h"
#include "app/simulation/ScriptedPresenceBackend.h"
#include "app/simulation/Simulation.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "fakes/FakeCalendarStore.h"
#include "fakes/RecordingSystemServices.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Monday 2026-03-02 00:00 UTC.
const Instant midnight = Instant::fromSecondsSince1970(1772409600.0);

// Twelve meetings from 08:00, every 45 minutes, half of them with a Zoom link.
QList<CalendarEvent> workingDay() {
    QList<CalendarEvent> events;
    for (int i = 0; i < 12; ++i) {
        CalendarEvent event;
        event.identifier = QStringLiteral("meeting-%1").arg(i);
        event.title = QStringLiteral("Meeting %1").arg(i);
        event.start = midnight + 8 * 3600 + i * 2700;
        event.end = *event.start + 1800;
        if (i % 2 == 0) {
            event.url = QUrl(QStringLiteral("https://zoom.us/j/12345678%1").arg(i));
        }
        events.append(event);
    }
    return events;
}

// The controller over the working day, on a simulated clock, with recording doubles for the desktop.
struct Controller {
    QTemporaryDir folder;
    std::shared_ptr<SimulatedClock> clock;
    Application app;
    TrayController delegate;

    explicit Controller(Instant start)
        : clock(std::make_shared<SimulatedClock>(start))
        , app(parts())
        , delegate(app, desktop()) {
        delegate.launch();
    }

    ApplicationParts parts() {
        return ApplicationParts{
            .settings =
                [] {
                    auto settings = std::make_unique<MemorySettings>();
                    settings->setOnboardingDone(true);
                    settings->setCustomEffectExamplesInstalled(true);
                    return settings;
                },
            .services = [] { return std::make_unique<RecordingSystemServices>(); },
            .clock = [this] { return clock; },
            .timers = [this] { return clock; },
            .calendarStore =
                [](Settings&, SystemServices&) {
                    auto store = std::make_unique<FakeCalendarStore>();
                    store->storedEvents = workingDay();
                    return store;
                },
            .presenceBackend =
                [this] {
                    return std::make_unique<ScriptedPresenceBackend>(*clock,
                                                                     QList<ScriptedPresenceBackend::Entry>{});
                },
            .dataFolder = folder.path(),
            .effectsFolder = folder.filePath(QStringLiteral("effects")),
        };
    }

    AppDesktop desktop() {
        return AppDesktop{
            .trayIcon = [](std::function<void()>) { return std::make_unique<RecordingTrayIcon>(); },
            .panel = [](PanelModel&, const PanelCallbacks&) { return std::make_unique<RecordingPanel>(); },
            .overlay = [this] { return std::make_unique<RecordingOverlay>(*clock, *clock); },
            .onboarding = {},
            .alertNotifier = {},
            .subscribeToWake = {},
            .openCustomEffects = {},
            .quit = {},
        };
    }
};

// A second of a quiet afternoon: the tick and everything it throttles (presence every 2 s, the calendar
// every 30 s), averaged over the seconds.
void idleTick(benchmark::State& state) {
    Controller controller(midnight + 18 * 3600);
    for (auto _ : state) {
        controller.clock->advanceTo(controller.clock->now() + 1);
    }
    state.SetLabel("one second of the running program, no alert");
}

// A tick during a warning that puts the alert on screen again: overlay, beacon, panel.
void presentationTick(benchmark::State& state) {
    Controller controller(midnight + 8 * 3600 - 90);
    controller.clock->advanceTo(controller.clock->now() + 1);
    for (auto _ : state) {
        controller.delegate.restore();
    }
}

void simulatedDay(benchmark::State& state) {
    const QList<CalendarEvent> events = workingDay();
    for (auto _ : state) {
        QTemporaryDir effects;
        Simulation::Setup setup;
        setup.from = midnight;
        setup.to = midnight + 24 * 3600;
        setup.calendar = [&events](Settings&, SystemServices&, const Clock&) {
            auto store = std::make_unique<FakeCalendarStore>();
            store->storedEvents = events;
            return store;
        };
        setup.effectsFolder = effects.path();
        qsizetype count = 0;
        Simulation(setup).run([&count](const QJsonObject&) { ++count; });
        benchmark::DoNotOptimize(count);
    }
    state.SetLabel("24 hours, 12 meetings");
}

} // namespace

BENCHMARK(idleTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(presentationTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(simulatedDay)->Unit(benchmark::kMillisecond)->Iterations(3);
