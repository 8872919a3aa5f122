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
#include "notifications/AlertNotifier.h"
#include "punctuality/TimelinessTracker.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

Instant at(const char* iso) {
    return *Instant::parseIso(QString::fromLatin1(iso));
}

// A notifier that records what the controller asks of it, one line per call.
class RecordingNotifier final : public AlertNotifier {
public:
    explicit RecordingNotifier(QStringList& record)
        : record_(record) {}
    void show(const AlertNotice& notice) override {
        record_.append(QStringLiteral("show %1%2%3: %4")
                           .arg(notice.title, notice.critical ? QStringLiteral(" critical") : QString(),
                                notice.canJoin ? QStringLiteral(" join") : QString(),
                                notice.body.section(QLatin1Char('\n'), 0, 0)));
    }
    void withdraw() override { record_.append(QStringLiteral("withdraw")); }

private:
    QStringList& record_;
};

// The controller over test doubles with a notifier, a meeting at 10:00 and the clock at 09:57.
struct Desktop {
    QTemporaryDir folder;
    std::shared_ptr<SimulatedClock> clock = std::make_shared<SimulatedClock>(at("2026-03-02T09:57:00Z"));
    QStringList notices;
    AlertNotifierCallbacks actions;
    RecordingSystemServices* services = nullptr;
    std::unique_ptr<Application> app;
    std::unique_ptr<TrayController> controller;

    explicit Desktop(bool link) {
        CalendarEvent event;
        event.identifier = QStringLiteral("review");
        event.title = QStringLiteral("Design review");
        event.start = at("2026-03-02T10:00:00Z");
        event.end = at("2026-03-02T10:30:00Z");
        if (link) {
            event.url = QUrl(QStringLiteral("https://zoom.us/j/123456789"));
        }
        app = std::make_unique<Application>(ApplicationParts{
            .settings =
                [] {
                    auto settings = std::make_unique<MemorySettings>();
                    settings->setOnboardingDone(true);
                    settings->setCustomEffectExamplesInstalled(true);
                    return settings;
                },
            .services =
                [this] {
                    auto recording = std::make_unique<RecordingSystemServices>();
                    services = recording.get();
                    return recording;
                },
            .clock = [this] { return clock; },
            .timers = [this] { return clock; },
            .calendarStore =
                [event](Settings&, SystemServices&) {
                    auto store = std::make_unique<FakeCalendarStore>();
                    store->status = CalendarAccessStatus::fullAccess;
                    store->storedEvents = {event};
                    return store;
                },
            .presenceBackend = [] { return std::make_unique<FakePresenceBackend>(); },
            .dataFolder = folder.path(),
            .effectsFolder = folder.filePath(QStringLiteral("Effects")),
        });
        controller = std::make_unique<TrayController>(
            *app, AppDesktop{
                      .trayIcon = [](std::function<void()>) { return std::make_unique<RecordingTrayIcon>(); },
                      .panel = [](PanelModel&,
                                  const PanelCallbacks&) { return std::make_unique<RecordingPanel>(); },
                      .overlay = [this] { return std::make_unique<RecordingOverlay>(*clock, *clock); },
                      .onboarding = {},
                      .alertNotifier =
                          [this](AlertNotifierCallbacks callbacks) {
                              actions = std::move(callbacks);
                              return std::make_unique<RecordingNotifier>(notices);
                          },
                      .subscribeToWake = {},
                      .openCustomEffects = {},
                      .quit = {},
                  });
        controller->launch();
    }

    void runUntil(const char* iso) { clock->advanceTo(at(iso)); }
};

} // namespace

// Where the tray may not show, the alert also comes as one desktop notification: shown at the warning,
// replaced at the start, withdrawn when the alert ends; its buttons act as the panel's do.
class AlertNotificationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("TZ", "UTC"); }
    void followsTheAlert();
    void actions_data();
    void actions();
};

void AlertNotificationsTest::followsTheAlert() {
    Desktop desktop(true);
    desktop.runUntil("2026-03-02T09:58:30Z");
    QCOMPARE(desktop.notices, QStringList{QStringLiteral("show Upcoming meeting join: Design review")});
    desktop.runUntil("2026-03-02T10:00:30Z");
    QCOMPARE(desktop.notices.mid(1),
             QStringList{QStringLiteral("show Meeting is starting critical join: Design review")});
    // Ten minutes after the start the alert ends by itself.
    desktop.runUntil("2026-03-02T10:11:00Z");
    QCOMPARE(desktop.notices.mid(2), QStringList{QStringLiteral("withdraw")});
}

void AlertNotificationsTest::actions_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("joined");
    QTest::newRow("Join") << "join" << true;
    QTest::newRow("Snooze 2 min") << "snooze" << false;
    QTest::newRow("Not joining") << "not joining" << false;
}

void AlertNotificationsTest::actions() {
    QFETCH(QString, action);
    QFETCH(bool, joined);
    Desktop desktop(true);
    desktop.runUntil("2026-03-02T10:00:30Z");
    QCOMPARE(desktop.controller->currentLevel(), AlertLevel::critical);
    const qsizetype before = desktop.notices.size();

    if (action == QLatin1String("join")) {
        desktop.actions.onJoin();
    } else if (action == QLatin1String("snooze")) {
        desktop.actions.onSnooze();
    } else {
        desktop.actions.onNotJoining();
    }
    desktop.runUntil("2026-03-02T10:00:32Z");
    QCOMPARE(desktop.notices.mid(before), QStringList{QStringLiteral("withdraw")});
    QCOMPARE(desktop.controller->currentLevel() == AlertLevel::none || desktop.controller->currentSnoozed(),
             true);
    QCOMPARE(desktop.services->opened.size(), joined ? 1 : 0);
    if (action == QLatin1String("snooze")) {
        // Two minutes later the alert comes back, and so does its notification.
        desktop.runUntil("2026-03-02T10:02:35Z");
        QCOMPARE(desktop.notices.constLast(),
                 QStringLiteral("show Meeting is starting critical join: Design review"));
    }
}

QTEST_MAIN(AlertNotificationsTest)
#include "tst_alertnotifications.moc"
