// The kill trial: is a file the program saves always whole when the program dies in the middle of the
// save? For each kind of file (the punctuality log of 50,000 records, the settings file with every key
// set, a custom effect of about 350 KB) it runs bench_killtrial_savehelper, which saves a new version of
// the file through the program's own save code, and sends it SIGKILL at a moment drawn uniformly over
// the measured length of one save. After each kill the file must be exactly the old or the new version
// and load through the program's load code with everything in it; files left beside it are counted.
//
//   cmake --preset release && cmake --build build/release --target bench_killtrial
//   build/release/bench/bench_killtrial [--trials 1000] [--seed N] [--kinds log,settings,effect]
//                                       [--folder DIR]
//
// It runs the helper from its own folder, so do not rebuild while it runs (or run copies of both). The
// log takes most of the time: about 1.4 s a trial on two shared cores (25 minutes for 1,000).
//
// Figures of 2026-12-16 (seed 20261216, RelWithDebInfo, ext4, 2 shared cores under load; the log in one
// run, settings and effect in another):
//   kind       trials  save ms  mid-save  after save   old   new  saved, old    damaged  leftover
//   log          1000   395.98       583         417   567   433           0          0         1
//   settings     1000    33.08       876         124   844   156           0          0         4
//   effect       1000    19.76       675         325   552   448           0          0         2
// The leftovers are ignored by every load: a whole new version under a temporary name (the save was
// killed between naming its file and moving it over the old one: log 1, effect 2), and lock files of the
// settings file (Wendrel.conf.lock and Wendrel.conf.lock.rmlock…) left by kills while the lock was held.
#include "TrialVersions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using TrialVersions::Found;
using TrialVersions::Kind;
using Clock = std::chrono::steady_clock;

constexpr int calibrationRuns = 15;

struct HelperRun {
    bool finished = false;  // the helper said the save returned
    bool killed = false;    // it died of the kill
    double saveSeconds = 0; // from "about to save" to "saved", when finished before any kill
};

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "bench_killtrial: %s\n", qPrintable(message));
    std::exit(1);
}

// Runs the helper for one save of `version`; kills it `killAfter` seconds after it starts the save, or
// lets it finish when there is no delay.
HelperRun runHelper(const QString& helper, Kind kind, const QString& folder, int version,
                    std::optional<double> killAfter) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        fail(QStringLiteral("pipe: %1").arg(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const QByteArray program = QFile::encodeName(helper);
    const QByteArray kindText = TrialVersions::kindName(kind).toUtf8();
    const QByteArray folderText = QFile::encodeName(folder);
    const QByteArray versionText = QByteArray::number(version);
    char* arguments[] = {const_cast<char*>(program.constData()), const_cast<char*>(kindText.constData()),
                         const_cast<char*>(folderText.constData()),
                         const_cast<char*>(versionText.constData()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        fail(QStringLiteral("cannot start %1").arg(helper));
    }

    char mark = 0;
    if (::read(pipeEnds[0], &mark, 1) != 1 || mark != 'R') {
        fail(QStringLiteral("the helper stopped before saving (%1, version %2)")
                 .arg(TrialVersions::kindName(kind))
                 .arg(version));
    }
    const Clock::time_point saveStart = Clock::now();
    HelperRun run;
    if (killAfter) {
        const Clock::time_point killAt = saveStart + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>(*killAfter));
        // Sleeping is coarse; the last two milliseconds are waited out by watching the clock.
        const auto sleepUntil = killAt - std::chrono::milliseconds(2);
        if (Clock::now() < sleepUntil) {
            std::this_thread::sleep_until(sleepUntil);
        }
        while (Clock::now() < killAt) {
        }
        ::kill(pid, SIGKILL);
    } else {
        if (::read(pipeEnds[0], &mark, 1) == 1 && mark == 'D') {
            run.finished = true;
            run.saveSeconds = std::chrono::duration<double>(Clock::now() - saveStart).count();
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (killAfter) {
        // The helper is gone, so this reads what it wrote and then the end.
        while (::read(pipeEnds[0], &mark, 1) == 1) {
            run.finished = run.finished || mark == 'D';
        }
    }
    ::close(pipeEnds[0]);
    if (!killAfter && !run.finished) {
        fail(QStringLiteral("a save without a kill did not succeed (%1)").arg(TrialVersions::kindName(kind)));
    }
    return run;
}

void putBack(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        fail(QStringLiteral("cannot put the base version back in %1").arg(path));
    }
}

// Files in the folder other than the saved one: temporary files, locks.
QStringList leftovers(const QString& folder, const QString& dataFile) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    names.removeAll(dataFile);
    return names;
}

QString fileSystemName(const QString& folder) {
    struct statfs info {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0) {
        return QStringLiteral("?");
    }
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:
        return QStringLiteral("ext4");
    case 0x01021994:
        return QStringLiteral("tmpfs");
    case 0x9123683E:
        return QStringLiteral("btrfs");
    case 0x58465342:
        return QStringLiteral("xfs");
    case 0x794C7630:
        return QStringLiteral("overlayfs");
    default:
        return QStringLiteral("0x%1").arg(static_cast<unsigned long>(info.f_type), 0, 16);
    }
}

