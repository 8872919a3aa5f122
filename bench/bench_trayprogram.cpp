// The tray program's own cost on an X11 desktop of the benchmark's own (Xvfb, openbox, trayer, xcompmgr):
// its resident memory idle and during a built-in alert, on one and on two screens, and its processor time
// over a minute of each. The program is the built wendrel, started as a user starts it, over a calendar
// file with one meeting that comes once the idle minute is over: first it idles (the tray icon, nothing else
// on screen), then the warning comes (the edge glow over every screen, the panel open by itself, the icon
// spinning) and the minute of alert is taken from its fifth second on.
//
// Memory counts the tray program's process; processes it started (helpers) are listed on their own.
// The X server's processor time over the same minute is shown beside it: drawing that the program hands to
// the server is paid there.
//
// Run it from a release build; both configurations take about six minutes:
//   build/release/bench/bench_trayprogram [--screens N]
// `taskset -c 0,1 bench_trayprogram` puts the desktop and the program on two cores. BENCH_SECONDS sets the
// length of each measured stretch (default 60); BENCH_WENDREL another wendrel executable to measure (an
// older build, to compare).
#include "EventLoopWait.h"
#include "ProcessTree.h"
#include "XDesktop.h"
#include "support/PrivateBus.h"
#include "support/WendrelProcess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <sched.h>
#include <vector>

namespace {

// From the start to the idle minute: the program reads its calendar and settles.
constexpr int settleSeconds = 15;
// From the warning to the measured minute: the overlay fades in and the panel opens.
constexpr int alertSettleSeconds = 5;
// The warning comes this long before a meeting.
constexpr int warningLeadSeconds = 120;

int measuredSeconds() {
    const int value = qEnvironmentVariableIntValue("BENCH_SECONDS");
    return value > 0 ? value : 60;
}

int cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
}

struct Memory {
    double rssMiB = 0;
    double anonymousMiB = 0;
    double fileMiB = 0;
};

Memory memory(const QString& pid) {
    const QString status = QStringLiteral("status");
    return Memory{
        ProcessTree::kibibytes(pid, status, "VmRSS:") / 1024.0,
        ProcessTree::kibibytes(pid, status, "RssAnon:") / 1024.0,
        (ProcessTree::kibibytes(pid, status, "RssFile:") + ProcessTree::kibibytes(pid, status, "RssShmem:")) /
            1024.0};
}

struct Helper {
    QString pid;
    QString name;
    double rssMiB = 0;
    double cpuSeconds = 0;
};

// One measured stretch: memory at its end and its highest, processor time over it.
struct Stretch {
    QString label;
    int seconds = 0;
    Memory end;
    double peakRssMiB = 0;
    double cpuSeconds = 0;
    double serverCpuSeconds = 0;
    int windows = 0;
    std::vector<Helper> helpers;

    double percentOfCore() const { return seconds > 0 ? 100.0 * cpuSeconds / seconds : 0; }
    double serverPercent() const { return seconds > 0 ? 100.0 * serverCpuSeconds / seconds : 0; }
};

std::vector<Helper> helpers(const QString& pid) {
    std::vector<Helper> found;
    for (const QString& child : ProcessTree::descendants(pid)) {
        found.push_back(
            Helper{child, ProcessTree::name(child), memory(child).rssMiB, ProcessTree::cpuSeconds(child)});
    }
    return found;
}

