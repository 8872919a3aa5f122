// The legacy log ("timeliness.json") migrated by a tracker that finds no CSV log in its folder.
//
// Invariants: the legacy file is removed only when its records are in the new log, and that log reads
// back whole; a legacy file that is not migrated stays as it was.

#include "FuzzSupport.h"
#include "PunctualityLogChecks.h"
#include "fakes/RecordingSystemServices.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = FuzzSupport::input(data, size);
    const QString folder = FuzzSupport::emptyFolder(QStringLiteral("legacy"));
    const QString legacyPath = FuzzSupport::writeFile(
        QStringLiteral("legacy/") + QLatin1String(TimelinessTracker::legacyFileName), bytes);
    const QString logPath = QDir(folder).filePath(QLatin1String(TimelinessTracker::logFileName));
    RecordingSystemServices services;
    TimelinessTracker tracker(folder, services);

    if (QFile::exists(legacyPath)) {
        QFile file(legacyPath);
        FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == bytes,
                   QStringLiteral("the legacy file changed without being migrated"));
        FUZZ_CHECK(tracker.records().isEmpty() || QFile::exists(logPath),
                   QStringLiteral("records migrated but not saved"));
        return 0;
    }
    FUZZ_CHECK(QFile::exists(logPath), QStringLiteral("the legacy file was removed and no log written"));
    RecordingSystemServices rereadServices;
    const TimelinessTracker reread(folder, rereadServices);
    FUZZ_CHECK(reread.records().size() == tracker.records().size(),
               QStringLiteral("%1 records migrated, %2 in the log")
                   .arg(tracker.records().size())
                   .arg(reread.records().size()));
    PunctualityLogChecks::checkSavedLogReadsBack(tracker);
    return 0;
}
