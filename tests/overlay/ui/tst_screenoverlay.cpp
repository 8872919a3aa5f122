#include "common/Colors.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "customeffects/CustomEffectStore.h"
#include "fakes/RecordingSystemServices.h"
#include "overlay/ui/ScreenOverlay.h"
#include "support/Fixtures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <malloc.h>
#include <signal.h>

namespace {

const Instant start = Instant::fromSecondsSince1970(1772445600.0);
const QString registrationMessage =
    QStringLiteral("The script must call Wendrel.register({ draw(ctx, s) { \u2026 } }).");

QString effectFixture(const QString& name) {
    return Fixtures::text(QStringLiteral("effects/") + name);
}

EffectChoice script(const QString& id, const QString& fixture) {
    return EffectChoice::custom(CustomEffect::fromSource(id, effectFixture(fixture)));
}

const OverlayEffectWindow* builtIn(QWindow* window) {
    return qobject_cast<OverlayEffectWindow*>(window);
}

QList<QRect> geometries(const QList<QWindow*>& windows) {
    QList<QRect> list;
    for (const QWindow* window : windows) {
        list.append(window->geometry());
    }
    return list;
}

QList<QRect> geometries(const QList<QScreen*>& screens) {
    QList<QRect> list;
    for (const QScreen* screen : screens) {
        list.append(screen->geometry());
    }
    return list;
}

QList<QRect> screenGeometries() {
    return geometries(QGuiApplication::screens());
}

// Notes, whenever a window appears, whether every window of the earlier show had gone by then: this
// program's own windows, and a script that the effects process was running.
class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(const QList<QWindow*>& before, const ScreenOverlay* overlay = nullptr)
        : overlay_(overlay) {
        for (QWindow* window : before) {
            before_.append(window);
        }
        qApp->installEventFilter(this);
    }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }

    QList<bool> earlierGoneAtEachShow;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && object->isWindowType()) {
            earlierGoneAtEachShow.append(
                std::all_of(before_.begin(), before_.end(),
                            [](const QPointer<QWindow>& w) { return w.isNull() || !w->isVisible(); }) &&
                (overlay_ == nullptr ||
                 (!overlay_->scriptHost().isShowing() && !overlay_->scriptHost().hasWindowsUp())));
        }
        return false;
    }

private:
    QList<QPointer<QWindow>> before_;
    const ScreenOverlay* overlay_;
};

} // namespace

// The overlay on two screens: which windows a show makes, how a script is kept, replaced and failed
// over, and the preview's steps.
class ScreenOverlayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void coversTheScreens_data();
    void coversTheScreens();
    void failingScriptFallsBackToTheEdgeGlowOnEveryScreen_data();
    void failingScriptFallsBackToTheEdgeGlowOnEveryScreen();
    void sameScriptKeepsItsWindowsAndGetsTheNewState();
    void switchingRemovesTheOldWindowsFirst_data();
    void switchingRemovesTheOldWindowsFirst();
    void sameBuiltInKeepsItsWindowsAndGetsTheNewState();
    void previewRunsWarningThenCriticalThenHides();
    void restartedPreviewNeverCallsTheFirstThen();
    void hideDuringAPreviewLastsUntilItsNextStep();
    void scriptFailingInThePreviewsCriticalStage();
    void withoutACompositorOnlyTheBorderBandShows_data();
    void withoutACompositorOnlyTheBorderBandShows();
    void removedScreenLosesItsWindow();
    void effectsProcessThatDiesOrHangsFallsBack_data();
    void effectsProcessThatDiesOrHangsFallsBack();
    void freedScreenImagesLeaveTheProcess();

private:
    MemorySettings settings_;
    RecordingSystemServices services_;
    QTemporaryDir effectsFolder_;
    CustomEffectStore effects_{effectsFolder_.path()};
    bool translucent_ = true;
};

