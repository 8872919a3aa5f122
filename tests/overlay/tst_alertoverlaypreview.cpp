#include "app/simulation/RecordingOverlay.h"
#include "common/SimulatedClock.h"

#include <QJsonObject>
#include <QTest>

namespace {

const Instant start = Instant::fromSecondsSince1970(1772445600.0);

QString shown(const RecordingOverlay& overlay) {
    if (!overlay.shown().isObject()) {
        return QStringLiteral("hidden");
    }
    const QJsonObject object = overlay.shown().toObject();
    return object.value(QStringLiteral("color")).toString() +
           (object.value(QStringLiteral("critical")).toBool() ? QStringLiteral(" critical") : QString());
}

} // namespace

class AlertOverlayPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void warningThenCriticalThenGone();
    void restartedPreviewAbandonsTheFirst();
    void hideDuringAPreviewLastsUntilItsNextStep();
};

void AlertOverlayPreviewTest::warningThenCriticalThenGone() {
    SimulatedClock clock(start);
    RecordingOverlay overlay(clock, clock);
    int thens = 0;
    overlay.preview(EffectChoice::native(AlertEffect::radar), {}, [&] { ++thens; });
    QCOMPARE(shown(overlay), QStringLiteral("orange"));
    QVERIFY(overlay.isPreviewing());
    // Both stages count down to the same target, four seconds after the start.
    QCOMPARE(overlay.shown().toObject().value(QStringLiteral("target")).toString(),
             (start + 4).toIsoUtcMilliseconds());
    clock.advanceTo(start + 3.999);
    QCOMPARE(shown(overlay), QStringLiteral("orange"));
    clock.advanceTo(start + 4);
    QCOMPARE(shown(overlay), QStringLiteral("red critical"));
    QCOMPARE(overlay.shown().toObject().value(QStringLiteral("target")).toString(),
             (start + 4).toIsoUtcMilliseconds());
    clock.advanceTo(start + 6.999);
    QCOMPARE(thens, 0);
    clock.advanceTo(start + 7);
    QCOMPARE(shown(overlay), QStringLiteral("hidden"));
    QCOMPARE(thens, 1);
    QVERIFY(!overlay.isPreviewing());
    clock.advanceTo(start + 60);
    QCOMPARE(thens, 1);
}

void AlertOverlayPreviewTest::restartedPreviewAbandonsTheFirst() {
    SimulatedClock clock(start);
    RecordingOverlay overlay(clock, clock);
    QStringList thens;
    overlay.preview(EffectChoice::native(AlertEffect::radar), {}, [&] { thens.append("first"); });
    clock.advanceTo(start + 2);
    overlay.preview(EffectChoice::native(AlertEffect::tint), {}, [&] { thens.append("second"); });
    clock.advanceTo(start + 5);
    QCOMPARE(shown(overlay), QStringLiteral("orange"));
    clock.advanceTo(start + 6);
    QCOMPARE(shown(overlay), QStringLiteral("red critical"));
    clock.advanceTo(start + 9);
    QCOMPARE(shown(overlay), QStringLiteral("hidden"));
    QCOMPARE(thens, QStringList{"second"});
}

void AlertOverlayPreviewTest::hideDuringAPreviewLastsUntilItsNextStep() {
    SimulatedClock clock(start);
    RecordingOverlay overlay(clock, clock);
    int thens = 0;
    overlay.preview(EffectChoice::native(AlertEffect::radar), {}, [&] { ++thens; });
    clock.advanceTo(start + 1);
    overlay.hide();
    QCOMPARE(shown(overlay), QStringLiteral("hidden"));
    QVERIFY(overlay.isPreviewing());
    clock.advanceTo(start + 4);
    QCOMPARE(shown(overlay), QStringLiteral("red critical"));
    clock.advanceTo(start + 7);
    QCOMPARE(thens, 1);
}

QTEST_GUILESS_MAIN(AlertOverlayPreviewTest)
#include "tst_alertoverlaypreview.moc"
