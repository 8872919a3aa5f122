#include "alerts/ui/AlertEffectView.h"
#include "common/Colors.h"
#include "fakes/FakeClock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

AlertEffectAnimation tintCountingTo(Instant target) {
    AlertEffectAnimation animation;
    animation.effect = AlertEffect::tint;
    animation.color = SystemColors::orange();
    animation.target = target;
    animation.lead = 120;
    return animation;
}

} // namespace

class AlertEffectViewTest : public QObject {
    Q_OBJECT
private slots:
    void isATransparentWindowThatTakesNoInput();
    void redrawsEveryDisplayFrameWhileShown();
    void drawsAtTheClocksTimeAndProgress();
    void frozenViewDrawsTheSameInstantEveryFrame();
    void drawsTheEffectIntoTheWindow();
    void edgeEffectAfterAFullScreenOneLeavesTheMiddleClear();
};

void AlertEffectViewTest::isATransparentWindowThatTakesNoInput() {
    AlertEffectView view(tintCountingTo(Instant::fromSecondsSince2001(800000000.0)));
    QVERIFY(view.flags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(view.flags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(view.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QCOMPARE(view.format().alphaBufferSize(), 8);
}

void AlertEffectViewTest::redrawsEveryDisplayFrameWhileShown() {
    AlertEffectView view(tintCountingTo(Instant::fromSecondsSince2001(800000000.0)));
    QSignalSpy frames(&view, &AlertEffectView::frameDrawn);
    view.resize(320, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, 5000));
    frames.clear();
    QElapsedTimer elapsed;
    elapsed.start();
    QTest::qWait(1000);
    // Paced by the display: many frames a second, but not more than the screen shows. On a loaded
    // machine the wait can last well over its second, so the bound follows the time that passed.
    const double seconds = elapsed.elapsed() / 1000.0;
    const double refreshRate = view.screen()->refreshRate();
    QVERIFY2(frames.count() >= 10, qPrintable(QString::number(frames.count())));
    QVERIFY2(
        frames.count() <= refreshRate * seconds * 1.5 + 5,
        qPrintable(
            QStringLiteral("%1 frames in %2 s at %3 Hz").arg(frames.count()).arg(seconds).arg(refreshRate)));

    view.hide();
    QTest::qWait(100);
    frames.clear();
    QTest::qWait(300);
    QCOMPARE(frames.count(), 0); // nothing runs while the window is hidden
}

void AlertEffectViewTest::drawsAtTheClocksTimeAndProgress() {
    FakeClock clock(Instant::fromSecondsSince2001(800000000.0));
    AlertEffectView view(tintCountingTo(clock.now() + 30), &clock);
    QSignalSpy frames(&view, &AlertEffectView::frameDrawn);
    view.resize(320, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, 5000));
    QVERIFY(frames.wait(2000));
    QCOMPARE(frames.last().at(0).toDouble(), 800000000.0);
    QCOMPARE(frames.last().at(1).toDouble(), 0.75);
    clock.advance(30);
    frames.clear();
    QVERIFY(frames.wait(2000));
    QCOMPARE(frames.last().at(0).toDouble(), 800000030.0);
    QCOMPARE(frames.last().at(1).toDouble(), 1.0);
}

void AlertEffectViewTest::frozenViewDrawsTheSameInstantEveryFrame() {
    FakeClock clock(Instant::fromSecondsSince2001(800000000.0));
    AlertEffectAnimation animation = tintCountingTo(clock.now() + 60);
    animation.frozenAt = clock.now() - 60;
    AlertEffectView view(animation, &clock);
    QSignalSpy frames(&view, &AlertEffectView::frameDrawn);
    view.resize(320, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, 5000));
    clock.advance(45);
    QVERIFY(frames.wait(2000));
    QCOMPARE(frames.last().at(0).toDouble(), 799999940.0);
    QCOMPARE(frames.last().at(1).toDouble(), 0.0);
}

void AlertEffectViewTest::drawsTheEffectIntoTheWindow() {
    AlertEffectView view(tintCountingTo(Instant::fromSecondsSince2001(800000000.0)));
    QSignalSpy frames(&view, &AlertEffectView::frameDrawn);
    view.setPosition(0, 0);
    view.resize(320, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, 5000));
    QVERIFY(frames.wait(2000));
    QTest::qWait(100);
    const QImage shot = view.screen()
                            ->grabWindow(view.winId())
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!shot.isNull());
    // Orange at 0.28 over nothing: premultiplied, or composited on black where the window has no alpha.
    const QRgb middle = shot.pixel(shot.width() / 2, shot.height() / 2);
    QVERIFY2(std::abs(qRed(middle) - 71) <= 3 && std::abs(qGreen(middle) - 42) <= 3 && qBlue(middle) <= 3,
             qPrintable(QString::number(middle, 16)));
}

// Frames of the edge glow repaint only the band along the edges; the change to it from an effect that
// covered the screen clears the rest too.
void AlertEffectViewTest::edgeEffectAfterAFullScreenOneLeavesTheMiddleClear() {
    AlertEffectView view(tintCountingTo(Instant::fromSecondsSince2001(800000000.0)));
    QSignalSpy frames(&view, &AlertEffectView::frameDrawn);
    view.setPosition(0, 0);
    view.resize(480, 320);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, 5000));
    QVERIFY(frames.wait(2000));
    const auto grab = [&view] {
        return view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    QVERIFY(qRed(grab().pixel(240, 160)) > 40);

    AlertEffectAnimation glow = view.animation();
    glow.effect = AlertEffect::edgeGlow;
    view.setAnimation(glow);
    frames.clear();
    QTRY_VERIFY(frames.count() >= 5);
    const QImage shot = grab();
    // Nothing in the middle, on black where the window has no alpha; the glow at the edge.
    const QRgb middle = shot.pixel(240, 160);
    QVERIFY2(qRed(middle) <= 3 && qGreen(middle) <= 3, qPrintable(QString::number(middle, 16)));
    QVERIFY2(qRed(shot.pixel(240, 3)) > 100, qPrintable(QString::number(shot.pixel(240, 3), 16)));
}

QTEST_MAIN(AlertEffectViewTest)
#include "tst_alerteffectview.moc"
