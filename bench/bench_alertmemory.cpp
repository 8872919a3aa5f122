// Memory over an hour of alerts that switch effect every minute. Each simulated minute shows the next
// effect of a list that mixes the built-in effects with three script effects (two of every three
// minutes are scripts): the warning for 30 seconds, the critical stage for 20, then nothing for 10.
// The overlay is the tray program's (ScreenOverlay over the program's settings, services, clock, timers and
// effects store) and the minutes are driven by the simulated clock, while every stage also runs for real
// on the event loop, long enough for the effect to draw frames. Prints, after the first minute and after
// every tenth, the memory of this process and of its helper processes (the effects process and its web
// engine's), and the live objects and windows.
//
// Offscreen the web engine has no WebGL, so the 3D siren fails to start every time and the edge glow
// takes its place: the run goes through a failing script's road as well.
//
// The goal: nothing grows after the first minute. Differences under 2 MiB over the 59 later minutes are
// noise (the allocator's free lists, the engine's caches warming up); a leak of windows or pages shows
// as tens of MiB, and as objects or windows that stay.
//
// Run it from a release build; it takes about six minutes and needs no display:
//   build/release/bench/bench_alertmemory
// It runs itself twice, on Qt's offscreen platform with one and with two screens (a screen configuration
// file). BENCH_STAGE_MS sets the real time per 10 simulated seconds (default 400);
// BENCH_MINUTES the length of the run (default 60); `--screens N` runs one configuration only.
#include "EventLoopWait.h"
#include "ProcessTree.h"
#include "alerts/AlertEffect.h"
#include "alerts/ui/AlertEffectView.h"
#include "app/Application.h"
#include "app/ApplicationParts.h"
#include "common/Colors.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "customeffects/EffectChoice.h"
#include "customeffects/EffectExamples.h"
#include "overlay/ui/ScreenOverlay.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <vector>

// Qt's hooks for debugging tools (the table GammaRay uses): a call on every QObject made and destroyed.
extern Q_DECL_IMPORT quintptr qtHookData[];

namespace {

// Indices into qtHookData, from Qt's private qhooks_p.h.
constexpr int hookDataSize = 1;
constexpr int addQObjectHook = 3;
constexpr int removeQObjectHook = 4;

std::atomic<long> liveObjects{0};

void objectAdded(QObject*) {
    ++liveObjects;
}

void objectRemoved(QObject*) {
    --liveObjects;
}

void countObjects() {
    if (qtHookData[hookDataSize] > removeQObjectHook) {
        qtHookData[addQObjectHook] = reinterpret_cast<quintptr>(&objectAdded);
        qtHookData[removeQObjectHook] = reinterpret_cast<quintptr>(&objectRemoved);
    }
}

int stageMilliseconds() {
    const int value = qEnvironmentVariableIntValue("BENCH_STAGE_MS");
    return value > 0 ? value : 400;
}

int minutes() {
    const int value = qEnvironmentVariableIntValue("BENCH_MINUTES");
    return value > 0 ? value : 60;
}

struct Sample {
    int minute = 0;
    double rssMiB = 0.0;
    double pssMiB = 0.0;
    double anonymousMiB = 0.0;
    double mallocMiB = 0.0;
    double helpersMiB = 0.0;
    int helpers = 0;
    long objects = 0;
    qsizetype windows = 0;
    qsizetype widgets = 0;
};

Sample sample(int minute) {
    Sample s;
    s.minute = minute;
    const QString self = QString::number(QCoreApplication::applicationPid());
    s.rssMiB = ProcessTree::kibibytes(self, QStringLiteral("status"), "VmRSS:") / 1024.0;
    s.pssMiB = ProcessTree::pssKiB(self) / 1024.0;
    s.anonymousMiB = ProcessTree::kibibytes(self, QStringLiteral("smaps_rollup"), "Anonymous:") / 1024.0;
    // What the program holds through malloc, without what the allocator keeps free for later.
    const struct mallinfo2 heap = mallinfo2();
    s.mallocMiB = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
    // The effects process with its web engine's zygotes, GPU process and page renderers.
    double helpersKiB = 0.0;
    const QStringList helpers = ProcessTree::descendants(self);
    for (const QString& helper : helpers) {
        helpersKiB += ProcessTree::pssKiB(helper);
    }
    s.helpersMiB = helpersKiB / 1024.0;
    s.helpers = static_cast<int>(helpers.size());
    s.objects = liveObjects.load();
    s.windows = QGuiApplication::allWindows().size();
    s.widgets = QApplication::allWidgets().size();
    return s;
}

struct PlannedEffect {
    QString label;
    EffectChoice choice;
};

// The three scripts in turn on two minutes of every three, the built-in effects in catalogue order on the
// third: every minute changes the effect, from script to script, script to built-in and built-in to
// script. The first minute starts the web engine.
std::vector<PlannedEffect> plan(int count) {
    const std::vector<PlannedEffect> scripts = {
        {QStringLiteral("script: hazard tape"),
         EffectChoice::custom(
             CustomEffect::fromSource(QStringLiteral("hazard-tape-script"), EffectExamples::hazardTape()))},
        {QStringLiteral("script: glow"),
         EffectChoice::custom(CustomEffect::fromSource(
             QStringLiteral("glow-2d"), Fixtures::text(QStringLiteral("effects/glow-2d.js"))))},
        {QStringLiteral("script: 3D siren"), EffectChoice::custom(CustomEffect::fromSource(
                                                 QStringLiteral("siren-3d"), EffectExamples::siren3D()))},
    };
    const auto builtIns = AlertEffects::concrete();
    std::vector<PlannedEffect> list;
    for (int minute = 0; minute < count; ++minute) {
        if (minute % 3 == 2) {
            const AlertEffect effect = builtIns[static_cast<size_t>(minute / 3) % builtIns.size()];
            list.push_back({AlertEffects::name(effect), EffectChoice::native(effect)});
        } else {
            list.push_back(scripts[static_cast<size_t>(minute - minute / 3) % scripts.size()]);
        }
    }
    return list;
}

// What the effects did on screen over the run.
struct Drawing {
    long builtInFrames = 0;
    int scriptStages = 0;
    int scriptStagesDrawn = 0;
    QStringList failures;
};

// Counts the frames of the built-in effect windows on screen, each window once.
class FrameCounter {
public:
    explicit FrameCounter(long& frames)
        : frames_(frames) {}

