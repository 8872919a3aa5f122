#include "app/Application.h"
#include "calendar/CalendarMonitor.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "customeffects/CustomEffectStore.h"
#include "fakes/FakeCalendarStore.h"
#include "fakes/FakeClock.h"
#include "fakes/FakePresenceBackend.h"
#include "fakes/RecordingSystemServices.h"
#include "presence/JoinDetector.h"
#include "punctuality/TimelinessTracker.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Parts made of test doubles; records which ones were asked for, and keeps pointers to what it made.
struct FakeParts {
    QTemporaryDir folder;
    QStringList built;
    FakeCalendarStore* calendar = nullptr;
    FakePresenceBackend* presence = nullptr;
    RecordingSystemServices* services = nullptr;
    FakeClock* clock = nullptr;

    ApplicationParts parts() {
        return ApplicationParts{
            .settings =
                [this] {
                    built.append(QStringLiteral("settings"));
                    return std::make_unique<MemorySettings>();
                },
            .services =
                [this] {
                    built.append(QStringLiteral("services"));
                    auto made = std::make_unique<RecordingSystemServices>();
                    services = made.get();
                    return made;
                },
            .clock =
                [this] {
                    built.append(QStringLiteral("clock"));
                    auto made = std::make_shared<FakeClock>();
                    clock = made.get();
                    return made;
                },
            .timers =
                [this] {
                    built.append(QStringLiteral("timers"));
                    return std::make_shared<SimulatedClock>(Instant());
                },
            .calendarStore =
                [this](Settings&, SystemServices&) {
                    built.append(QStringLiteral("calendar"));
                    auto made = std::make_unique<FakeCalendarStore>();
                    calendar = made.get();
                    return made;
                },
            .presenceBackend =
                [this] {
                    built.append(QStringLiteral("presence"));
                    auto made = std::make_unique<FakePresenceBackend>();
                    presence = made.get();
                    return made;
                },
            .dataFolder = folder.filePath(QStringLiteral("data")),
            .effectsFolder = folder.filePath(QStringLiteral("effects")),
        };
    }
};

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void buildsOnlyWhatIsAskedFor_data();
    void buildsOnlyWhatIsAskedFor();
    void settingsHaveTheRegisteredDefaults();
    void objectsShareTheirParts();
    void customEffectsStoreIsTheApplicationsOwn();
    void applicationsDoNotHearEachOthersEffects();
};

void ApplicationTest::buildsOnlyWhatIsAskedFor_data() {
    using Use = std::function<void(Application&)>;
    QTest::addColumn<Use>("use");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("settings") << Use([](Application& app) { app.settings(); }) << QStringList{"settings"};
    QTest::newRow("monitor") << Use([](Application& app) { app.calendarMonitor(); })
                             << QStringList{"settings", "services", "calendar", "clock"};
    QTest::newRow("join detector") << Use([](Application& app) { app.joinDetector(); })
                                   << QStringList{"presence", "services"};
    QTest::newRow("tracker") << Use([](Application& app) { app.tracker(); }) << QStringList{"services"};
    QTest::newRow("effects") << Use([](Application& app) { app.customEffects(); }) << QStringList{};
    QTest::newRow("asked twice, built once") << Use([](Application& app) {
        app.calendarStore();
        app.calendarStore();
        app.calendarMonitor();
    }) << QStringList{"settings", "services", "calendar", "clock"};
}

void ApplicationTest::buildsOnlyWhatIsAskedFor() {
    using Use = std::function<void(Application&)>;
    QFETCH(Use, use);
    QFETCH(QStringList, expected);
    FakeParts fakes;
    Application app(fakes.parts());
    QVERIFY(fakes.built.isEmpty());
    use(app);
    fakes.built.sort();
    expected.sort();
    QCOMPARE(fakes.built, expected);
}

void ApplicationTest::settingsHaveTheRegisteredDefaults() {
    FakeParts fakes;
    Application app(fakes.parts());
    QVERIFY(app.settings().keepTintDuringSnooze());
    QVERIFY(app.settings().showWeeklyReport());
    QVERIFY(!app.settings().autoJoinAtStart());
    QCOMPARE(app.settings().alertEffect(), QStringLiteral("edgeGlow"));
}

void ApplicationTest::objectsShareTheirParts() {
    FakeParts fakes;
    Application app(fakes.parts());

    // The monitor reads the application's calendar store on its clock.
    CalendarEvent event;
    event.identifier = QStringLiteral("standup");
    event.title = QStringLiteral("Standup");
    const Instant start = app.clock().now() + 60;
    event.start = start;
    event.end = start + 900;
    app.calendarStore();
    fakes.calendar->storedEvents = {event};
    CalendarMonitor& monitor = app.calendarMonitor();
    QVERIFY(monitor.checkExistingAccess());
    const AlertDecision decision = monitor.evaluate(fakes.clock->now());
    QVERIFY(decision.meeting.has_value());
    QCOMPARE(decision.meeting->title, QStringLiteral("Standup"));
    QCOMPARE(decision.level, AlertLevel::warning);

    // The join detector sees the application's presence backend.
    app.joinDetector();
    QCOMPARE(&app.presenceBackend(), static_cast<PresenceBackend*>(fakes.presence));

    // The tracker keeps its log in the data folder.
    app.tracker().track(*decision.meeting);
    QVERIFY(QFileInfo::exists(fakes.folder.filePath(QStringLiteral("data/punctuality.csv"))));
}

void ApplicationTest::customEffectsStoreIsTheApplicationsOwn() {
    FakeParts fakes;
    Application app(fakes.parts());
    CustomEffectStore& store = app.customEffects();
    // Every later caller (overlay, editor, commands) is handed this same store.
    QCOMPARE(&app.customEffects(), &store);
    QCOMPARE(store.directory(), fakes.folder.filePath(QStringLiteral("effects")));
}

void ApplicationTest::applicationsDoNotHearEachOthersEffects() {
    FakeParts firstFakes;
    FakeParts secondFakes;
    Application first(firstFakes.parts());
    Application second(secondFakes.parts());
    QVERIFY(&first.customEffects() != &second.customEffects());
    QSignalSpy firstChanged(&first.customEffects(), &CustomEffectStore::effectsChanged);
    QSignalSpy secondChanged(&second.customEffects(), &CustomEffectStore::effectsChanged);

    const auto saved =
        first.customEffects().save(QStringLiteral("Wendrel.register({ name: \"Glow\", draw() {} });"));
    QVERIFY(saved);
    QCOMPARE(firstChanged.count(), 1);
    QCOMPARE(secondChanged.count(), 0);
    QVERIFY(second.customEffects().all().isEmpty());

    QVERIFY(!second.customEffects().remove(saved.effect->id));
    QVERIFY(first.customEffects().remove(saved.effect->id));
    QCOMPARE(firstChanged.count(), 2);
    QCOMPARE(secondChanged.count(), 0);
}

QTEST_GUILESS_MAIN(ApplicationTest)
#include "tst_application.moc"