// The windows of the process that are mapped on screen: the tray icon, the panel, the overlay's windows.
int visibleWindows(const XDesktop& desktop, const QString& pid) {
    const QString found = desktop.run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--pid"), pid, QStringLiteral("--name"), QString()});
    return static_cast<int>(found.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

Stretch measure(const QString& label, const XDesktop& desktop, const QString& pid, int seconds) {
    Stretch stretch;
    stretch.label = label;
    stretch.seconds = seconds;
    const QString server = QString::number(desktop.serverPid());
    const double cpuBefore = ProcessTree::cpuSeconds(pid);
    const double serverBefore = ProcessTree::cpuSeconds(server);
    QElapsedTimer clock;
    clock.start();
    for (int second = 0; second < seconds; ++second) {
        EventLoopWait::runFor(static_cast<int>(std::max<qint64>(0, (second + 1) * 1000 - clock.elapsed())));
        stretch.peakRssMiB = std::max(stretch.peakRssMiB, memory(pid).rssMiB);
    }
    stretch.cpuSeconds = ProcessTree::cpuSeconds(pid) - cpuBefore;
    stretch.serverCpuSeconds = ProcessTree::cpuSeconds(server) - serverBefore;
    stretch.end = memory(pid);
    stretch.windows = visibleWindows(desktop, pid);
    stretch.helpers = helpers(pid);
    return stretch;
}

QString icsTime(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

bool writeCalendar(const QString& path, const QDateTime& meetingStart) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QString text = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel//bench//EN\r\n"
                                        "BEGIN:VEVENT\r\nUID:bench-meeting\r\nDTSTAMP:%1\r\nDTSTART:%2\r\n"
                                        "DTEND:%3\r\nSUMMARY:Design review\r\n"
                                        "LOCATION:https://us02web.zoom.us/j/81234567890\r\n"
                                        "END:VEVENT\r\nEND:VCALENDAR\r\n")
                             .arg(icsTime(QDateTime::currentDateTimeUtc()), icsTime(meetingStart),
                                  icsTime(meetingStart.addSecs(30 * 60)));
    return file.write(text.toUtf8()) > 0;
}

struct Run {
    int screens = 0;
    std::optional<Stretch> idle;
    std::optional<Stretch> alert;
};

void printStretches(const Run& run) {
    std::printf(
        "\nThe tray program, %d screen%s of 1920 x 1080 (Xvfb, openbox, trayer, xcompmgr), %d core%s\n\n",
        run.screens, run.screens == 1 ? "" : "s", cores(), cores() == 1 ? "" : "s");
    std::printf("| %-44s | %7s | %8s | %8s | %8s | %6s | %9s | %8s | %7s |\n", "Stretch", "RSS MiB",
                "anon MiB", "file MiB", "peak MiB", "CPU s", "% of core", "X server", "windows");
    std::printf("|----------------------------------------------|---------|----------|----------|----------|"
                "--------|-----------|----------|---------|\n");
    for (const std::optional<Stretch>& stretch : {run.idle, run.alert}) {
        if (!stretch) {
            continue;
        }
        std::printf("| %-44s | %7.1f | %8.1f | %8.1f | %8.1f | %6.2f | %8.1f%% | %7.1f%% | %7d |\n",
                    qPrintable(QStringLiteral("%1, %2 s").arg(stretch->label).arg(stretch->seconds)),
                    stretch->end.rssMiB, stretch->end.anonymousMiB, stretch->end.fileMiB, stretch->peakRssMiB,
                    stretch->cpuSeconds, stretch->percentOfCore(), stretch->serverPercent(),
                    stretch->windows);
    }
    std::printf("\nRSS, anon and file at the stretch's end (file: mapped files and shared memory); peak: the "
                "highest RSS,\nread every second; X server: its processor time over the same stretch; "
                "windows: the program's mapped windows.\n");
    for (const std::optional<Stretch>& stretch : {run.idle, run.alert}) {
        if (!stretch) {
            continue;
        }
        if (stretch->helpers.empty()) {
            std::printf("Helper processes (%s): none\n", qPrintable(stretch->label));
        }
        for (const Helper& helper : stretch->helpers) {
            std::printf("Helper process (%s): %s (%s), RSS %.1f MiB, CPU %.2f s so far\n",
                        qPrintable(stretch->label), qPrintable(helper.name), qPrintable(helper.pid),
                        helper.rssMiB, helper.cpuSeconds);
        }
    }
    std::fflush(stdout);
}

void printSummary(const std::vector<Run>& runs) {
    std::printf("\nSummary, %d core%s\n\n| %-36s |", cores(), cores() == 1 ? "" : "s", "Measure");
    for (const Run& run : runs) {
        std::printf(" %9d screen%s |", run.screens, run.screens == 1 ? " " : "s");
    }
    std::printf("\n|--------------------------------------|");
    for (size_t index = 0; index < runs.size(); ++index) {
        std::printf("------------------|");
    }
    const auto row = [&runs](const char* measure, auto value) {
        std::printf("\n| %-36s |", measure);
        for (const Run& run : runs) {
            std::printf(" %16s |", qPrintable(value(run)));
        }
    };
    const auto number = [](double value, int decimals) { return QString::number(value, 'f', decimals); };
    row("RSS idle, MiB",
        [&](const Run& run) { return run.idle ? number(run.idle->end.rssMiB, 1) : QString(); });
    row("RSS during the alert, MiB",
        [&](const Run& run) { return run.alert ? number(run.alert->end.rssMiB, 1) : QString(); });
    row("CPU during the alert, % of a core",
        [&](const Run& run) { return run.alert ? number(run.alert->percentOfCore(), 1) : QString(); });
    row("CPU idle, s per minute", [&](const Run& run) {
        return run.idle ? number(run.idle->cpuSeconds * 60.0 / run.idle->seconds, 2) : QString();
    });
    std::printf("\n");
    std::fflush(stdout);
}

// Runs the tray program on its own desktop with `screens` screens through an idle and an alert stretch.
std::optional<Run> runProgram(int screens) {
    XDesktop desktop(screens);
    if (!desktop.isRunning()) {
        std::fprintf(stderr, "bench_trayprogram: %s\n", qPrintable(desktop.errorText()));
        return std::nullopt;
    }
    PrivateBus session;
    PrivateBus system;
    QTemporaryDir home;
    if (!session.isRunning() || !system.isRunning() || !home.isValid()) {
        std::fprintf(stderr, "bench_trayprogram: no private buses: %s\n", qPrintable(session.errorText()));
        return std::nullopt;
    }
    const int seconds = measuredSeconds();
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const QDateTime warning = started.addSecs(settleSeconds + seconds + 2);
    const QString calendar = home.filePath(QStringLiteral("meeting.ics"));
    QDir().mkpath(home.filePath(QStringLiteral("config/Wendrel")));
    if (!writeCalendar(calendar, warning.addSecs(warningLeadSeconds))) {
        std::fprintf(stderr, "bench_trayprogram: cannot write the calendar\n");
        return std::nullopt;
    }
    {
        QSettings settings(home.filePath(QStringLiteral("config/Wendrel/Wendrel.conf")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("onboardingDone"), true);
        settings.setValue(QStringLiteral("calendarAccessGranted"), true);
        settings.setValue(QStringLiteral("desktopCalendars"), false);
        settings.setValue(QStringLiteral("calendarSources"), QStringList{calendar});
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), desktop.display());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.address());
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), system.address());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    for (const char* variable : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_QUICK_BACKEND"}) {
        environment.remove(QString::fromLatin1(variable));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(home.filePath(QStringLiteral("wendrel.log")));
    program.start(qEnvironmentVariable("BENCH_WENDREL", wendrelExecutable()), {});
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "bench_trayprogram: wendrel did not start\n");
        return std::nullopt;
    }
    const QString pid = QString::number(program.processId());

    Run run;
    run.screens = screens;
    EventLoopWait::runFor(settleSeconds * 1000);
    run.idle = measure(QStringLiteral("idle"), desktop, pid, seconds);
    EventLoopWait::runFor(static_cast<int>(
        std::max<qint64>(0, QDateTime::currentDateTimeUtc().msecsTo(warning) + alertSettleSeconds * 1000)));
    run.alert = measure(QStringLiteral("alert: edge glow, panel, icon spin"), desktop, pid, seconds);

    const bool running = program.state() == QProcess::Running;
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    printStretches(run);
    // The panel and one overlay window per screen come with the alert.
    if (!running || run.alert->windows < run.idle->windows + screens + 1) {
        QFile log(home.filePath(QStringLiteral("wendrel.log")));
        log.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "bench_trayprogram: the alert did not show (%s); the program's log:\n%s\n",
                     running ? "too few windows" : "the program ended", log.readAll().constData());
        return std::nullopt;
    }
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype screensOption = arguments.indexOf(QStringLiteral("--screens"));
    const std::vector<int> configurations = screensOption > 0
                                                ? std::vector<int>{arguments.value(screensOption + 1).toInt()}
                                                : std::vector<int>{1, 2};
    std::vector<Run> runs;
    for (const int screens : configurations) {
        if (screens < 1 || screens > 4) {
            std::fprintf(stderr, "usage: bench_trayprogram [--screens 1-4]\n");
            return 2;
        }
        std::optional<Run> run = runProgram(screens);
        if (!run) {
            return 1;
        }
        runs.push_back(*run);
    }
    printSummary(runs);
    return 0;
}
