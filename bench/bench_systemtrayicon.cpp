// The tray icon's spin: a new beacon image thirty times a second for as long as an alert lasts. Prints
// the processor time one second of spinning costs, as a share of one core, and how much the process
// grows over a minute of spinning. Runs offscreen unless a display is given (then the tray, if any,
// repaints the icon too).
#include "common/Colors.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "common/TimerSource.h"
#include "tray/SystemTrayIcon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Resident memory in kilobytes, from /proc.
long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

void printRow(const char* what, double seconds, double processor) {
    std::printf("%-44s %10.2f ms %9.2f %%\n", what, processor * 1000 / seconds, processor / seconds * 100);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    MemorySettings settings;
    settings.registerDefaults(SettingsKeys::registeredDefaults());
    std::printf("Tray icon spin on %s, goal: at most 3 %% of one core\n\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-44s %13s %11s\n", "", "per second", "of a core");

    {
        // The frames alone, as fast as they come: 20 simulated seconds.
        SimulatedClock clock(Instant::fromSecondsSince1970(1765879200.0));
        SystemTrayIcon item(clock, settings, {});
        item.startSpinning(SystemColors::yellow());
        constexpr double seconds = 20;
        const double before = processorSeconds();
        clock.advanceTo(clock.now() + seconds);
        printRow("frames (image, icon, tray), simulated clock", seconds, processorSeconds() - before);
    }
    {
        // The program's own timers, in real time: 3 seconds of the event loop.
        EventLoopTimers timers;
        SystemTrayIcon item(timers, settings, {});
        item.startSpinning(SystemColors::red());
        const double before = processorSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        printRow("spinning on the event loop, 3 s of real time", wall.elapsed() / 1000.0,
                 processorSeconds() - before);
    }
    {
        // A minute of frames: the process must not grow with them.
        SimulatedClock clock(Instant::fromSecondsSince1970(1765879200.0));
        SystemTrayIcon item(clock, settings, {});
        item.startSpinning(SystemColors::yellow());
        clock.advanceTo(clock.now() + 5);
        const long before = residentKilobytes();
        clock.advanceTo(clock.now() + 60);
        const long after = residentKilobytes();
        std::printf("\nresident memory over a minute of spinning (1800 frames): %ld KB -> %ld KB (%+ld KB)\n",
                    before, after, after - before);
    }
    return 0;
}
