// The punctuality log at 50,000 records: loading it, saving it, and a weekly report over it.
#include "calendar/Meeting.h"
#include "fakes/RecordingSystemServices.h"
#include "punctuality/TimelinessTracker.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int recordCount = 50000;

// Eight meetings on every weekday going back from December 2026, most joined, some late, some with
// commas or quotes in their titles.
QHash<QString, TimelinessRecord> sampleRecords() {
    QHash<QString, TimelinessRecord> records;
    const Instant lastDay = Instant::fromSecondsSince1970(1797235200.0); // 2026-12-14T08:00:00Z, a Monday
    int made = 0;
    for (int day = 0; made < recordCount; ++day) {
        if (day % 7 >= 5) {
            continue;
        }
        for (int slot = 0; slot < 8 && made < recordCount; ++slot, ++made) {
            const Instant start = lastDay - day * 86400.0 + slot * 3600.0;
            TimelinessRecord record{slot % 3 == 0 ? QStringLiteral("Plan, review \"Q%1\"").arg(slot)
                                                  : QStringLiteral("Meeting %1").arg(made),
                                    start, std::nullopt};
            if (made % 5 != 0) {
                record.joinedAt = start + static_cast<double>((made * 37) % 400 - 100);
            }
            records.insert(Meeting::makeKey(QStringLiteral("event-%1").arg(made), start), record);
        }
    }
    return records;
}

struct SampleLog {
    QTemporaryDir folder;
    RecordingSystemServices services;

    SampleLog() {
        QFile file(folder.filePath(QStringLiteral("punctuality.csv")));
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write the sample log");
        }
        file.write(TimelinessTracker::csvText(sampleRecords()).toUtf8());
    }
};

SampleLog& sampleLog() {
    static SampleLog log;
    return log;
}

void loadLog(benchmark::State& state) {
    SampleLog& log = sampleLog();
    for (auto _ : state) {
        TimelinessTracker tracker(log.folder.path(), log.services);
        benchmark::DoNotOptimize(tracker.records().size());
    }
    state.counters["records"] = recordCount;
}

void saveLog(benchmark::State& state) {
    QTemporaryDir copy;
    QFile::copy(sampleLog().folder.filePath(QStringLiteral("punctuality.csv")),
                copy.filePath(QStringLiteral("punctuality.csv")));
    TimelinessTracker tracker(copy.path(), sampleLog().services);
    int joined = 0;
    const Instant start = Instant::fromSecondsSince1970(1797300000.0);
    for (auto _ : state) {
        // Each first join rewrites the whole file.
        tracker.markJoined(
            Meeting{QStringLiteral("new-%1").arg(++joined), QStringLiteral("New"), start, start, {}},
            start + 5.0);
    }
    state.counters["records"] = static_cast<double>(tracker.records().size());
}

void weeklyReport(benchmark::State& state) {
    TimelinessTracker tracker(sampleLog().folder.path(), sampleLog().services);
    const Instant wednesday = Instant::fromSecondsSince1970(1797422400.0); // 2026-12-16T12:00:00Z
    for (auto _ : state) {
        benchmark::DoNotOptimize(tracker.report(ReportPeriod::week, wednesday, true));
    }
}

void trackedDays(benchmark::State& state) {
    TimelinessTracker tracker(sampleLog().folder.path(), sampleLog().services);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tracker.trackedPeriods(ReportPeriod::day));
    }
}

} // namespace

BENCHMARK(loadLog)->Unit(benchmark::kMillisecond);
BENCHMARK(saveLog)->Unit(benchmark::kMillisecond);
BENCHMARK(weeklyReport)->Unit(benchmark::kMillisecond);
BENCHMARK(trackedDays)->Unit(benchmark::kMillisecond);
