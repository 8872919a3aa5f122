#include "EffectRun.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

const QString registrationMessage =
    QStringLiteral("The script must call Wendrel.register({ draw(ctx, s) { \u2026 } }).");

QStringList consoleLines;

void keepConsoleLines(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (qstrcmp(context.category, "js") == 0) {
        consoleLines.append(message);
    }
}

} // namespace

// Effect pages in the real web engine: how scripts start, fail, are watched and receive their state.
class CustomEffectViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void reportsScriptFailures_data();
    void reportsScriptFailures();
    void runsACleanScript();
    void recordsTheLastErrorPerEffect();
    void keepsScriptEndsInsideStrings();
    void clampsFrameRateAndScale_data();
    void clampsFrameRateAndScale();
    void buildsTheFrameState();
    void updateReachesThePage();
    void updateWhileLoadingIsKept();
    void dialogsAreAnsweredWithoutShowingAny();
    void consoleWritesOneLineWithoutControls();
};

void CustomEffectViewTest::cleanup() {
    const QStringList ids = EffectRun::store().lastErrors().keys();
    for (const QString& id : ids) {
        EffectRun::store().clearLastError(id);
    }
}

void CustomEffectViewTest::reportsScriptFailures_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    QTest::newRow("never registers") << "never-registers.js" << registrationMessage;
    QTest::newRow("registers without draw") << "registers-without-draw.js" << registrationMessage;
    // The engine's own message comes first; the registration message after it is not reported.
    QTest::newRow("top-level syntax error") << "syntax-error.js"
                                            << "Uncaught SyntaxError: Unexpected token ';' (line 3)";
    QTest::newRow("draw throws") << "draw-throws.js"
                                 << "draw failed: boom (line 4)";
    QTest::newRow("draw throws a text") << "draw-throws-text.js"
                                        << "draw failed: plain text";
    QTest::newRow("setup rejects") << "setup-throws.js"
                                   << "setup failed: no scene (line 5)";
    QTest::newRow("unhandled rejection") << "unhandled-rejection.js"
                                         << "nobody listens";
    QTest::newRow("error in a timer of the script")
        << "top-level-error-later.js"
        << "Uncaught ReferenceError: undefinedFunction is not defined (line 4)";
    QTest::newRow("unknown mode") << "unknown-mode.js"
                                  << "Unknown mode 'vr'. Use 2d, webgl2, three or webgpu.";
    QTest::newRow("unknown messages are ignored, an error without text is not") << "posts-junk.js"
                                                                                << "Unknown error";
    QTest::newRow("webgpu unavailable") << "webgpu.js"
                                        << "WebGPU isn't available on this computer.";
}

void CustomEffectViewTest::reportsScriptFailures() {
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    EffectRun run(EffectRun::fixture(fixture));
    QTRY_VERIFY_WITH_TIMEOUT(!run.failures().isEmpty(), 10000);
    QCOMPARE(run.failures(), QStringList{message});
    // Reported by the page itself, long before the start watchdog would have given up.
    QVERIFY2(run.failedAfter() < CustomEffectView::startLimit,
             qPrintable(QString::number(run.failedAfter())));
    QVERIFY(run.view().hasFailed());
    QVERIFY(run.view().webView() == nullptr);
    QTest::qWait(300);
    QCOMPARE(run.failures().size(), 1);
}

