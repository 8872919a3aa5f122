/*
 * Tests the timing of an alert's animation and the frame it draws: how progress follows from the
 * target, the lead and the current time, where animation time starts, and how freezing holds the
 * date. The instants are fixed numbers, so the results do not depend on the clock. The last test
 * checks progress through actual pixels.
 */
#include "EffectCanvas.h"
#include "alerts/AlertEffectAnimation.h"

#include <QTest>
#include <limits>

class AlertEffectAnimationTest : public QObject {
    Q_OBJECT
private slots:
    void progressRunsOverTheLead_data();
    void progressRunsOverTheLead();
    void timeCountsFrom2001();
    void frozenFramesStandStill();
    void drawsTheEffectAtTheFramesProgress();
};

// The expected values follow 1 − secondsLeft / lead, held between 0 and 1: 30 of 120 seconds left
// gives 0.75, and 60 of 300 gives 0.8. Leads of zero or less are reckoned as 1, so 0.25 seconds
// left gives 0.75.
void AlertEffectAnimationTest::progressRunsOverTheLead_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("lead");
    QTest::addColumn<double>("secondsLeft");
    QTest::addColumn<double>("progress");
    QTest::newRow("30 s left of 120") << false << 120.0 << 30.0 << 0.75;
    QTest::newRow("before the lead") << false << 120.0 << 200.0 << 0.0;
    QTest::newRow("exactly the lead") << false << 120.0 << 120.0 << 0.0;
    QTest::newRow("at the target") << false << 120.0 << 0.0 << 1.0;
    QTest::newRow("after the target") << false << 120.0 << -15.0 << 1.0;
    QTest::newRow("wrap-up lead") << false << 300.0 << 60.0 << 0.8;
    QTest::newRow("critical ignores time") << true << 120.0 << 200.0 << 1.0;
    QTest::newRow("zero lead counts as one second") << false << 0.0 << 0.5 << 0.5;
    QTest::newRow("negative lead counts as one second") << false << -30.0 << 0.25 << 0.75;
    QTest::newRow("not a number counts as 0")
        << false << 120.0 << std::numeric_limits<double>::quiet_NaN() << 0.0;
}

void AlertEffectAnimationTest::progressRunsOverTheLead() {
    QFETCH(bool, critical);
    QFETCH(double, lead);
    QFETCH(double, secondsLeft);
    QFETCH(double, progress);
    const Instant now = Instant::fromSecondsSince1970(1765879200.0);
    AlertEffectAnimation animation;
    animation.critical = critical;
    animation.lead = lead;
    animation.target = now + secondsLeft;
    // QCOMPARE allows doubles a tiny relative difference, which is no allowance at all around 0:
    // rows expecting 0.0 need exactly zero.
    QCOMPARE(animation.progress(now), progress);
}

void AlertEffectAnimationTest::timeCountsFrom2001() {
    QCOMPARE(AlertEffectAnimation::animationTime(Instant::fromSecondsSince1970(978307200.0)), 0.0);
    const auto instant = Instant::parseIso(QStringLiteral("2026-12-16T10:00:00.250Z"));
    QVERIFY(instant.has_value());
    // The first number is the same moment in 2025 and 31536000 is 365 days, so the result is
    // 819108000.25. The quarter second shows that the fraction survives parsing.
    QCOMPARE(AlertEffectAnimation::animationTime(*instant), 1765879200.25 + 31536000.0 - 978307200.0);
}

void AlertEffectAnimationTest::frozenFramesStandStill() {
    const Instant frozen = Instant::fromSecondsSince2001(800000000.0);
    AlertEffectAnimation animation;
    // Without frozenAt, the date passes through unchanged.
    QCOMPARE(animation.frameDate(frozen + 5), frozen + 5);
    animation.frozenAt = frozen;
    QCOMPARE(animation.frameDate(frozen + 5), frozen);
    QCOMPARE(animation.frameDate(frozen + 60), frozen);
}

void AlertEffectAnimationTest::drawsTheEffectAtTheFramesProgress() {
    const Instant now = Instant::fromSecondsSince2001(800000000.0);
    AlertEffectAnimation animation;
    animation.effect = AlertEffect::countdownBorder;
    animation.color = SystemColors::orange();
    animation.lead = 120;
    animation.target = now + 60; // half way
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        animation.drawFrame(painter, QSizeF(400, 300), now);
    }
    // Half way is the bottom centre, x = 200. The probes lie 40 points to either side of it, 5
    // above the lower edge: the right one must be covered and the left one not, so the bar arrives
    // from the right.
    QVERIFY(alphaAt(image, 240, 295) > 0.9); // the bar reaches the bottom centre
    QVERIFY(alphaAt(image, 160, 295) < 0.2); // and no further
}

QTEST_MAIN(AlertEffectAnimationTest)
#include "tst_alerteffectanimation.moc"
