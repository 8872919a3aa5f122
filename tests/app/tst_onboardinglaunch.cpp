#include "app/Application.h"
#include "app/TrayController.h"
#include "app/simulation/RecordingOverlay.h"
#include "app/simulation/RecordingPanel.h"
#include "app/simulation/RecordingTrayIcon.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "fakes/FakeCalendarStore.h"
#include "fakes/FakePresenceBackend.h"
#include "fakes/RecordingSystemServices.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// An onboarding window that records the steps it was shown at and whether it is open.
class RecordingOnboarding final : public OnboardingWindow {
public:
    explicit RecordingOnboarding(QStringList& record)
        : record_(record) {}
    void show(Step step) override {
        record_.append(step == Step::calendar ? QStringLiteral("show calendar")
                                              : QStringLiteral("show accessibility"));
    }
    void close() override { record_.append(QStringLiteral("close")); }

private:
    QStringList& record_;
};

// The controller over test doubles, launched on Monday 2 March 2026 at 09:00 UTC.
struct Launch {
    QTemporaryDir folder;
    std::shared_ptr<SimulatedClock> clock =
        std::make_shared<SimulatedClock>(*Instant::parseIso(QStringLiteral("2026-03-02T09:00:00Z")));
    FakeCalendarStore* calendar = nullptr;
    QStringList onboarding;
    std::unique_ptr<Application> app;
    std::unique_ptr<TrayController> delegate;

    Launch(CalendarAccessStatus access, bool onboardingDone) {
        app = std::make_unique<Application>(ApplicationParts{
            .settings =
                [onboardingDone] {
                    auto settings = std::make_unique<MemorySettings>();
                    settings->setOnboardingDone(onboardingDone);
                    settings->setCustomEffectExamplesInstalled(true);
                    return settings;
                },
            .services = [] { return std::make_unique<RecordingSystemServices>(); },
            .clock = [this] { return clock; },
            .timers = [this] { return clock; },
            .calendarStore =
                [this, access](Settings&, SystemServices&) {
                    auto store = std::make_unique<FakeCalendarStore>();
                    store->status = access;
                    calendar = store.get();
                    return store;
                },
            .presenceBackend =
                [] {
                    auto backend = std::make_unique<FakePresenceBackend>();
                    backend->trusted = false;
                    return backend;
                },
            .dataFolder = folder.path(),
            .effectsFolder = folder.filePath(QStringLiteral("Effects")),
        });
        delegate = std::make_unique<TrayController>(
            *app, AppDesktop{
                      .trayIcon = [](std::function<void()>) { return std::make_unique<RecordingTrayIcon>(); },
                      .panel = [](PanelModel&,
                                  const PanelCallbacks&) { return std::make_unique<RecordingPanel>(); },
                      .overlay = [this] { return std::make_unique<RecordingOverlay>(*clock, *clock); },
                      .onboarding = [this] { return std::make_unique<RecordingOnboarding>(onboarding); },
                      .alertNotifier = {},
                      .subscribeToWake = {},
                      .openCustomEffects = {},
                      .quit = {},
                  });
        delegate->launch();
    }
};

} // namespace

Q_DECLARE_METATYPE(CalendarAccessStatus)

// When the first-run window opens at launch, and what its two actions do to the controller.
class OnboardingLaunchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("TZ", "UTC"); }
    void launchDecision_data();
    void launchDecision();
    void calendarAnswerReachesThePanelBeforeTheWindow_data();
    void calendarAnswerReachesThePanelBeforeTheWindow();
    void finishingStoresClosesAndTicks();
};

void OnboardingLaunchTest::launchDecision_data() {
    QTest::addColumn<CalendarAccessStatus>("access");
    QTest::addColumn<bool>("onboardingDone");
    QTest::addColumn<QStringList>("window");
    QTest::addColumn<bool>("dailyReportChecked");

    const auto granted = CalendarAccessStatus::fullAccess;
    QTest::newRow("access, done") << granted << true << QStringList{} << true;
    QTest::newRow("access, not done") << granted << false << QStringList{"show accessibility"} << false;
    QTest::newRow("no calendar found, done")
        << CalendarAccessStatus::denied << true << QStringList{"show calendar"} << false;
    QTest::newRow("never asked, not done")
        << CalendarAccessStatus::notDetermined << false << QStringList{"show calendar"} << false;
}

void OnboardingLaunchTest::launchDecision() {
    QFETCH(CalendarAccessStatus, access);
    QFETCH(bool, onboardingDone);
    QFETCH(QStringList, window);
    QFETCH(bool, dailyReportChecked);

    Launch launch(access, onboardingDone);
    QCOMPARE(launch.onboarding, window);
    QCOMPARE(launch.delegate->model().hasAccess(), access == CalendarAccessStatus::fullAccess);
    // The daily report check marks the day as handled.
    QCOMPARE(launch.app->settings().lastReportDay().has_value(), dailyReportChecked);
}

void OnboardingLaunchTest::calendarAnswerReachesThePanelBeforeTheWindow_data() {
    QTest::addColumn<bool>("granted");
    QTest::newRow("granted") << true;
    QTest::newRow("refused") << false;
}

void OnboardingLaunchTest::calendarAnswerReachesThePanelBeforeTheWindow() {
    QFETCH(bool, granted);

    Launch launch(CalendarAccessStatus::notDetermined, false);
    launch.calendar->grantOnRequest = granted;
    launch.calendar->answerAtOnce = false;
    std::optional<bool> answer;
    std::optional<bool> panelAccess;
    launch.delegate->requestCalendar([&](bool value) {
        answer = value;
        panelAccess = launch.delegate->model().hasAccess();
    });
    QVERIFY(!answer);
    launch.calendar->answer(granted);
    QCOMPARE(answer, std::optional<bool>(granted));
    QCOMPARE(panelAccess, std::optional<bool>(granted));
}

void OnboardingLaunchTest::finishingStoresClosesAndTicks() {
    Launch launch(CalendarAccessStatus::fullAccess, false);
    QCOMPARE(launch.onboarding, QStringList{"show accessibility"});
    QVERIFY(!launch.delegate->model().accessibilityTrusted());

    // Trust turned on after launch shows in the panel only through a tick.
    static_cast<FakePresenceBackend&>(launch.app->presenceBackend()).trusted = true;
    launch.delegate->finishOnboarding();
    QVERIFY(launch.app->settings().onboardingDone());
    QCOMPARE(launch.onboarding, (QStringList{"show accessibility", "close"}));
    QVERIFY2(launch.delegate->model().accessibilityTrusted(), "finishing runs a tick at once");
}

QTEST_GUILESS_MAIN(OnboardingLaunchTest)
#include "tst_onboardinglaunch.moc"