void ScreenOverlayTest::initTestCase() {
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void ScreenOverlayTest::cleanup() {
    settings_.setCustomEffectsMainScreenOnly(false);
    services_.logLines.clear();
    translucent_ = true;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ScreenOverlayTest::coversTheScreens_data() {
    QTest::addColumn<EffectChoice>("choice");
    QTest::addColumn<bool>("mainScreenOnly");
    QTest::addColumn<QList<int>>("screens");
    QTest::addColumn<bool>("script");
    const EffectChoice radar = EffectChoice::native(AlertEffect::radar);
    const EffectChoice glow = script(QStringLiteral("glow"), QStringLiteral("glow-2d.js"));
    QTest::newRow("built-in") << radar << false << QList<int>{0, 1} << false;
    QTest::newRow("built-in ignores the main-screen setting") << radar << true << QList<int>{0, 1} << false;
    QTest::newRow("script") << glow << false << QList<int>{0, 1} << true;
    QTest::newRow("script on the main screen only") << glow << true << QList<int>{0} << true;
}

void ScreenOverlayTest::coversTheScreens() {
    QFETCH(EffectChoice, choice);
    QFETCH(bool, mainScreenOnly);
    QFETCH(QList<int>, screens);
    QFETCH(bool, script);
    settings_.setCustomEffectsMainScreenOnly(mainScreenOnly);
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_, [] { return true; });

    tint.show(choice, SystemColors::orange(), false, start + 120, 120);
    QList<QRect> expected;
    for (int index : screens) {
        expected.append(screenGeometries().at(index));
    }
    // A script's windows are the effects process's (its own tests check them); this program has none.
    QCOMPARE(geometries(script ? tint.scriptScreens() : QList<QScreen*>()),
             script ? expected : QList<QRect>());
    QCOMPARE(geometries(tint.windows()), script ? QList<QRect>() : expected);
    if (script) {
        QTRY_VERIFY_WITH_TIMEOUT(tint.scriptHost().isReady(), 15000);
        QVERIFY(services_.logLines.isEmpty());
    }
    for (QWindow* window : tint.windows()) {
        QVERIFY(window->isVisible());
        const Qt::WindowFlags flags = window->flags();
        QVERIFY(flags.testFlag(Qt::WindowTransparentForInput));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(builtIn(window) != nullptr);
    }

    tint.hide();
    QVERIFY(tint.windows().isEmpty());
    QVERIFY(tint.scriptScreens().isEmpty());
    QVERIFY(!tint.scriptHost().isShowing());
}

void ScreenOverlayTest::failingScriptFallsBackToTheEdgeGlowOnEveryScreen_data() {
    QTest::addColumn<bool>("mainScreenOnly");
    QTest::newRow("one script view") << true;
    // Both views fail; the first fallback ends the show, so the second failure changes nothing.
    QTest::newRow("a script view per screen") << false;
}

void ScreenOverlayTest::failingScriptFallsBackToTheEdgeGlowOnEveryScreen() {
    QFETCH(bool, mainScreenOnly);
    settings_.setCustomEffectsMainScreenOnly(mainScreenOnly);
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_, [] { return true; });
    QStringList failures;
    const EffectChoice broken = script(QStringLiteral("broken"), QStringLiteral("never-registers.js"));

    tint.show(broken, SystemColors::red(), true, start, 120, 0.55,
              [&](const QString& message) { failures.append(message); });
    QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 15000);
    QTest::qWait(300);

    QCOMPARE(failures, QStringList{registrationMessage});
    QCOMPARE(services_.logLines,
             QStringList{QStringLiteral("Wendrel: custom effect 'broken' failed: ") + registrationMessage});
    // Kept for the editor in the store the overlay was given.
    QCOMPARE(effects_.lastError(QStringLiteral("broken")), registrationMessage);
    QVERIFY(tint.scriptScreens().isEmpty());
    QCOMPARE(geometries(tint.windows()), screenGeometries());
    for (QWindow* window : tint.windows()) {
        QVERIFY(builtIn(window) != nullptr);
        const AlertEffectAnimation& animation = builtIn(window)->animation();
        QCOMPARE(animation.effect, AlertEffect::edgeGlow);
        QCOMPARE(animation.color, SystemColors::red());
        QVERIFY(animation.critical);
        QCOMPARE(animation.target, start);
        QCOMPARE(animation.lead, 120.0);
        QCOMPARE(animation.intensity, 0.55);
    }

    // The next show tries the script again.
    tint.show(broken, SystemColors::red(), true, start, 120);
    QCOMPARE(tint.scriptScreens().size(), mainScreenOnly ? 1 : 2);
    QVERIFY(tint.windows().isEmpty());
    QVERIFY(tint.scriptHost().isShowing());
}

