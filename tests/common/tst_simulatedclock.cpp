#include "common/SimulatedClock.h"

#include <QStringList>
#include <QTest>

namespace {

const Instant start = Instant::fromSecondsSince1970(1765879200.0);

} // namespace

class SimulatedClockTest : public QObject {
    Q_OBJECT
private slots:
    void timersFireInOrderOfTimeAtTheirOwnInstants();
    void sameInstantFiresInOrderOfScheduling();
    void repeatingTimerFiresOncePerInterval();
    void destroyingTheHandleCancels();
    void actionMayCancelItsOwnRepeatingTimer();
    void timersScheduledByAnActionFireInTheSameAdvance();
    void neverMovesBackwards();
};

void SimulatedClockTest::timersFireInOrderOfTimeAtTheirOwnInstants() {
    SimulatedClock clock(start);
    QList<double> firedAt;
    const auto record = [&] { firedAt.append(clock.now() - start); };
    const auto late = clock.after(2.5, record);
    const auto early = clock.after(1.5, record);
    const auto beyond = clock.after(10, record);
    clock.advanceTo(start + 3);
    QCOMPARE(firedAt, (QList<double>{1.5, 2.5}));
    QCOMPARE(clock.now(), start + 3);
    QCOMPARE(clock.nextDue(), start + 10);
}

void SimulatedClockTest::sameInstantFiresInOrderOfScheduling() {
    SimulatedClock clock(start);
    QStringList order;
    const auto a = clock.after(1, [&] { order.append("a"); });
    const auto b = clock.every(1, [&] { order.append("tick"); });
    const auto c = clock.after(1, [&] { order.append("c"); });
    clock.advanceTo(start + 1);
    QCOMPARE(order, (QStringList{"a", "tick", "c"}));
}

void SimulatedClockTest::repeatingTimerFiresOncePerInterval() {
    SimulatedClock clock(start);
    int ticks = 0;
    const auto timer = clock.every(1, [&] { ++ticks; });
    clock.advanceTo(start + 0.999);
    QCOMPARE(ticks, 0);
    clock.advanceTo(start + 60);
    QCOMPARE(ticks, 60);
}

void SimulatedClockTest::destroyingTheHandleCancels() {
    SimulatedClock clock(start);
    int fired = 0;
    auto once = clock.after(1, [&] { ++fired; });
    auto repeating = clock.every(1, [&] { ++fired; });
    clock.advanceTo(start + 1);
    QCOMPARE(fired, 2);
    once.reset();
    repeating.reset();
    clock.advanceTo(start + 5);
    QCOMPARE(fired, 2);
    QCOMPARE(clock.nextDue(), Instant::distantFuture());
}

void SimulatedClockTest::actionMayCancelItsOwnRepeatingTimer() {
    SimulatedClock clock(start);
    int fired = 0;
    std::unique_ptr<Timer> spin;
    spin = clock.every(1.0 / 30, [&] {
        if (++fired == 3) {
            spin.reset();
        }
    });
    clock.advanceTo(start + 1);
    QCOMPARE(fired, 3);
}

void SimulatedClockTest::timersScheduledByAnActionFireInTheSameAdvance() {
    SimulatedClock clock(start);
    QList<double> firedAt;
    std::unique_ptr<Timer> second;
    const auto first = clock.after(1, [&] {
        firedAt.append(clock.now() - start);
        second = clock.after(1.5, [&] { firedAt.append(clock.now() - start); });
    });
    clock.advanceTo(start + 5);
    QCOMPARE(firedAt, (QList<double>{1, 2.5}));
}

void SimulatedClockTest::neverMovesBackwards() {
    SimulatedClock clock(start);
    clock.advanceTo(start + 10);
    clock.advanceTo(start + 5);
    QCOMPARE(clock.now(), start + 10);
}

QTEST_GUILESS_MAIN(SimulatedClockTest)
#include "tst_simulatedclock.moc"
