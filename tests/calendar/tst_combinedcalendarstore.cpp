#include "calendar/CombinedCalendarStore.h"
#include "fakes/FakeCalendarStore.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

const Instant nine = Instant::fromSecondsSince1970(1743498000.0);

CalendarEvent occurrence(const QString& identifier, Instant start, const QString& title,
                         const QString& location = QString()) {
    CalendarEvent result;
    result.identifier = identifier;
    result.start = start;
    result.end = start + 1800;
    result.title = title;
    if (!location.isEmpty()) {
        result.location = location;
    }
    return result;
}

struct TwoStores {
    FakeCalendarStore* desktop;
    FakeCalendarStore* files;
    std::unique_ptr<CombinedCalendarStore> combined;
};

TwoStores twoStores() {
    auto desktop = std::make_unique<FakeCalendarStore>();
    auto files = std::make_unique<FakeCalendarStore>();
    TwoStores stores{desktop.get(), files.get(), nullptr};
    std::vector<std::unique_ptr<CalendarStore>> list;
    list.push_back(std::move(desktop));
    list.push_back(std::move(files));
    stores.combined = std::make_unique<CombinedCalendarStore>(std::move(list));
    return stores;
}

QStringList described(const QList<CalendarEvent>& events) {
    QStringList lines;
    for (const CalendarEvent& item : events) {
        lines.append(item.identifier + " " + item.title.value_or(QString()) +
                     (item.location ? " @" + *item.location : QString()));
    }
    return lines;
}

} // namespace

class CombinedCalendarStoreTest : public QObject {
    Q_OBJECT

private slots:
    void sameEventInBothStoresAppearsOnce_data() {
        QTest::addColumn<QList<CalendarEvent>>("desktop");
        QTest::addColumn<QList<CalendarEvent>>("files");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("same UID, start and title: the first store's copy")
            << QList{occurrence("a@x", nine, "Planning", "desktop")}
            << QList{occurrence("a@x", nine, "Planning", "file")} << QStringList{"a@x Planning @desktop"};
        // The desktop names every occurrence of a series by its original start, a calendar file only
        // the changed ones.
        QTest::newRow("occurrence of a series named with and without its original start")
            << QList{occurrence("weekly@x#20250401T090000Z", nine, "Weekly"),
                     occurrence("weekly@x#20250408T090000Z", nine + 7 * 86400, "Weekly")}
            << QList{occurrence("weekly@x", nine, "Weekly"),
                     occurrence("weekly@x", nine + 7 * 86400, "Weekly"),
                     occurrence("weekly@x", nine + 14 * 86400, "Weekly")}
            << QStringList{"weekly@x#20250401T090000Z Weekly", "weekly@x#20250408T090000Z Weekly",
                           "weekly@x Weekly"};
        QTest::newRow("all-day occurrence named by its date")
            << QList{occurrence("day@x#20250401", nine, "Holiday")}
            << QList{occurrence("day@x", nine, "Holiday")} << QStringList{"day@x#20250401 Holiday"};
        QTest::newRow("same UID, another start: both")
            << QList{occurrence("a@x", nine, "Planning")} << QList{occurrence("a@x", nine + 60, "Planning")}
            << QStringList{"a@x Planning", "a@x Planning"};
        QTest::newRow("same start, another UID: both")
            << QList{occurrence("a@x", nine, "Planning")} << QList{occurrence("b@x", nine, "Planning")}
            << QStringList{"a@x Planning", "b@x Planning"};
        QTest::newRow("a # that is part of the UID is kept")
            << QList{occurrence("room#12", nine, "Planning")} << QList{occurrence("room", nine, "Planning")}
            << QStringList{"room#12 Planning", "room Planning"};
        // A broken feed that gives two events one UID: neither is lost.
        QTest::newRow("same UID and start, another title: both")
            << QList{occurrence("a@x", nine, "Planning")} << QList{occurrence("a@x", nine, "Budget review")}
            << QStringList{"a@x Planning", "a@x Budget review"};
        QTest::newRow("two titles within one store: both")
            << QList<CalendarEvent>{} << QList{occurrence("a@x", nine, "one"), occurrence("a@x", nine, "two")}
            << QStringList{"a@x one", "a@x two"};
        QTest::newRow("a copy within one store appears once")
            << QList<CalendarEvent>{} << QList{occurrence("a@x", nine, "one"), occurrence("a@x", nine, "one")}
            << QStringList{"a@x one"};
    }

    void sameEventInBothStoresAppearsOnce() {
        QFETCH(QList<CalendarEvent>, desktop);
        QFETCH(QList<CalendarEvent>, files);
        QFETCH(QStringList, expected);
        TwoStores stores = twoStores();
        stores.desktop->storedEvents = desktop;
        stores.files->storedEvents = files;
        QCOMPARE(described(stores.combined->events(nine - 3600, nine + 30 * 86400)), expected);
        QCOMPARE(stores.desktop->queries.size(), 1);
        QCOMPARE(stores.files->queries.size(), 1);
    }

    void eventWithoutStartIsPassedOn() {
        TwoStores stores = twoStores();
        CalendarEvent startless = occurrence("a@x", nine, "no start");
        startless.start.reset();
        stores.desktop->storedEvents = {startless};
        stores.files->storedEvents = {startless};
        QCOMPARE(stores.combined->events(nine, nine + 3600).size(), 2);
    }

    void accessOfEitherStore_data() {
        QTest::addColumn<CalendarAccessStatus>("desktop");
        QTest::addColumn<CalendarAccessStatus>("files");
        QTest::addColumn<CalendarAccessStatus>("expected");
        using S = CalendarAccessStatus;
        QTest::newRow("only the desktop's") << S::fullAccess << S::denied << S::fullAccess;
        QTest::newRow("only the files") << S::denied << S::fullAccess << S::fullAccess;
        QTest::newRow("neither has a calendar") << S::denied << S::denied << S::denied;
        QTest::newRow("not asked yet") << S::notDetermined << S::notDetermined << S::notDetermined;
        QTest::newRow("asked, one has none") << S::notDetermined << S::denied << S::denied;
    }

    void accessOfEitherStore() {
        QFETCH(CalendarAccessStatus, desktop);
        QFETCH(CalendarAccessStatus, files);
        QFETCH(CalendarAccessStatus, expected);
        TwoStores stores = twoStores();
        stores.desktop->status = desktop;
        stores.files->status = files;
        QCOMPARE(stores.combined->accessStatus(), expected);
    }

    void requestAnswersOnceBothHaveAnswered() {
        TwoStores stores = twoStores();
        stores.desktop->answerAtOnce = false;
        stores.files->answerAtOnce = false;
        QList<bool> answers;
        stores.combined->requestAccess([&answers](bool granted) { answers.append(granted); });
        stores.files->answer(true);
        QVERIFY(answers.isEmpty());
        stores.desktop->answer(false);
        QCOMPARE(answers, QList<bool>{true});

        stores.combined->requestAccess([&answers](bool granted) { answers.append(granted); });
        stores.desktop->answer(false);
        stores.files->answer(false);
        QCOMPARE(answers, (QList<bool>{true, false}));
    }

    void changeOfEitherStoreIsAChange() {
        TwoStores stores = twoStores();
        QSignalSpy changed(stores.combined.get(), &CalendarStore::changed);
        stores.desktop->announceChange();
        stores.files->announceChange();
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_GUILESS_MAIN(CombinedCalendarStoreTest)
#include "tst_combinedcalendarstore.moc"