void ScreenOverlayTest::sameScriptKeepsItsWindowsAndGetsTheNewState() {
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_, [] { return true; });
    // The script fails once it sees the critical stage, with the state it saw in the message.
    tint.show(script(QStringLiteral("reporting"), QStringLiteral("update.js")), SystemColors::orange(), false,
              start + 120, 120);
    const QList<QScreen*> screens = tint.scriptScreens();
    QCOMPARE(screens.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(tint.scriptHost().isReady(), 15000);
    QTest::qWait(1000);
    const qint64 process = tint.scriptHost().processId();

    // The same identifier with another source: only the identifier counts, the running pages stay.
    QStringList failures;
    tint.show(EffectChoice::custom(CustomEffect::fromSource(QStringLiteral("reporting"),
                                                            effectFixture(QStringLiteral("glow-2d.js")))),
              SystemColors::red(), true, start, 120, 0.55,
              [&](const QString& message) { failures.append(message); });
    // No new show: a new one would not be ready yet.
    QCOMPARE(tint.scriptScreens(), screens);
    QVERIFY(tint.scriptHost().isReady());
    QCOMPARE(tint.scriptHost().processId(), process);
    // The old script read the new state on its next frame, with its time and setup data kept.
    QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 5000);
    QTest::qWait(300);
    QCOMPARE(failures, QStringList{QStringLiteral("draw failed: critical 1 0.55 rgb(255, 58, 47) "
                                                  "rgba(255, 58, 47, 0.5) t true data 0 (line 8)")});
    QCOMPARE(services_.logLines.size(), 1);
}

void ScreenOverlayTest::switchingRemovesTheOldWindowsFirst_data() {
    QTest::addColumn<EffectChoice>("from");
    QTest::addColumn<EffectChoice>("to");
    const EffectChoice tint = EffectChoice::native(AlertEffect::tint);
    const EffectChoice radar = EffectChoice::native(AlertEffect::radar);
    const EffectChoice glow = script(QStringLiteral("glow"), QStringLiteral("glow-2d.js"));
    const EffectChoice other = script(QStringLiteral("other"), QStringLiteral("glow-2d.js"));
    QTest::newRow("built-in to built-in") << tint << radar;
    QTest::newRow("built-in to script") << tint << glow;
    QTest::newRow("script to built-in") << glow << tint;
    QTest::newRow("script to another script") << glow << other;
}

void ScreenOverlayTest::switchingRemovesTheOldWindowsFirst() {
    QFETCH(EffectChoice, from);
    QFETCH(EffectChoice, to);
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_, [] { return true; });
    tint.show(from, SystemColors::orange(), false, start + 120, 120);
    const QList<QWindow*> before = tint.windows();
    QCOMPARE(before.size(), from.isNative() ? 2 : 0);
    QCOMPARE(tint.scriptScreens().size(), from.isNative() ? 0 : 2);

    ShowWatcher watcher(before, &tint);
    tint.show(to, SystemColors::orange(), false, start + 120, 120);
    // After a script, the new windows wait until the effects process has taken its own down.
    QTRY_COMPARE_WITH_TIMEOUT(geometries(to.isNative() ? tint.windows() : QList<QWindow*>()),
                              to.isNative() ? screenGeometries() : QList<QRect>(), 2000);
    QCOMPARE(geometries(tint.scriptScreens()), to.isNative() ? QList<QRect>() : screenGeometries());
    QCOMPARE(watcher.earlierGoneAtEachShow, QList<bool>(to.isNative() ? 2 : 0, true));
    if (!to.isNative()) {
        QTRY_VERIFY_WITH_TIMEOUT(tint.scriptHost().isReady(), 15000);
    }
}

