// The desktop's calendars on a real Evolution Data Server started for the benchmark: a calendar of 2,000
// events, a third of them recurring. Prints its own table: the first query of a week (the server expands
// the recurrences), a repeated query of the same week, the time from an event written by another program
// to the store's changed signal, and the longest the main thread was held while the store read.
#include "EdsSandbox.h"
#include "common/Settings.h"
#include "platform/linux/EdsCalendarStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const Instant weekFrom = Instant::fromDateTime(QDateTime::fromString("2025-03-31T00:00:00Z", Qt::ISODate));
const Instant weekTo = weekFrom + 7 * 86400;

// Notes the longest gap between turns of the main thread's event loop.
class StallMeter {
public:
    StallMeter() {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
        clock_.start();
        timer_.start();
    }
    qint64 longest() const { return longest_; }
    // Leaves out a stretch that the benchmark itself held the thread for.
    void pause() { timer_.stop(); }
    void resume() {
        clock_.restart();
        timer_.start();
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

bool waitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return done();
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

void row(const char* what, const QString& value) {
    std::printf("  %-58s %s\n", what, qPrintable(value));
}

} // namespace

int main(int argc, char** argv) {
    EdsSandbox sandbox;
    if (!sandbox.isRunning()) {
        std::fprintf(stderr, "bench_edscalendar: %s\n", qPrintable(sandbox.errorText()));
        return 1;
    }
    sandbox.useInThisProcess();
    QCoreApplication application(argc, argv);
    QString problem;
    const auto created = sandbox.runHelper({"create", "Bench"}, &problem);
    const QString calendar = created ? QString::fromUtf8(*created).trimmed() : QString();
    if (calendar.isEmpty() || !sandbox.runHelper({"bulk", calendar, "2000", "2025-04-01"}, &problem)) {
        std::fprintf(stderr, "bench_edscalendar: %s\n", qPrintable(problem));
        return 1;
    }

    MemorySettings settings;
    settings.registerDefaults(SettingsKeys::registeredDefaults());
    settings.setCalendarAccessGranted(true);
    StallMeter stalls;
    QElapsedTimer elapsed;
    elapsed.start();
    auto owned = std::make_unique<EdsCalendarStore>(
        settings, [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
    EdsCalendarStore& store = *owned;
    store.events(weekFrom, weekTo);
    waitFor([&] { return store.hasRead(weekFrom, weekTo); }, 60000);
    const qint64 firstQuery = elapsed.elapsed();
    const qsizetype occurrences = store.events(weekFrom, weekTo).size();

    QList<double> repeated;
    stalls.pause();
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer once;
        once.start();
        store.events(weekFrom, weekTo);
        repeated.append(static_cast<double>(once.nsecsElapsed()) / 1e6);
    }
    stalls.resume();

    // Another week: the server is asked again, with the calendar open and its recurrences known.
    const Instant nextFrom = weekTo + 14 * 86400;
    elapsed.restart();
    store.events(nextFrom, nextFrom + 7 * 86400);
    waitFor([&] { return store.hasRead(nextFrom, nextFrom + 7 * 86400); }, 60000);
    const qint64 otherWeek = elapsed.elapsed();
    store.events(weekFrom, weekTo);
    waitFor([&] { return store.hasRead(weekFrom, weekTo); }, 60000);
    // Measured before the writes: the helper program is waited for on the main thread.
    const qint64 longestStall = stalls.longest();

    QTemporaryDir folder;
    QList<double> latencies;
    for (int i = 0; i < 5; ++i) {
        // The store signals at most once a second.
        waitFor([] { return false; }, 1200);
        const QString path = folder.filePath(QStringLiteral("added-%1.ics").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(
            QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel//Bench//EN\r\n"
                           "BEGIN:VEVENT\r\nUID:added-%1@wendrel.test\r\nSUMMARY:Added\r\n"
                           "DTSTART:20250402T%2\r\nDTEND:20250402T%3\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                .arg(i)
                .arg(QStringLiteral("%1%2").arg(10 + i).arg("0000Z"),
                     QStringLiteral("%1%2").arg(10 + i).arg("3000Z"))
                .toUtf8());
        file.close();
        QSignalSpy changed(&store, &CalendarStore::changed);
        const auto written = sandbox.runHelper({"add", calendar, path}, &problem);
        if (!written) {
            std::fprintf(stderr, "bench_edscalendar: %s\n", qPrintable(problem));
            return 1;
        }
        if (changed.isEmpty() && !changed.wait(10000)) {
            std::fprintf(stderr, "bench_edscalendar: no change signal\n");
            return 1;
        }
        const qint64 signalled = QDateTime::currentMSecsSinceEpoch();
        latencies.append(static_cast<double>(signalled - QString::fromUtf8(*written).trimmed().toLongLong()));
    }

    std::printf(
        "Desktop calendars (Evolution Data Server), one calendar of 2,000 events, a third recurring\n");
    row("first query of a week (start, open, expand), ms", QString::number(firstQuery));
    row("occurrences in that week and the margins read with it", QString::number(occurrences));
    row("repeated query of the same week, median ms (goal < 20)", QString::number(median(repeated), 'f', 3));
    row("query of another week from the open calendar, ms", QString::number(otherWeek));
    row("event written by another program to changed, median ms", QString::number(median(latencies), 'f', 0));
    row("event written by another program to changed, worst ms",
        QString::number(*std::max_element(latencies.begin(), latencies.end()), 'f', 0));
    row("longest time the main thread was held, ms (goal < 50)", QString::number(longestStall));
    std::fflush(stdout);
    owned.reset();
    const QList<qint64> left = sandbox.stop();
    return left.isEmpty() ? 0 : 1;
}
