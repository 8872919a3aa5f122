/*
 * Checks which snooze choices are offered for an alert level and a time to the start, and which
 * instant each choice leads to. The functions under test are static and take the current moment as
 * an argument, so no clock is needed and every time is an offset from one fixed start. The data
 * tables give offsets in seconds, and the test bodies turn them into instants around that start.
 * The last test covers the titles and the ids that choices are turned into and back from.
 */
#include "panel/SnoozeMenu.h"

#include <QTest>

namespace {

const Instant start = Instant::fromSecondsSince1970(1772445600); // 2026-03-02T10:00:00Z

// The meeting lasts 30 minutes, and its id carries the same seconds as start, so the two should be
// changed together.
Meeting meeting() {
    return Meeting{QStringLiteral("review|1772445600.0"), QStringLiteral("Design review"), start,
                   start + 1800, std::nullopt};
}

using Items = QList<SnoozeMenu::Item>;

} // namespace

// Qt Test stores column values through the meta-type system, so types used in addColumn and QFETCH
// are declared to it.
Q_DECLARE_METATYPE(AlertLevel)
Q_DECLARE_METATYPE(SnoozeMenu::Item)

class SnoozeMenuTest : public QObject {
    Q_OBJECT
private slots:
    void itemsFollowTheLevelAndTheTimeToTheStart_data();
    void itemsFollowTheLevelAndTheTimeToTheStart();
    void eachChoiceSnoozesFromTheMomentItIsChosen_data();
    void eachChoiceSnoozesFromTheMomentItIsChosen();
    void itemsAreNamedForTheViews();
};

void SnoozeMenuTest::itemsFollowTheLevelAndTheTimeToTheStart_data() {
    QTest::addColumn<AlertLevel>("level");
    // Positive values lie before the start, since the test body subtracts them from it.
    QTest::addColumn<double>("secondsToStart");
    QTest::addColumn<Items>("items");
    using I = SnoozeMenu::Item;
    // The choice to wait until a minute before the start needs strictly more than 70 s: 70.5 s
    // still offers it, 70 s does not.
    QTest::newRow("warning, 71 s before")
        << AlertLevel::warning << 71.0 << Items{I::untilOneMinuteBefore, I::fiveMinutes};
    QTest::newRow("warning, 70.5 s before")
        << AlertLevel::warning << 70.5 << Items{I::untilOneMinuteBefore, I::fiveMinutes};
    QTest::newRow("warning, 70 s before") << AlertLevel::warning << 70.0 << Items{I::fiveMinutes};
    QTest::newRow("warning, 10 s before") << AlertLevel::warning << 10.0 << Items{I::fiveMinutes};
    QTest::newRow("critical at the start")
        << AlertLevel::critical << 0.0 << Items{I::fiveMinutes, I::tenMinutes};
    // 100 s is above that limit, yet the choice is missing, because it depends on the level as
    // well as on the time.
    QTest::newRow("critical, 100 s before")
        << AlertLevel::critical << 100.0 << Items{I::fiveMinutes, I::tenMinutes};
    QTest::newRow("wrap-up, 4 min before") << AlertLevel::wrapUp << 240.0 << Items{I::fiveMinutes};
}

void SnoozeMenuTest::itemsFollowTheLevelAndTheTimeToTheStart() {
    QFETCH(AlertLevel, level);
    QFETCH(double, secondsToStart);
    QFETCH(Items, items);
    QCOMPARE(SnoozeMenu::items(meeting(), level, start - secondsToStart), items);
}

void SnoozeMenuTest::eachChoiceSnoozesFromTheMomentItIsChosen_data() {
    QTest::addColumn<int>("item"); // -1: the button itself
    QTest::addColumn<double>("chosenBeforeStart");
    QTest::addColumn<double>("untilAfterStart");
    using I = SnoozeMenu::Item;
    // The button adds 120 s to the moment of the press: 90 s before the start becomes 30 s after
    // it.
    QTest::newRow("button") << -1 << 90.0 << 30.0;
    QTest::newRow("button, later") << -1 << 30.5 << 89.5;
    // This choice aims at a fixed instant, 60 s before the start, whatever the moment it is
    // chosen.
    QTest::newRow("until 1 min before start") << int(I::untilOneMinuteBefore) << 90.0 << -60.0;
    // Offered while more than 70 s were left, chosen after: still a minute before the start.
    QTest::newRow("until 1 min before, chosen late") << int(I::untilOneMinuteBefore) << 65.0 << -60.0;
    QTest::newRow("5 min") << int(I::fiveMinutes) << 90.0 << 210.0;
    // A negative value means chosen after the start: 20 s late plus 600 s gives 620 s.
    QTest::newRow("10 min") << int(I::tenMinutes) << -20.0 << 620.0;
}

void SnoozeMenuTest::eachChoiceSnoozesFromTheMomentItIsChosen() {
    QFETCH(int, item);
    QFETCH(double, chosenBeforeStart);
    QFETCH(double, untilAfterStart);
    const Instant chosenAt = start - chosenBeforeStart;
    // The button has no Item value of its own, so -1 must be sorted out before the cast to the
    // enum.
    const Instant until = item < 0 ? SnoozeMenu::buttonUntil(chosenAt)
                                   : SnoozeMenu::until(SnoozeMenu::Item(item), meeting(), chosenAt);
    QCOMPARE(until, start + untilAfterStart);
}

void SnoozeMenuTest::itemsAreNamedForTheViews() {
    QCOMPARE(SnoozeMenu::label(), QStringLiteral("Snooze 2 min"));
    const QList<std::pair<SnoozeMenu::Item, QString>> titles{
        {SnoozeMenu::Item::untilOneMinuteBefore, QStringLiteral("Until 1 min before start")},
        {SnoozeMenu::Item::fiveMinutes, QStringLiteral("5 min")},
        {SnoozeMenu::Item::tenMinutes, QStringLiteral("10 min, I'll be late")},
    };
    for (const auto& [item, title] : titles) {
        QCOMPARE(SnoozeMenu::title(item), title);
        // Turning an item into its id and back must give the same item, so ids have to stay
        // distinct.
        QCOMPARE(SnoozeMenu::fromId(SnoozeMenu::id(item)), item);
    }
    // An unknown id yields no item instead of falling back to some default choice.
    QVERIFY(!SnoozeMenu::fromId(QStringLiteral("forever")));
}

QTEST_APPLESS_MAIN(SnoozeMenuTest)
#include "tst_snoozemenu.moc"