void ScreenOverlayTest::sameBuiltInKeepsItsWindowsAndGetsTheNewState() {
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_, [] { return true; });
    tint.show(EffectChoice::native(AlertEffect::tint), SystemColors::orange(), false, start + 120, 120);
    const QList<QWindow*> warning = tint.windows();
    QCOMPARE(warning.size(), 2);

    ShowWatcher watcher(warning);
    tint.show(EffectChoice::native(AlertEffect::tint), SystemColors::red(), true, start + 120, 120, 0.5);
    QCOMPARE(tint.windows(), warning);
    QCOMPARE(watcher.earlierGoneAtEachShow, QList<bool>());
    for (QWindow* window : warning) {
        QVERIFY(window->isVisible());
        const AlertEffectAnimation& drawn = qobject_cast<OverlayEffectWindow*>(window)->animation();
        QVERIFY(drawn.critical);
        QCOMPARE(drawn.color, SystemColors::red());
        QCOMPARE(drawn.intensity, 0.5);
    }
}

void ScreenOverlayTest::previewRunsWarningThenCriticalThenHides() {
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_, [] { return true; });
    int thens = 0;
    tint.preview(AlertEffect::tint, [&] { ++thens; });

    // Each window's stage, counting down to four seconds after the start over four seconds.
    const auto stage = [&] {
        QStringList seen;
        for (QWindow* window : tint.windows()) {
            const AlertEffectAnimation& animation = builtIn(window)->animation();
            const bool countdown = animation.target == start + 4 && animation.lead == 4.0;
            seen.append(!countdown                                                         ? "other"
                        : animation.color == SystemColors::red() && animation.critical     ? "red critical"
                        : animation.color == SystemColors::orange() && !animation.critical ? "orange"
                                                                                           : "other");
        }
        return seen;
    };
    QCOMPARE(stage(), QStringList({"orange", "orange"}));
    clock.advanceTo(start + 3.9);
    QCOMPARE(stage(), QStringList({"orange", "orange"}));
    clock.advanceTo(start + 4);
    QCOMPARE(stage(), QStringList({"red critical", "red critical"}));
    clock.advanceTo(start + 6.9);
    QCOMPARE(thens, 0);
    QVERIFY(tint.isPreviewing());
    clock.advanceTo(start + 7);
    QVERIFY(tint.windows().isEmpty());
    QCOMPARE(thens, 1);
    QVERIFY(!tint.isPreviewing());
    clock.advanceTo(start + 30);
    QCOMPARE(thens, 1);
}

void ScreenOverlayTest::restartedPreviewNeverCallsTheFirstThen() {
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_, [] { return true; });
    QStringList thens;
    tint.preview(AlertEffect::tint, [&] { thens.append("first"); });
    clock.advanceTo(start + 2);
    tint.preview(AlertEffect::radar, [&] { thens.append("second"); });
    clock.advanceTo(start + 8.9);
    QCOMPARE(tint.windows().size(), 2);
    QCOMPARE(builtIn(tint.windows().constFirst())->animation().effect, AlertEffect::radar);
    QVERIFY(thens.isEmpty());
    clock.advanceTo(start + 9);
    QVERIFY(tint.windows().isEmpty());
    QCOMPARE(thens, QStringList{"second"});
}

void ScreenOverlayTest::hideDuringAPreviewLastsUntilItsNextStep() {
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_, [] { return true; });
    int thens = 0;
    tint.preview(AlertEffect::tint, [&] { ++thens; });
    clock.advanceTo(start + 1);
    tint.hide();
    QVERIFY(tint.windows().isEmpty());
    QVERIFY(tint.isPreviewing());
    clock.advanceTo(start + 4);
    QCOMPARE(tint.windows().size(), 2);
    QVERIFY(builtIn(tint.windows().constFirst())->animation().critical);
    clock.advanceTo(start + 7);
    QVERIFY(tint.windows().isEmpty());
    QCOMPARE(thens, 1);
}