struct KindFigures {
    Kind kind = Kind::log;
    int trials = 0;
    double medianSaveMs = 0;
    int killedMidSave = 0;
    int finishedBeforeKill = 0;
    int oldFound = 0;
    int newFound = 0;
    int damaged = 0;
    // The save returned, yet the file held the old version: a save lost without a kill in it.
    int savedButOld = 0;
    int leftoverMost = 0;
    int leftoverAtEnd = 0;
    QStringList leftoverNames;
};

KindFigures runKind(const QString& helper, Kind kind, const QString& root, int trials,
                    std::mt19937_64& random) {
    KindFigures figures;
    figures.kind = kind;
    figures.trials = trials;
    const QString folder = QDir(root).filePath(TrialVersions::kindName(kind));
    const QByteArray base = TrialVersions::writeBase(kind, folder);
    const QString dataFile = TrialVersions::dataFileName(kind);
    const QString path = QDir(folder).filePath(dataFile);

    // The length of one save that follows a save killed as in the trials (a save may first clear what the
    // killed one left, such as a lock), and the check that an uninterrupted save gives the new version.
    std::vector<double> saves;
    const auto median = [&saves] {
        std::vector<double> sorted = saves;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    };
    for (int version = 1; version <= calibrationRuns; ++version) {
        putBack(path, base);
        runHelper(helper, kind, folder, version,
                  std::uniform_real_distribution<double>(0.0, median())(random));
        putBack(path, base);
        saves.push_back(runHelper(helper, kind, folder, version, std::nullopt).saveSeconds);
        const auto verdict = TrialVersions::judge(kind, folder, version, base);
        if (verdict.found != Found::newVersion) {
            fail(QStringLiteral("an uninterrupted save of the %1 did not give the new version: %2")
                     .arg(TrialVersions::kindName(kind), verdict.problem));
        }
    }
    const double saveLength = median();
    figures.medianSaveMs = saveLength * 1000.0;

    std::uniform_real_distribution<double> moment(0.0, saveLength);
    for (int trial = 1; trial <= trials; ++trial) {
        putBack(path, base);
        const HelperRun run = runHelper(helper, kind, folder, trial, moment(random));
        if (run.killed && !run.finished) {
            ++figures.killedMidSave;
        } else {
            ++figures.finishedBeforeKill;
        }
        const auto verdict = TrialVersions::judge(kind, folder, trial, base);
        switch (verdict.found) {
        case Found::oldVersion:
            ++figures.oldFound;
            figures.savedButOld += run.finished ? 1 : 0;
            break;
        case Found::newVersion:
            ++figures.newFound;
            break;
        case Found::damaged: {
            ++figures.damaged;
            const QString kept =
                QDir(root).filePath(QStringLiteral("damaged-%1-%2").arg(dataFile).arg(trial));
            QFile::copy(path, kept);
            std::fprintf(stderr, "%s, trial %d: %s (file kept as %s)\n",
                         qPrintable(TrialVersions::kindName(kind)), trial, qPrintable(verdict.problem),
                         qPrintable(kept));
            break;
        }
        }
        if (trial % 100 == 0) {
            std::fprintf(stderr, "%s: %d of %d trials\n", qPrintable(TrialVersions::kindName(kind)), trial,
                         trials);
        }
        const QStringList left = leftovers(folder, dataFile);
        figures.leftoverMost = std::max(figures.leftoverMost, static_cast<int>(left.size()));
        for (const QString& name : left) {
            if (figures.leftoverNames.size() < 3 && !figures.leftoverNames.contains(name)) {
                figures.leftoverNames << name;
            }
        }
    }
    figures.leftoverAtEnd = static_cast<int>(leftovers(folder, dataFile).size());
    return figures;
}

