#include "app/PanelReplay.h"

#include "app/AppDelegate.h"
#include "app/Application.h"
#include "app/simulation/RecordingMenuPanel.h"
#include "app/simulation/RecordingOverlay.h"
#include "app/simulation/RecordingStatusItem.h"
#include "app/simulation/ScriptedPresenceBackend.h"
#include "calendar/CalendarStore.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "common/SystemServices.h"

#include <QTemporaryDir>

namespace {

// Nothing leaves the replay: links stay closed, the clipboard and the file manager untouched.
class SilentServices final : public SystemServices {
public:
    void log(const QString&) override {}
    bool openUrl(const QUrl&) override { return true; }
    bool hasHandlerFor(const QUrl&) const override { return false; }
    void writeClipboard(const ClipboardItem&) override {}
    std::optional<QString> clipboardText() const override { return std::nullopt; }
    void revealFolder(const QString&) override {}
};

} // namespace

bool PanelReplay::run(const std::function<void(const PopoverModel&)>& atEnd) const {
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        return false;
    }
    const auto clock = std::make_shared<SimulatedClock>(at - lead);
    ApplicationParts parts{
        .settings =
            [this] {
                auto settings = std::make_unique<MemorySettings>();
                settings->setOnboardingDone(true);
                settings->setCalendarAccessGranted(true);
                settings->setCustomEffectExamplesInstalled(true);
                settings->setCalendarSources(calendarSources);
                settings->setCalendarUserAddresses(calendarUserAddresses);
                return settings;
            },
        .services = [] { return std::make_unique<SilentServices>(); },
        .clock = [clock] { return clock; },
        .timers = [clock] { return clock; },
        .calendarStore = [this,
                          clock](Settings& settings,
                                 SystemServices& services) { return calendar(settings, services, *clock); },
        .presenceBackend =
            [clock] {
                return std::make_unique<ScriptedPresenceBackend>(*clock,
                                                                 QList<ScriptedPresenceBackend::Entry>());
            },
        .dataFolder = folder.path(),
        .effectsFolder = folder.path() + QStringLiteral("/Effects"),
    };
    Application app(std::move(parts));
    if (prepare && !prepare(app)) {
        return false;
    }
    AppDesktop desktop{
        .statusItem = [](std::function<void()>) { return std::make_unique<RecordingStatusItem>(); },
        .panel = [](PopoverModel&, const PanelCallbacks&) { return std::make_unique<RecordingMenuPanel>(); },
        .overlay = [clock] { return std::make_unique<RecordingOverlay>(*clock, *clock); },
        .onboarding = {},
        .subscribeToWake = {},
        .openCustomEffects = {},
        .quit = {},
    };
    AppDelegate delegate(app, std::move(desktop));
    delegate.launch();
    clock->advanceTo(at);
    atEnd(delegate.model());
    return true;
}