void ScreenOverlayTest::scriptFailingInThePreviewsCriticalStage() {
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_, [] { return true; });
    QStringList failures;
    int thens = 0;
    tint.preview(
        script(QStringLiteral("critical-fails"), QStringLiteral("fails-when-critical.js")),
        [&](const QString& message) { failures.append(message); }, [&] { ++thens; });
    QTRY_VERIFY_WITH_TIMEOUT(tint.scriptHost().isReady(), 15000);
    const QList<QScreen*> warningScreens = tint.scriptScreens();
    const qint64 process = tint.scriptHost().processId();
    clock.advanceTo(start + 4);
    // The critical stage reaches the running pages, which fail on their next frame.
    QCOMPARE(tint.scriptScreens(), warningScreens);
    QVERIFY(tint.scriptHost().isReady());
    QCOMPARE(tint.scriptHost().processId(), process);
    QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 10000);
    QTest::qWait(300);
    QCOMPARE(failures, QStringList{QStringLiteral("draw failed: critical in rgb(255, 58, 47) (line 5)")});
    QCOMPARE(services_.logLines.size(), 1);
    QVERIFY(tint.scriptScreens().isEmpty());
    QCOMPARE(tint.windows().size(), 2);
    QVERIFY(builtIn(tint.windows().constFirst())->animation().critical);
    clock.advanceTo(start + 7);
    QVERIFY(tint.windows().isEmpty());
    QCOMPARE(thens, 1);
}

void ScreenOverlayTest::withoutACompositorOnlyTheBorderBandShows_data() {
    QTest::addColumn<EffectChoice>("choice");
    QTest::newRow("full-screen effect") << EffectChoice::native(AlertEffect::tint);
    QTest::newRow("script") << script(QStringLiteral("glow"), QStringLiteral("glow-2d.js"));
}

void ScreenOverlayTest::withoutACompositorOnlyTheBorderBandShows() {
    QFETCH(EffectChoice, choice);
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_, [this] { return translucent_; });
    translucent_ = false;

    for (int show = 0; show < 2; ++show) {
        tint.show(choice, SystemColors::orange(), false, start + 120, 120);
        QVERIFY(tint.scriptScreens().isEmpty());
        QVERIFY(!tint.scriptHost().isShowing());
        QCOMPARE(geometries(tint.windows()), screenGeometries());
        for (QWindow* window : tint.windows()) {
            const OverlayEffectWindow* overlay = builtIn(window);
            QVERIFY(overlay != nullptr);
            QCOMPARE(overlay->animation().effect, AlertEffect::edgeGlow);
            QCOMPARE(overlay->surface(), OverlayEffectWindow::Surface::borderBand);
            const QRegion mask = window->mask();
            QCOMPARE(mask, OverlayEffectWindow::borderBand(window->size()));
            QVERIFY(mask.contains(QPoint(0, 0)));
            QVERIFY(mask.contains(QPoint(window->width() - 1, window->height() / 2)));
            QVERIFY(!mask.contains(QPoint(window->width() / 2, window->height() / 2)));
        }
    }
    // Said once, not at every show.
    QCOMPARE(services_.logLines.size(), 1);
    QVERIFY(services_.logLines.constFirst().startsWith(QStringLiteral("Wendrel: no compositing manager")));

    translucent_ = true;
    tint.show(choice, SystemColors::orange(), false, start + 120, 120);
    QCOMPARE(tint.scriptScreens().isEmpty(), choice.isNative());
    for (QWindow* window : tint.windows()) {
        QVERIFY(window->mask().isEmpty());
        if (choice.isNative()) {
            QCOMPARE(builtIn(window)->animation().effect, AlertEffect::tint);
            QCOMPARE(builtIn(window)->surface(), OverlayEffectWindow::Surface::translucent);
        }
    }
    QCOMPARE(services_.logLines.size(), 1);
}