void printTable(const std::vector<KindFigures>& rows) {
    std::printf("%-9s %7s %8s %9s %11s %5s %5s %11s %10s %9s\n", "kind", "trials", "save ms", "mid-save",
                "after save", "old", "new", "saved, old", "damaged", "leftover");
    for (const KindFigures& row : rows) {
        std::printf("%-9s %7d %8.2f %9d %11d %5d %5d %11d %10d %9d\n",
                    qPrintable(TrialVersions::kindName(row.kind)), row.trials, row.medianSaveMs,
                    row.killedMidSave, row.finishedBeforeKill, row.oldFound, row.newFound, row.savedButOld,
                    row.damaged, row.leftoverAtEnd);
    }
    std::printf("\nsave ms: median of %d uninterrupted saves, each after a killed one; each kill lands at a\n"
                "moment drawn uniformly within it.\n"
                "mid-save: killed before the save returned; after save: the save returned before the kill.\n"
                "old, new: the file was exactly the old or the new version and loaded whole.\n"
                "saved, old: the save returned, yet the file held the old version (a save lost).\n"
                "damaged: neither version, or it did not load whole (lost or corrupted).\n"
                "leftover: files beside the saved one after the last trial.\n",
                calibrationRuns);
    for (const KindFigures& row : rows) {
        if (row.leftoverMost > 0) {
            std::printf("%s: at most %d leftover file(s) after a trial, e.g. %s\n",
                        qPrintable(TrialVersions::kindName(row.kind)), row.leftoverMost,
                        qPrintable(row.leftoverNames.join(QStringLiteral(", "))));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int trials = 1000;
    std::uint64_t seed = std::random_device()();
    QList<Kind> kinds{Kind::log, Kind::settings, Kind::effect};
    QString folder;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& option = arguments[i];
        const QString& value = arguments[i + 1];
        if (option == QLatin1String("--trials")) {
            trials = value.toInt();
        } else if (option == QLatin1String("--seed")) {
            seed = value.toULongLong();
        } else if (option == QLatin1String("--folder")) {
            folder = value;
        } else if (option == QLatin1String("--kinds")) {
            kinds.clear();
            for (const QString& name : value.split(u',')) {
                const auto kind = TrialVersions::kindNamed(name);
                if (!kind) {
                    fail(QStringLiteral("unknown kind %1 (log, settings, effect)").arg(name));
                }
                kinds << *kind;
            }
        } else {
            fail(QStringLiteral("unknown option %1").arg(option));
        }
    }
    if (arguments.size() % 2 == 0 || trials < 1) {
        fail(QStringLiteral("usage: bench_killtrial [--trials N] [--seed N] [--kinds log,settings,effect] "
                            "[--folder DIR]"));
    }
    QTemporaryDir scratch;
    if (folder.isEmpty()) {
        folder = scratch.path();
    }
    QDir().mkpath(folder);
    const QString helper =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_killtrial_savehelper");

    std::printf("kill trial: %d trials per kind, seed %llu, folder %s (%s)\n\n", trials,
                static_cast<unsigned long long>(seed), qPrintable(folder),
                qPrintable(fileSystemName(folder)));
    std::fflush(stdout);
    std::mt19937_64 random(seed);
    std::vector<KindFigures> rows;
    for (const Kind kind : kinds) {
        rows.push_back(runKind(helper, kind, folder, trials, random));
    }
    printTable(rows);
    const bool whole = std::all_of(rows.begin(), rows.end(),
                                   [](const KindFigures& row) { return row.damaged + row.savedButOld == 0; });
    return whole ? 0 : 1;
}