void CustomEffectViewTest::runsACleanScript() {
    EffectRun run(EffectRun::fixture(QStringLiteral("glow-2d.js")));
    QTRY_VERIFY_WITH_TIMEOUT(run.view().isReady(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(run.evaluate(QStringLiteral("window.__wendrelFrames")).toInt() > 10, 5000);
    QVERIFY(run.failures().isEmpty());
    QVERIFY(run.view().webView() != nullptr);
    QCOMPARE(run.view().effectID(), QStringLiteral("test-effect"));
}

void CustomEffectViewTest::recordsTheLastErrorPerEffect() {
    CustomEffectStore& store = EffectRun::store();
    store.setLastError(QStringLiteral("glow"), QStringLiteral("an earlier failure"));
    {
        EffectRun failing(EffectRun::fixture(QStringLiteral("draw-throws.js")), EffectRun::warning(60),
                          QStringLiteral("thrower"));
        EffectRun clean(EffectRun::fixture(QStringLiteral("glow-2d.js")), EffectRun::warning(60),
                        QStringLiteral("glow"));
        QTRY_VERIFY_WITH_TIMEOUT(!failing.failures().isEmpty() && clean.view().isReady(), 10000);
    }
    QCOMPARE(store.lastErrors(), (QHash<QString, QString>{{QStringLiteral("thrower"),
                                                           QStringLiteral("draw failed: boom (line 4)")}}));
}

void CustomEffectViewTest::keepsScriptEndsInsideStrings() {
    EffectRun run(EffectRun::fixture(QStringLiteral("script-end-in-string.js")));
    QTRY_VERIFY_WITH_TIMEOUT(run.view().isReady(), 10000);
    QCOMPARE(run.evaluate(QStringLiteral("window.probe")).toString(),
             QStringLiteral("a </script> b </script> c </script"));
    QVERIFY(run.failures().isEmpty());
}

void CustomEffectViewTest::clampsFrameRateAndScale_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<double>("shortestFrame"); // milliseconds, at least
    QTest::addColumn<double>("longestShortestFrame");
    QTest::addColumn<double>("pixelRatio");
    // 1000 / fps - 2 milliseconds between drawn frames.
    QTest::newRow("defaults: 30 fps, full scale, 2d") << "{}" << 31.2 << 200.0 << 1.0;
    QTest::newRow("fps 1 runs at 10") << "{ fps: 1 }" << 97.9 << 500.0 << 1.0;
    QTest::newRow("fps 100 runs at 60") << "{ fps: 100 }" << 14.5 << 200.0 << 1.0;
    QTest::newRow("scale 0.1 is 0.25") << "{ scale: 0.1 }" << 31.2 << 200.0 << 0.25;
    QTest::newRow("scale 3 is 1") << "{ scale: 3, mode: '2d' }" << 31.2 << 200.0 << 1.0;
    QTest::newRow("scale 0.5 stays") << "{ scale: 0.5 }" << 31.2 << 200.0 << 0.5;
}

void CustomEffectViewTest::clampsFrameRateAndScale() {
    QFETCH(QString, settings);
    QFETCH(double, shortestFrame);
    QFETCH(double, longestShortestFrame);
    QFETCH(double, pixelRatio);
    EffectRun run(EffectRun::fixture(QStringLiteral("clamps.js"), {{QStringLiteral("SETTINGS"), settings}}));
    QTRY_VERIFY_WITH_TIMEOUT(run.evaluate(QStringLiteral("window.frames.length")).toInt() >= 12, 15000);
    const double shortest =
        run.evaluate(
               QStringLiteral("Math.min(...window.frames.slice(1).map((t, i) => t - window.frames[i]))"))
            .toDouble();
    QVERIFY2(shortest >= shortestFrame && shortest < longestShortestFrame,
             qPrintable(QString::number(shortest)));
    QCOMPARE(run.evaluate(QStringLiteral("window.pixelRatio")).toDouble(), pixelRatio);
    QCOMPARE(run.evaluate(QStringLiteral("window.kind")).toString(),
             QStringLiteral("CanvasRenderingContext2D"));
    QVERIFY(run.failures().isEmpty());
}

void CustomEffectViewTest::buildsTheFrameState() {
    EffectRun run(EffectRun::fixture(QStringLiteral("frame-state.js")), EffectRun::warning(60.0));
    QTRY_VERIFY_WITH_TIMEOUT(!run.failures().isEmpty(), 10000);
    QCOMPARE(run.failures().constFirst(),
             QStringLiteral(
                 "draw failed: {\"progress\":0.5,\"secondsLeft\":60,\"critical\":false,\"intensity\":1,"
                 "\"css\":\"rgb(255, 149, 0)\",\"dtCapped\":true,\"size\":[400,300,400,300,1]} (line 7)"));
}

void CustomEffectViewTest::updateReachesThePage() {
    EffectRun run(EffectRun::fixture(QStringLiteral("update.js")));
    QTRY_VERIFY_WITH_TIMEOUT(run.view().isReady(), 10000);
    QTest::qWait(1000);
    QVERIFY(run.failures().isEmpty());
    run.view().update(EffectRun::critical(0.55, QColor(255, 0, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(!run.failures().isEmpty(), 5000);
    // t went on and setup's data survived: the page was not reloaded.
    QCOMPARE(run.failures(),
             QStringList{QStringLiteral(
                 "draw failed: critical 1 0.55 rgb(255, 0, 0) rgba(255, 0, 0, 0.5) t true data 0 (line 8)")});
}
void CustomEffectViewTest::updateWhileLoadingIsKept() {
    EffectRun run(EffectRun::fixture(QStringLiteral("fails-when-critical.js")));
    run.view().update(EffectRun::critical(1.0, QColor(255, 0, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(!run.failures().isEmpty(), 10000);
    QCOMPARE(run.failures(), QStringList{QStringLiteral("draw failed: critical in rgb(255, 0, 0) (line 5)")});
}

void CustomEffectViewTest::consoleWritesOneLineWithoutControls() {
    EffectRun run(EffectRun::fixture(QStringLiteral("glow-2d.js")));
    QTRY_VERIFY_WITH_TIMEOUT(run.view().isReady(), 10000);
    consoleLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepConsoleLines);
    run.evaluate(QStringLiteral("console.error('\\u001b]0;forged\\u0007 title\\nWendrel: forged line')"));
    const bool written = QTest::qWaitFor([] { return !consoleLines.isEmpty(); }, 5000);
    qInstallMessageHandler(previous);
    QVERIFY(written);
    QCOMPARE(consoleLines.size(), 1);
    const QString line = consoleLines.constFirst();
    QVERIFY2(line.contains(QStringLiteral("Wendrel: forged line")), qPrintable(line));
    for (const QChar control : {QChar(0x1b), QChar(0x07), QChar(u'\n')}) {
        QVERIFY2(!line.contains(control), qPrintable(line));
    }
}

void CustomEffectViewTest::dialogsAreAnsweredWithoutShowingAny() {
    const QWidgetList before = QApplication::topLevelWidgets();
    EffectRun run(EffectRun::fixture(QStringLiteral("dialogs.js")));
    // Answered at once: the page starts and draws as if it had asked nothing.
    QTRY_VERIFY_WITH_TIMEOUT(run.view().isReady(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(run.evaluate(QStringLiteral("window.drawn")).toInt() > 10, 5000);
    QCOMPARE(run.evaluate(QStringLiteral("window.answers.join()")).toString(),
             QStringLiteral("undefined,false,null,undefined,false,null"));
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QVERIFY2(before.contains(widget) || widget == &run.view() || !widget->isVisible(),
                 qPrintable(widget->metaObject()->className()));
    }
    // Past the start watchdog's limit: nothing waits, nothing fails.
    QTest::qWait(static_cast<int>(CustomEffectView::startLimit * 1000) + 1000);
    QVERIFY(run.failures().isEmpty());
    QVERIFY(run.view().isReady());
}

// Timings count from a running engine, not from its start.
void CustomEffectViewTest::initTestCase() {
    EffectRun::warmUp();
}

QTEST_MAIN(CustomEffectViewTest)
#include "tst_customeffectview.moc"