void ScreenOverlayTest::removedScreenLosesItsWindow() {
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_, [] { return true; });
    tint.show(EffectChoice::native(AlertEffect::radar), SystemColors::orange(), false, start + 120, 120);
    QScreen* right = QGuiApplication::screens().at(1);
    // The platform's announcement of a screen going away, before it is gone.
    emit qGuiApp->screenRemoved(right);
    QCOMPARE(geometries(tint.windows()), QList<QRect>{QGuiApplication::screens().at(0)->geometry()});
}

void ScreenOverlayTest::effectsProcessThatDiesOrHangsFallsBack_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("within"); // seconds from the signal to the fallback, at most
    QTest::newRow("killed") << int(SIGKILL) << "The effects process ended unexpectedly." << 1.0;
    QTest::newRow("hanging") << int(SIGSTOP) << "The effect stopped responding (probably an endless loop)."
                             << EffectHostProcess::silenceLimit + 1.5;
}

void ScreenOverlayTest::effectsProcessThatDiesOrHangsFallsBack() {
    QFETCH(int, signal);
    QFETCH(QString, message);
    QFETCH(double, within);
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_, [] { return true; });
    QStringList failures;
    const EffectChoice glow = script(QStringLiteral("glow"), QStringLiteral("glow-2d.js"));
    tint.show(glow, SystemColors::orange(), false, start + 120, 120, 1.0,
              [&](const QString& failure) { failures.append(failure); });
    QTRY_VERIFY_WITH_TIMEOUT(tint.scriptHost().isReady(), 15000);
    const qint64 process = tint.scriptHost().processId();
    QVERIFY(process > 0);

    QElapsedTimer sinceSignal;
    sinceSignal.start();
    QCOMPARE(::kill(static_cast<pid_t>(process), signal), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 10000);
    QVERIFY2(static_cast<double>(sinceSignal.elapsed()) / 1000.0 < within,
             qPrintable(QString::number(sinceSignal.elapsed())));
    QCOMPARE(failures, QStringList{message});
    QCOMPARE(services_.logLines,
             QStringList{QStringLiteral("Wendrel: custom effect 'Glow' failed: ") + message});
    QCOMPARE(effects_.lastError(QStringLiteral("glow")), message);
    QCOMPARE(geometries(tint.windows()), screenGeometries());
    for (QWindow* window : tint.windows()) {
        QCOMPARE(builtIn(window)->animation().effect, AlertEffect::edgeGlow);
    }
    // A process that hung was ended with its windows.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(static_cast<pid_t>(process), 0) != 0, 5000);

    // The next alert runs the script again, in a new process.
    tint.show(glow, SystemColors::red(), true, start, 120, 1.0,
              [&](const QString& failure) { failures.append(failure); });
    QTRY_VERIFY_WITH_TIMEOUT(tint.scriptHost().isReady(), 15000);
    QVERIFY(tint.scriptHost().processId() != process);
    QVERIFY(tint.windows().isEmpty());
    QTest::qWait(1500);
    QCOMPARE(failures.size(), 1);
    QVERIFY(!effects_.lastError(QStringLiteral("glow")).has_value());
}

void ScreenOverlayTest::freedScreenImagesLeaveTheProcess() {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    QSKIP("Needs the C library's own heap");
#else
    SimulatedClock clock(start);
    const ScreenOverlay tint(settings_, services_, clock, clock, effects_, [] { return true; });
    const QSize screen = QGuiApplication::screens().constFirst()->geometry().size();
    // Having freed a block of a screen's size, the heap would keep the next one of that size, and keep
    // its memory once it is freed in turn.
    QImage earlier(screen, QImage::Format_ARGB32_Premultiplied);
    earlier.fill(Qt::transparent);
    earlier = QImage();

    const std::size_t mappedBefore = mallinfo2().hblkhd;
    QImage frame(screen, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    // Mapped on its own, so that freeing it unmaps it.
    QVERIFY(mallinfo2().hblkhd >= mappedBefore + static_cast<std::size_t>(frame.sizeInBytes()));
#endif
}

QTEST_MAIN(ScreenOverlayTest)
#include "tst_screenoverlay.moc"
