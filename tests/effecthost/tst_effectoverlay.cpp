#include "EffectRun.h"
#include "effecthost/EffectOverlay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

using EffectHostMessages::ScreenPlace;

EffectHostMessages::Show request(const QString& fixture, const QList<ScreenPlace>& screens,
                                 QSize offscreenSize = {}) {
    return EffectHostMessages::Show{
        CustomEffect::fromSource(QStringLiteral("test-effect"), EffectRun::fixture(fixture)),
        EffectRun::warning(60.0), screens, offscreenSize};
}

QList<ScreenPlace> places(const QList<int>& indices) {
    QList<ScreenPlace> list;
    for (int index : indices) {
        const QScreen* screen = QGuiApplication::screens().at(index);
        list.append(ScreenPlace{screen->name(), screen->geometry()});
    }
    return list;
}

} // namespace

// The effects process's windows on two offscreen screens: one overlay window per screen asked for, the
// single report of a start and of the first failure.
class EffectOverlayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void coversTheScreensAskedFor_data();
    void coversTheScreensAskedFor();
    void firstFailureStopsEveryPage();
    void checkRunsOffscreen();
};

void EffectOverlayTest::initTestCase() {
    QCOMPARE(QGuiApplication::screens().size(), 2);
    EffectRun::warmUp();
}

void EffectOverlayTest::cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void EffectOverlayTest::coversTheScreensAskedFor_data() {
    QTest::addColumn<QList<ScreenPlace>>("asked");
    QTest::addColumn<QList<int>>("covered");
    QTest::newRow("both screens") << places({0, 1}) << QList<int>{0, 1};
    QTest::newRow("the main screen") << places({0}) << QList<int>{0};
    QTest::newRow("found by geometry when the name changed")
        << QList<ScreenPlace>{{QStringLiteral("renamed"), QGuiApplication::screens().at(1)->geometry()}}
        << QList<int>{1};
    QTest::newRow("a screen that is gone gets no window")
        << QList<ScreenPlace>{places({0}).constFirst(), {QStringLiteral("gone"), QRect(5000, 0, 640, 480)}}
        << QList<int>{0};
}

void EffectOverlayTest::coversTheScreensAskedFor() {
    QFETCH(QList<ScreenPlace>, asked);
    QFETCH(QList<int>, covered);
    EffectOverlay overlay;
    QSignalSpy ready(&overlay, &EffectOverlay::ready);
    QSignalSpy failed(&overlay, &EffectOverlay::failed);
    overlay.show(request(QStringLiteral("glow-2d.js"), asked));

    const QList<CustomEffectView*> views = overlay.views();
    QCOMPARE(views.size(), covered.size());
    for (qsizetype i = 0; i < views.size(); ++i) {
        QWindow* window = views[i]->windowHandle();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QCOMPARE(window->screen(), QGuiApplication::screens().at(covered[i]));
        QCOMPARE(window->geometry(), QGuiApplication::screens().at(covered[i])->geometry());
        const Qt::WindowFlags flags = window->flags();
        QVERIFY(flags.testFlag(Qt::WindowTransparentForInput));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    }
    // Once, when every page has started.
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 15000);
    for (CustomEffectView* view : views) {
        QVERIFY(view->isReady());
    }
    QTest::qWait(1500);
    QCOMPARE(ready.size(), 1);
    QCOMPARE(failed.size(), 0);

    overlay.hide();
    QVERIFY(!overlay.isShowing());
    QVERIFY(overlay.views().isEmpty());
}

void EffectOverlayTest::firstFailureStopsEveryPage() {
    EffectOverlay overlay;
    QSignalSpy ready(&overlay, &EffectOverlay::ready);
    QSignalSpy failed(&overlay, &EffectOverlay::failed);
    overlay.show(request(QStringLiteral("never-registers.js"), places({0, 1})));
    const QList<CustomEffectView*> views = overlay.views();
    QCOMPARE(views.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 15000);
    QCOMPARE(failed.constFirst().constFirst().toString(),
             QStringLiteral("The script must call Wendrel.register({ draw(ctx, s) { \u2026 } })."));
    for (CustomEffectView* view : views) {
        QVERIFY(view->webView() == nullptr);
    }
    QTest::qWait(500);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(ready.size(), 0);
}

void EffectOverlayTest::checkRunsOffscreen() {
    EffectOverlay overlay;
    QSignalSpy ready(&overlay, &EffectOverlay::ready);
    overlay.show(request(QStringLiteral("glow-2d.js"), places({0, 1}), QSize(640, 360)));
    QCOMPARE(overlay.views().size(), 1);
    CustomEffectView* view = overlay.views().constFirst();
    QVERIFY(view->testAttribute(Qt::WA_DontShowOnScreen));
    QCOMPARE(view->size(), QSize(640, 360));
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 15000);
}

QTEST_MAIN(EffectOverlayTest)
#include "tst_effectoverlay.moc"