    void watch(const QList<QWindow*>& windows) {
        for (QWindow* window : windows) {
            auto* view = qobject_cast<AlertEffectView*>(window);
            if (view != nullptr && !watched_.contains(view)) {
                watched_.insert(view);
                QObject::connect(view, &AlertEffectView::frameDrawn, view, [this] { ++frames_; });
            }
        }
    }
    void forget() { watched_.clear(); }

private:
    long& frames_;
    QSet<QObject*> watched_;
};

void printGrowth(const Sample& from, const Sample& to) {
    std::printf("From minute %d to %d: RSS %+.1f MiB, PSS %+.1f MiB, anon %+.1f MiB, malloc %+.1f MiB, "
                "helpers %+.1f MiB, objects %+ld, windows %+lld\n",
                from.minute, to.minute, to.rssMiB - from.rssMiB, to.pssMiB - from.pssMiB,
                to.anonymousMiB - from.anonymousMiB, to.mallocMiB - from.mallocMiB,
                to.helpersMiB - from.helpersMiB, to.objects - from.objects,
                static_cast<long long>(to.windows - from.windows));
}

void printTable(int screens, const std::vector<PlannedEffect>& plannedEffects,
                const std::vector<Sample>& samples, const Drawing& drawing) {
    std::printf("\n%d screen%s (%s), %d minutes\n", screens, screens == 1 ? "" : "s",
                qPrintable(QGuiApplication::platformName()), samples.empty() ? 0 : samples.back().minute);
    QStringList firstMinutes;
    for (const PlannedEffect& effect : plannedEffects) {
        firstMinutes.append(effect.label);
        if (firstMinutes.size() == 6) {
            break;
        }
    }
    std::printf("Effects by minute: %s, ...\n\n", qPrintable(firstMinutes.join(QStringLiteral(", "))));
    std::printf("| %6s | %8s | %8s | %8s | %10s | %11s | %7s | %7s | %7s | %7s |\n", "minute", "RSS MiB",
                "PSS MiB", "anon MiB", "malloc MiB", "helpers MiB", "helpers", "objects", "windows",
                "widgets");
    std::printf(
        "|--------|----------|----------|----------|------------|-------------|---------|---------|---------|"
        "---------|\n");
    for (const Sample& s : samples) {
        std::printf("| %6d | %8.1f | %8.1f | %8.1f | %10.1f | %11.1f | %7d | %7ld | %7lld | %7lld |\n",
                    s.minute, s.rssMiB, s.pssMiB, s.anonymousMiB, s.mallocMiB, s.helpersMiB, s.helpers,
                    s.objects, static_cast<long long>(s.windows), static_cast<long long>(s.widgets));
    }
    std::printf(
        "\nanon: the process's private memory; malloc: what it holds through malloc, without what the "
        "allocator keeps\nfree; helpers: PSS of the web engine's processes. PSS shares the pages of "
        "libraries "
        "among every\nprocess that maps them, on the whole machine, so it moves with other programs; RSS and "
        "anon do not.\nGoal: no growth after minute 1; under 2 MiB is noise.\n");
    if (samples.size() > 1) {
        printGrowth(samples.front(), samples.back());
    }
    if (samples.size() > 2) {
        printGrowth(samples[1], samples.back());
    }
    std::printf("Built-in effect frames drawn: %ld; script stages running in the effects process: %d of %d\n",
                drawing.builtInFrames, drawing.scriptStagesDrawn, drawing.scriptStages);
    QMap<QString, int> failures;
    for (const QString& failure : drawing.failures) {
        ++failures[failure];
    }
    for (auto it = failures.cbegin(); it != failures.cend(); ++it) {
        std::printf("Script failed %d times, fell back to the edge glow: %s\n", it.value(),
                    qPrintable(it.key()));
    }
    std::fflush(stdout);
}

int runHour(int& argc, char** argv, int screens) {
    QApplication application(argc, argv);
    if (QGuiApplication::screens().size() != screens) {
        std::fprintf(stderr, "Expected %d screens, the platform gives %lld\n", screens,
                     static_cast<long long>(QGuiApplication::screens().size()));
        return 1;
    }
    QTemporaryDir folder;
    const Instant start = SystemClock().now();
    auto clock = std::make_shared<SimulatedClock>(start);
    ApplicationParts parts = ApplicationParts::demo(folder.path(), start);
    parts.clock = [clock] { return clock; };
    parts.timers = [clock] { return clock; };
    Application app(std::move(parts));
    // As the tray program makes it, with the store the script views record their failures in.
    auto overlay = std::make_unique<ScreenOverlay>(app.settings(), app.services(), app.clock(), app.timers(),
                                                   app.customEffects());

    const int count = minutes();
    const std::vector<PlannedEffect> effects = plan(count);
    Drawing drawing;
    FrameCounter frames(drawing.builtInFrames);
    const auto onFailure = [&drawing](const QString& message) { drawing.failures.append(message); };

    // Each minute on the simulated clock: the warning counting down to a start 30 seconds ahead, the
    // critical stage from the start, and nothing in the last 10 seconds.
    std::vector<std::unique_ptr<Timer>> schedule;
    for (int minute = 0; minute < count; ++minute) {
        const double at = 60.0 * minute;
        const EffectChoice choice = effects[static_cast<size_t>(minute)].choice;
        const Instant target = start + at + 30.0;
        schedule.push_back(app.timers().after(at, [&, choice, target] {
            overlay->show(choice, SystemColors::orange(), false, target, 120.0, 1.0, onFailure);
        }));
        schedule.push_back(app.timers().after(at + 30.0, [&, choice, target] {
            overlay->show(choice, SystemColors::red(), true, target, 120.0, 1.0, onFailure);
        }));
        schedule.push_back(app.timers().after(at + 50.0, [&] { overlay->hide(); }));
    }

    std::vector<Sample> samples;
    const int stage = stageMilliseconds();
    for (int minute = 0; minute < count; ++minute) {
        for (int step = 0; step < 6; ++step) {
            const Instant now = start + 60.0 * minute + 10.0 * step;
            clock->advanceTo(now);
            if (!overlay->scriptScreens().isEmpty()) {
                // A script starts within six seconds or falls back; either way it then runs its stage.
                EventLoopWait::until(
                    [&] { return overlay->scriptHost().isReady() || overlay->scriptScreens().isEmpty(); },
                    8000);
            }
            frames.watch(overlay->windows());
            EventLoopWait::runFor(stage);
            if (step == 4 && !overlay->scriptScreens().isEmpty()) {
                // The last step of the critical stage: the script has run both stages by now.
                ++drawing.scriptStages;
                if (overlay->scriptHost().isReady()) {
                    ++drawing.scriptStagesDrawn;
                }
            }
        }
        frames.forget();
        // The quiet end of the minute, when the overlay has been down for a while.
        clock->advanceTo(start + 60.0 * minute + 59.0);
        EventLoopWait::runFor(stage);
        const int done = minute + 1;
        if (done == 1 || done % 10 == 0 || done == count) {
            samples.push_back(sample(done));
            std::fprintf(stderr, "minute %d of %d\n", done, count);
        }
    }
    overlay.reset();
    printTable(screens, effects, samples, drawing);
    return 0;
}

// The offscreen platform with `screens` screens side by side, described in a file in `folder`.
QString screenConfiguration(const QString& folder, int screens) {
    QString list;
    for (int i = 0; i < screens; ++i) {
        list += QStringLiteral(R"(%1{"name": "screen%2", "x": %3, "y": 0, "width": 1920, "height": 1080,)"
                               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                    .arg(i == 0 ? QString() : QStringLiteral(", "))
                    .arg(i + 1)
                    .arg(1920 * i);
    }
    const QString path = folder + QStringLiteral("/screens-%1.json").arg(screens);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral(R"({"windowFrameMargins": false, "screens": [%1]})").arg(list).toUtf8());
    }
    return path;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && qstrcmp(argv[1], "--screens") == 0) {
        const int screens = QByteArray(argv[2]).toInt();
        const QTemporaryDir folder;
        qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1")
                                       .arg(screenConfiguration(folder.path(), screens))
                                       .toUtf8());
        // The web engine's sandbox does not start as root.
        if (geteuid() == 0) {
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        }
        countObjects();
        return runHour(argc, argv, screens);
    }
    // One process per screen configuration: the platform is chosen once per process.
    const QCoreApplication application(argc, argv);
    int result = 0;
    for (const char* screens : {"1", "2"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--screens"), QString::fromLatin1(screens)});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            std::fprintf(stderr, "The run with %s screen(s) failed\n", screens);
            result = 1;
        }
    }
    return result;
}
