// How long a custom effect page takes from creating its view to "ready", and how much memory the first
// and a second effect page add to the process tree (this process and the web engine's helpers).
//
// Run it under a display with OpenGL for the 3D row, for example:
//   QTWEBENGINE_CHROMIUM_FLAGS=--ignore-gpu-blocklist tests/support/with-xvfb
//   build/release/bench/bench_customeffect_startup
#include "EventLoopWait.h"
#include "ProcessTree.h"
#include "customeffects/CustomEffect.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/EffectExamples.h"
#include "effecthost/CustomEffectView.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

CustomEffectState warningState() {
    const Instant now = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    return CustomEffectState{false, now + 60.0, 120.0, QColor(255, 149, 0), 1.0};
}

// Proportional set size of a process and all its descendants, in MiB.
double processTreeMiB(const QString& pid) {
    double kib = ProcessTree::pssKiB(pid);
    for (const QString& child : ProcessTree::descendants(pid)) {
        kib += ProcessTree::pssKiB(child);
    }
    return kib / 1024.0;
}

struct Started {
    std::unique_ptr<CustomEffectView> view;
    double seconds = -1.0; // to "ready"; negative when it failed or timed out
    QString failure;
};

Started start(CustomEffectStore& effects, const QString& id, const QString& source) {
    Started started;
    QElapsedTimer timer;
    timer.start();
    started.view =
        std::make_unique<CustomEffectView>(CustomEffect::fromSource(id, source), warningState(), &effects,
                                           [&started](const QString& m) { started.failure = m; });
    static const int width =
        qEnvironmentVariableIntValue("BENCH_WIDTH") > 0 ? qEnvironmentVariableIntValue("BENCH_WIDTH") : 1280;
    started.view->resize(width, width * 9 / 16);
    started.view->show();
    if (EventLoopWait::until([&] { return started.view->isReady() || started.view->hasFailed(); }, 20000) &&
        started.view->isReady()) {
        started.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }
    // The failure callback arrives through the event loop.
    EventLoopWait::until([&] { return !started.view->hasFailed() || !started.failure.isEmpty(); }, 1000);
    return started;
}

void row(const char* what, const Started& started) {
    if (started.seconds < 0) {
        std::printf("| %-34s | %-22s |\n", what, qPrintable(QStringLiteral("failed: ") + started.failure));
    } else {
        std::printf("| %-34s | %18.0f ms |\n", what, started.seconds * 1000.0);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The pages report "ready" through the program's effects store, as in the tray program.
    QTemporaryDir effectsFolder;
    CustomEffectStore effects(effectsFolder.path());
    const QString self = QString::number(QCoreApplication::applicationPid());
    const double before = processTreeMiB(self);

    std::printf("| %-34s | %21s |\n|%s|%s|\n", "Creating the view to \"ready\"", "time",
                "------------------------------------", "------------------------");
    Started first = start(effects, QStringLiteral("glow"), EffectExamples::hazardTape());
    EventLoopWait::runFor(1500);
    const double withOne = processTreeMiB(self);
    Started second = start(effects, QStringLiteral("glow-2"), EffectExamples::hazardTape());
    EventLoopWait::runFor(1500);
    const double withTwo = processTreeMiB(self);
    row("2D hazard tape, first page", first);
    row("2D hazard tape, second page", second);
    second.view.reset();
    // Later pages, one at a time, while the first keeps running.
    std::vector<double> warm;
    QString lastFailure;
    for (int i = 0; i < 5; ++i) {
        Started again = start(effects, QStringLiteral("tape-again"), EffectExamples::hazardTape());
        if (again.seconds >= 0) {
            warm.push_back(again.seconds);
        } else {
            lastFailure = again.failure;
        }
    }
    std::sort(warm.begin(), warm.end());
    Started median;
    median.seconds = warm.empty() ? -1.0 : warm[warm.size() / 2];
    median.failure = lastFailure;
    row("2D hazard tape, median of 5 more", median);
    std::printf("| %-34s | %21zu |\n", "  of which failed", 5 - warm.size());
    row("3D siren, first 3D page", start(effects, QStringLiteral("cube"), EffectExamples::siren3D()));
    row("3D siren, again", start(effects, QStringLiteral("cube-2"), EffectExamples::siren3D()));

    std::printf("\n| %-34s | %21s |\n|%s|%s|\n", "Memory of the process tree (PSS)", "MiB",
                "------------------------------------", "------------------------");
    std::printf("| %-34s | %21.1f |\n", "before any page", before);
    std::printf("| %-34s | %21.1f |\n", "added by the first page", withOne - before);
    std::printf("| %-34s | %21.1f |\n", "added by a second page", withTwo - withOne);
    first.view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
