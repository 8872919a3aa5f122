#include "PunctualityLogChecks.h"

#include "FuzzSupport.h"
#include "fakes/RecordingSystemServices.h"

#include <QDir>
#include <QFile>
#include <cmath>

namespace {

double wholeSeconds(Instant instant) {
    return std::floor(instant.secondsSince1970());
}

QString describe(const QString& key, const TimelinessRecord& record) {
    return QStringLiteral("key %1 start %2 joined %3")
        .arg(key)
        .arg(record.start.secondsSince1970(), 0, 'f', 3)
        .arg(record.joinedAt ? record.joinedAt->secondsSince1970() : -1.0, 0, 'f', 3);
}

} // namespace

namespace PunctualityLogChecks {

Meeting probeMeeting() {
    const Instant start = Instant::fromSecondsSince1970(1'800'000'000);
    return Meeting{QStringLiteral("wendrel-fuzz-probe|1800000000.0"), QStringLiteral("Probe"), start,
                   start + 1800, std::nullopt};
}

void checkSavedLogReadsBack(const TimelinessTracker& tracker) {
    const QString folder = FuzzSupport::emptyFolder(QStringLiteral("saved-log"));
    FuzzSupport::writeFile(QStringLiteral("saved-log/") + QLatin1String(TimelinessTracker::logFileName),
                           TimelinessTracker::csvText(tracker.records()).toUtf8());
    RecordingSystemServices services;
    TimelinessTracker reread(folder, services);
    FUZZ_CHECK(reread.records().size() == tracker.records().size(),
               QStringLiteral("%1 records saved, %2 read back")
                   .arg(tracker.records().size())
                   .arg(reread.records().size()));
    for (auto it = tracker.records().cbegin(); it != tracker.records().cend(); ++it) {
        const auto back = reread.records().constFind(it.key());
        FUZZ_CHECK(back != reread.records().cend(), describe(it.key(), it.value()));
        FUZZ_CHECK(back->title == it->title, describe(it.key(), it.value()));
        FUZZ_CHECK(back->start.secondsSince1970() == wholeSeconds(it->start),
                   describe(it.key(), it.value()) + QStringLiteral(" read back as ") +
                       describe(it.key(), *back));
        FUZZ_CHECK(back->joinedAt.has_value() == it->joinedAt.has_value(), describe(it.key(), it.value()));
        FUZZ_CHECK(!back->joinedAt || back->joinedAt->secondsSince1970() == wholeSeconds(*it->joinedAt),
                   describe(it.key(), it.value()) + QStringLiteral(" read back as ") +
                       describe(it.key(), *back));
    }
    // A log the program wrote itself holds no row to keep aside.
    reread.track(probeMeeting());
    FUZZ_CHECK(services.logLines.isEmpty(), services.logLines.join(QLatin1Char('\n')));
}

} // namespace PunctualityLogChecks
