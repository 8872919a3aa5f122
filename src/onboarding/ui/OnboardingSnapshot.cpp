#include "onboarding/ui/OnboardingSnapshot.h"

#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/ui/views/OnboardingViews.h"
#include "presence/PresenceBackend.h"
#include "ui/QmlEngineSetup.h"
#include "ui/ViewSnapshot.h"

#include <QDir>

namespace {

// A desktop without meeting applications whose accessibility interface is on or off.
class StillDesktop final : public PresenceBackend {
public:
    explicit StillDesktop(bool trusted)
        : trusted_(trusted) {}

    std::vector<RunningApp> runningApps(const QStringList&) override { return {}; }
    std::vector<PresenceElementPtr> windows(const RunningApp&) override { return {}; }
    PresenceElementPtr menuBar(const RunningApp&) override { return nullptr; }
    std::vector<QSizeF> screenSizes() override { return {}; }
    bool isTrusted() override { return trusted_; }
    bool windowsReadable() override { return false; }
    void requestAccess() override {}
    bool isMicrophoneInUse() override { return false; }

private:
    bool trusted_;
};

} // namespace

namespace OnboardingSnapshot {

QStringList states() {
    return {QStringLiteral("calendar"), QStringLiteral("calendar-declined"), QStringLiteral("accessibility"),
            QStringLiteral("accessibility-on")};
}

QImage render(const QString& state, bool dark, double scale, QString* error) {
    const bool calendarStep = state.startsWith(QLatin1String("calendar"));
    StillDesktop desktop(state == QLatin1String("accessibility-on"));
    SimulatedClock clock(Instant::fromSecondsSince1970(0));
    MemorySettings settings;
    // The window as the user finds it: the declined state follows a refused request.
    OnboardingCallbacks refusing{
        .requestCalendar = [](std::function<void(bool)> completion) { completion(false); },
        .finish = {},
        .addCalendar = {},
        .open = {},
        .findCalendars = {},
        .findThunderbirdCalendars = {},
    };
    OnboardingModel model(calendarStep ? OnboardingModel::Step::calendar
                                       : OnboardingModel::Step::accessibility,
                          std::move(refusing), desktop, clock, settings);
    if (state == QLatin1String("calendar-declined")) {
        model.allowCalendar();
    }

    ViewSnapshot snapshot;
    setUpQmlEngine(snapshot.engine());
    SnapshotRequest request;
    request.source = OnboardingViews::viewSource();
    request.size = QSizeF(520, 560);
    request.scale = scale;
    request.scheme = dark ? Theme::Scheme::Dark : Theme::Scheme::Light;
    request.properties = {
        {QStringLiteral("model"), QVariant::fromValue(static_cast<QObject*>(&model))},
        {QStringLiteral("homeFolder"), QDir::homePath()},
    };
    const ViewSnapshot::Result result = snapshot.render(request);
    *error = result.error;
    return result.image;
}

} // namespace OnboardingSnapshot
